// gateway/korvex3d.service.in as systemd reads it: valid, and hardened. The install writes the
// installed program's path into it (tests/install verifies that unit); here the check runs on a
// copy that starts /bin/true instead, every other line as shipped.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "support/text_file.h"

namespace {

struct Finished {
    int exitCode = -1;
    QString output;
};

Finished run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

class ServiceUnit : public ::testing::Test {
protected:
    void SetUp() override
    {
        analyze_ = QStandardPaths::findExecutable("systemd-analyze");
        if (analyze_.isEmpty())
            GTEST_SKIP() << "systemd-analyze is not installed (Debian package systemd): the unit is not checked";
        std::string unit = testing_support::readFile(KORVEX3_SOURCE_DIR "/gateway/korvex3d.service.in");
        const std::string installed = "ExecStart=@KORVEX3D_PROGRAM@ ";
        const auto at = unit.find(installed);
        ASSERT_NE(at, std::string::npos) << "the unit no longer starts the installed korvex3d";
        unit.replace(at, installed.size(), "ExecStart=/bin/true ");
        ASSERT_TRUE(directory_.isValid());
        path_ = directory_.filePath("korvex3d.service");
        QFile file(path_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(unit.data(), qint64(unit.size()));
    }

    QString analyze_;
    QTemporaryDir directory_;
    QString path_;
};

TEST_F(ServiceUnit, VerifiesWithoutComplaint)
{
    const Finished verify = run(analyze_, {"verify", path_});
    EXPECT_EQ(verify.exitCode, 0) << verify.output.toStdString();
    EXPECT_TRUE(verify.output.trimmed().isEmpty()) << verify.output.toStdString();
}

// systemd's own exposure score (0 safest, 10 unsafe); 2.0 keeps it in the "OK" band with room
// only for the network access the service needs.
TEST_F(ServiceUnit, ExposureStaysLow)
{
    const Finished security = run(analyze_, {"security", "--offline=true", "--threshold=20", path_});
    EXPECT_EQ(security.exitCode, 0) << security.output.toStdString();
}

}  // namespace
