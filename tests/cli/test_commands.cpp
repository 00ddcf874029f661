// Single commands through the tool: what reaches standard output, standard error and the exit status.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>

#include "cli_fixture.h"

namespace cli_tests {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A loopback port on which nothing listens: bound once to learn a free one, then released.
std::uint16_t closedPort()
{
    // Binding to a zeroed address (port 0) makes the kernel choose a free loopback port, and
    // getsockname reads that port back. Once the socket is closed nothing listens there, so a
    // connection to it is refused.
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(probe, reinterpret_cast<sockaddr*>(&address), size);
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    close(probe);
    return ntohs(address.sin_port);
}

// One run of the tool and what it must show. status is the exit status expected. out and err are
// pieces searched for with HasSubstr, and an empty piece matches any text.
struct Case {
    const char* what;
    std::vector<std::string> arguments;
    int status;
    const char* out;  // a piece of standard output ("" for none expected)
    const char* err;  // a piece of standard error
};

// gtest prints a failing parameter through this, so a failure shows the case's label instead of
// the bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

// "register refusal" -> "register_refusal", as gtest names test cases.
std::string testName(std::string words)
{
    // Every character that is not a letter or digit becomes '_'. For example, "success, indented"
    // becomes "success__indented", since the comma and the space each give one underscore. The
    // cast to unsigned char keeps isalnum defined for bytes above 127.
    for (char& ch : words)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return words;
}

// Each case gets its own started simulator from CliTest::SetUp, so no case sees a shift or task
// left by another.
class OneCommand : public CliTest, public ::testing::WithParamInterface<Case> {};

TEST_P(OneCommand, PrintsTheResultAndItsWords)
{
    const Case& c = GetParam();
    // tool() puts --address and --timeout 3000 in front of the arguments. The standard input is
    // read only by a command given "-", and the other commands leave it unused.
    const ToolRun run = tool(c.arguments, R"({"timeout": 60})");  // for the command that reads "-"
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_THAT(run.out, HasSubstr(c.out));
    EXPECT_THAT(run.err, HasSubstr(c.err));
}

// These cases send no "enter", so open-shift is refused with response 10 and exits 1. Library
// results map to exit statuses here as 0 to 0, -8 to 18 and -2 to 12.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, OneCommand,
    ::testing::Values(
        Case{"success, indented", {"info"}, 0, "\n  \"data\": {\n", "0: success"},
        Case{"success, as returned", {"--compact", "info"}, 0, "{\"data\":{", "0: success"},
        Case{"register refusal", {"open-shift", R"({"user_id": 1})"}, 1, "\"response\": 10",
             "register refused: response 10, extended 0"},
        Case{"refusal keeps the task id", {"open-shift", R"({"user_id": 1})"}, 1, "", "task id: 1"},
        Case{"refused fields named", {"add-item", "{}"}, 18, "[",
             "-8: input fields refused: dept_id, tax_id, price, quant, intcode, name"},
        Case{"unknown task", {"query", "77"}, 1, "", "register refused: response 20"},
        Case{"JSON from standard input", {"keep-alive", "-"}, 0, "\"response\": 0", "0: success"}),
    [](const auto& info) { return testName(info.param.what); });

// After "enter", the same open-shift that the refusal cases send is accepted. withState checks the
// simulator's own shift flag, not just the tool's word.
TEST_F(CliTest, ReceiptCommandsWorkOnceTheEmulationIsEntered)
{
    ASSERT_EQ(tool({"enter"}).status, 0);
    const ToolRun run = tool({"open-shift", R"({"user_id": 1, "user_name": "Ivanova"})"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("task id: 1"));
    EXPECT_TRUE(simulator.withState([](auto& s) { return s.shift.open; }));
}

// No fixture and no simulator run here. closedPort gives an address where the connect is refused,
// and the test expects status 12 with nothing on standard output.
TEST(CliWithoutRegister, NoListenerIsResultMinusTwoSayingItWasRefused)
{
    const std::string address = "127.0.0.1:" + std::to_string(closedPort());
    const ToolRun run = runTool({"--address", address, "info"});
    EXPECT_EQ(run.status, 12);
    EXPECT_THAT(run.err, HasSubstr("-2: connection refused by " + address));
    EXPECT_THAT(run.err, HasSubstr("check that the register is on"));
    EXPECT_THAT(run.out, IsEmpty());
}

// Five labels of 63 letters: a URL host, yet over the 253 characters of any name that a
// resolver looks up, so neither the library nor the tool asks the network about it.
TEST(CliWithoutRegister, UnknownHostIsResultMinusTwoSayingNoSuchHost)
{
    // 5 × 63 letters plus 4 dots make 319 characters, which is over the 253 characters of any name
    // a resolver looks up.
    std::string host(63, 'a');
    for (int i = 0; i < 4; ++i)
        host += '.' + std::string(63, 'a');
    const ToolRun run = runTool({"--address", host + ":8080", "info"});
    EXPECT_EQ(run.status, 12);
    EXPECT_THAT(run.err, HasSubstr("-2: no such host \"" + host + "\""));
    EXPECT_THAT(run.err, HasSubstr("give the register's IP address"));
}

// Nothing listens at the address: a usage error (2) rather than -2 (12) shows nothing was tried.
class BadInput : public ::testing::TestWithParam<Case> {};

TEST_P(BadInput, IsRefusedBeforeAnythingIsSent)
{
    const Case& c = GetParam();
    // The address option comes first and the case's own arguments follow it, so "unknown option
    // --colour" is met after a valid --address.
    std::vector<std::string> arguments = {"--address", "127.0.0.1:" + std::to_string(closedPort())};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    // The standard input is JSON cut off after a key, so the "-" case fails in parsing. The other
    // cases never read it.
    const ToolRun run = runTool(arguments, "{\"timeout\": ");
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_THAT(run.err, HasSubstr(c.err));
    EXPECT_THAT(run.out, IsEmpty());
}

// A leading '@' makes the tool read the JSON from that file. /dev/zero never ends, so it trips the
// 1048576-byte cap, and the empty /dev/null is no JSON at all.
INSTANTIATE_TEST_SUITE_P(
    Usage, BadInput,
    ::testing::Values(
        Case{"unterminated JSON", {"open-shift", R"({"user_id": 1)"}, 2, "", "bad JSON input in the argument"},
        Case{"not JSON", {"close-doc", "cash=100"}, 2, "", "bad JSON input in the argument: [json.exception"},
        Case{"bad JSON on standard input", {"keep-alive", "-"}, 2, "", "bad JSON input in standard input"},
        Case{"missing file", {"add-item", "@/nonexistent/item.json"}, 2, "", "cannot read /nonexistent/item.json"},
        Case{"endless file", {"add-item", "@/dev/zero"}, 2, "", "/dev/zero is over 1048576 bytes"},
        Case{"endless receipt file", {"receipt", "/dev/zero"}, 2, "", "/dev/zero is over 1048576 bytes"},
        Case{"task not a number", {"query", "seven"}, 2, "", "query needs the task id"},
        Case{"argument where none is taken", {"info", "{}"}, 2, "", "info takes no argument"},
        Case{"unknown command", {"open-drawer"}, 2, "", "no command open-drawer"},
        Case{"unknown option", {"--colour", "info"}, 2, "", "unknown option --colour"},
        Case{"timeout out of range", {"--timeout", "70000", "info"}, 2, "", "--timeout needs a number"},
        Case{"receipt file not a receipt", {"receipt", "/dev/null"}, 2, "", "bad JSON input in /dev/null"}),
    [](const auto& info) { return testName(info.param.what); });

TEST(CliInputLimit, StandardInputOverTheLimitIsRefusedAndAtTheLimitIsRead)
{
    const std::string address = "127.0.0.1:" + std::to_string(closedPort());
    // One quote, 1048574 letters and another quote make exactly 1048576 bytes. The extra space on
    // the next line makes 1048577 bytes, one over the cap.
    const std::string padded = "\"" + std::string(1024 * 1024 - 2, 'a') + "\"";  // exactly at the limit
    const ToolRun over = runTool({"--address", address, "keep-alive", "-"}, padded + " ");
    EXPECT_EQ(over.status, 2);
    EXPECT_THAT(over.err, HasSubstr("standard input is over 1048576 bytes"));
    // At the limit the text is read and goes on to the connection, which fails with -2 (12).
    EXPECT_EQ(runTool({"--address", address, "keep-alive", "-"}, padded).status, 12);
}

// Both forms of asking must give byte-identical help. The general help must list the registration
// function among the commands.
TEST(CliHelp, EachCommandSaysWhatItCallsAndWhichKeysItTakes)
{
    const ToolRun asked = runTool({"help", "add-item"});
    const ToolRun flagged = runTool({"add-item", "--help"});
    EXPECT_EQ(asked.status, 0);
    EXPECT_THAT(asked.out, HasSubstr("calls korvex3_fremu_add_item"));
    EXPECT_THAT(asked.out, HasSubstr("intcode"));
    EXPECT_EQ(asked.out, flagged.out);
    EXPECT_THAT(runTool({"--help"}).out, HasSubstr("korvex3_fremu_registration"));
}

}  // namespace
}  // namespace cli_tests
