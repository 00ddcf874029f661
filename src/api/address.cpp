#include "api/address.h"

#include <QUrl>

#include "base/connection_info.h"

namespace korvex::api {

bool parseAddress(const char* address, QString& host, quint16& port)
{
    const QUrl url(QStringLiteral("http://") + QString::fromUtf8(address ? address : ""), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const int named = url.port(ConnectionInfo::kDefaultPort);
    // Port 0 means "any port" to a listener; no register can be reached there.
    if (named == 0)
        return false;
    host = url.host(QUrl::FullyDecoded);
    port = quint16(named);
    return true;
}

}  // namespace korvex::api
