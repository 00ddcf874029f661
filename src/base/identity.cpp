#include "base/identity.h"

#include <algorithm>
#include <cstdio>

#include <QStandardPaths>

namespace korvex {

QString AppVersion() { return QStringLiteral("3.9.56.361"); }

int GetAppVersion(int* parts)
{
    // The text never changes, and every request frame asks for it: read it once.
    struct Read {
        int parts[4] = {};
        int count = 0;
    };
    static const Read read = [] {
        Read r;
        const QByteArray text = AppVersion().toLatin1();
        r.count = std::sscanf(text.constData(), "%d.%d.%d.%d", &r.parts[0], &r.parts[1], &r.parts[2], &r.parts[3]);
        return r;
    }();
    std::copy(read.parts, read.parts + 4, parts);
    return read.count;
}

QString OrganizationName() { return QStringLiteral("Korvex Engineering"); }
QString ServiceAppName() { return QStringLiteral("Korvex Service"); }
QString FDImportAppName() { return QStringLiteral("Korvex FDImport"); }
QString UpdateAppName() { return QStringLiteral("Korvex Update"); }

QString AppHome(const QString& application)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/" +
           OrganizationName() + "/" + application;
}

}  // namespace korvex
