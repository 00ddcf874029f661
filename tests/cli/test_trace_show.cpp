// The tool's traces: --trace FILE records the run (as KORVEX3_TRACE does for any host), and
// `trace show FILE` prints it as a transcript; a file that is no trace is refused in words.
#include <cstdlib>

#include "cli_fixture.h"

namespace cli_tests {
namespace {

using testing::HasSubstr;

class TraceShowTest : public CliTest {
protected:
    void SetUp() override
    {
        CliTest::SetUp();
        // A file of each test's own: CTest runs them side by side.
        path = ::testing::TempDir() + "tool-trace-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
               ".pcapng";
        std::remove(path.c_str());
    }

    void expectTranscriptOfOpenShift()
    {
        const ToolRun shown = runTool({"trace", "show", path});
        ASSERT_EQ(shown.status, 0) << shown.err;
        EXPECT_THAT(shown.out, HasSubstr("handle 1  request  "));
        EXPECT_THAT(shown.out, HasSubstr("open-shift\n    task_id: 1\n    user_id: 1\n    user_name: \"Иванова\"\n"));
        EXPECT_THAT(shown.out, HasSubstr("open-shift\n    result: response 10 (a receipt command outside the emulation "
                                         "mode: enter the emulation mode and open a shift), extended 0 (none)\n"));
        EXPECT_THAT(shown.out, HasSubstr("handle 0  reply    " + simulator.address()));
    }

    std::string path;
};

TEST_F(TraceShowTest, TraceOptionRecordsTheRunAndShowPrintsIt)
{
    const ToolRun run = tool({"--trace", path, "open-shift", R"({"user_id":1,"user_name":"Иванова"})"});
    ASSERT_EQ(run.status, 1) << run.err;  // refused: not in emulation mode
    expectTranscriptOfOpenShift();
}

TEST_F(TraceShowTest, TheEnvironmentVariableRecordsAHostThatWasNotChanged)
{
    setenv("KORVEX3_TRACE", path.c_str(), 1);
    const ToolRun run = tool({"open-shift", R"({"user_id":1,"user_name":"Иванова"})"});
    unsetenv("KORVEX3_TRACE");
    ASSERT_EQ(run.status, 1) << run.err;
    expectTranscriptOfOpenShift();
}

TEST_F(TraceShowTest, AFileThatIsNoTraceIsRefusedInWords)
{
    const ToolRun notPcapng = runTool({"trace", "show", writeFile("not-a-trace.txt", "hello, register\n")});
    EXPECT_EQ(notPcapng.status, 2);
    EXPECT_THAT(notPcapng.err, HasSubstr("is not a little-endian pcapng file"));
    const ToolRun missing = runTool({"trace", "show", ::testing::TempDir() + "no-such.pcapng"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_THAT(missing.err, HasSubstr("cannot read"));
    EXPECT_EQ(runTool({"trace", "list", path}).status, 2);
}

}  // namespace
}  // namespace cli_tests
