// korvex3d --trace-dir: each register's frames in a file of its own for the day, mode 0600.
#include <sys/stat.h>

#include <ctime>

#include "gateway_fixture.h"
#include "link/trace_reader.h"

namespace gateway_tests {
namespace {

// Returns today's local date as YYYY-MM-DD, the form the trace file's name carries.
std::string today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char day[16];
    std::strftime(day, sizeof day, "%Y-%m-%d", &local);
    return day;
}

// Trace flags from the command line and from a config file give the same settings. checkSettings
// returns an empty string when they pass, and a message for a directory that does not exist or for
// --trace-mask without --trace-dir.
TEST(GatewayTraceSettings, FlagsConfigAndRefusals)
{
    const std::string dir = ::testing::TempDir();
    const auto parsed = parseCommandLine({"--sim", "1", "--trace-dir", dir, "--trace-mask"});
    ASSERT_TRUE(parsed.settings) << parsed.error;
    EXPECT_EQ(parsed.settings->trace.dir, dir);
    EXPECT_TRUE(parsed.settings->trace.mask);
    EXPECT_EQ(korvex3d::checkSettings(*parsed.settings), "");

    // The file name is appended to TempDir with no separator, so this relies on the trailing slash
    // that TempDir returns.
    const std::string config = dir + "korvex3d-trace.json";
    std::ofstream(config) << R"({"sim": 1, "trace_dir": ")" << dir << R"(", "trace_mask": true})";
    const auto fromFile = parseCommandLine({"--config", config});
    ASSERT_TRUE(fromFile.settings) << fromFile.error;
    EXPECT_EQ(fromFile.settings->trace.dir, dir);
    EXPECT_TRUE(fromFile.settings->trace.mask);

    EXPECT_NE(korvex3d::checkSettings(*parseCommandLine({"--sim", "1", "--trace-dir", dir + "no-such"}).settings), "");
    EXPECT_NE(korvex3d::checkSettings(*parseCommandLine({"--sim", "1", "--trace-mask"}).settings), "");
}

using GatewayTraceDir = GatewayTest;

TEST_F(GatewayTraceDir, EachRegisterGetsADatedFileOfItsOwn)
{
    korvex3d::Settings traced = settings();
    traced.trace.dir = dataDir;
    startGateway(traced);
    EXPECT_EQ(call("enter")["output"]["response"], 0);

    // The file is named after the register id and the local date, inside the data folder.
    const std::string path = dataDir + "/r1-" + today() + ".pcapng";
    struct stat file {};
    ASSERT_EQ(stat(path.c_str(), &file), 0) << path;
    // Only the permission bits are compared, so the file-type bits of st_mode do not matter.
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    int frames = 0;
    std::string error;
    // Only frames carrying a positive handle are counted, which leaves out frames not tied to the
    // register.
    ASSERT_TRUE(korvex::trace::readTrace(
        path, [&](const korvex::trace::TracedFrame& frame) { frames += frame.handle > 0 ? 1 : 0; }, error))
        << error;
    EXPECT_GE(frames, 2);  // the call's request and reply, under the register's handle
}

}  // namespace
}  // namespace gateway_tests
