// Start-up flags and the config file.
#include <fstream>

#include <gtest/gtest.h>

#include "gateway_fixture.h"

namespace gateway_tests {
namespace {

TEST(GatewaySettings, FlagsAndDefaults)
{
    // Repeated --register flags keep their order, so "back" is at index 1. The brackets around the
    // IPv6 listen host are stripped.
    const auto parsed = parseCommandLine({"--register", "front=127.0.0.1:8080", "--register", "back=127.0.0.2:9100",
                               "--listen", "[::1]:9000", "--cors-origin", "http://localhost:3000"});
    ASSERT_TRUE(parsed.settings) << parsed.error;
    const auto& s = *parsed.settings;
    EXPECT_EQ(s.listenHost, "::1");
    EXPECT_EQ(s.listenPort, 9000);
    ASSERT_EQ(s.registers.size(), 2u);
    EXPECT_EQ(s.registers[1].id, "back");
    EXPECT_EQ(s.registers[1].address, "127.0.0.2:9100");
    // checkSettings returns an empty string when the settings may start, and otherwise a reason.
    EXPECT_EQ(korvex3d::checkSettings(s), "");

    // With only --sim 1, the service listens on loopback port 8480.
    const auto defaults = parseCommandLine({"--sim", "1"});
    ASSERT_TRUE(defaults.settings);
    EXPECT_EQ(defaults.settings->listenHost, "127.0.0.1");
    EXPECT_EQ(defaults.settings->listenPort, 8480);
}

TEST(GatewaySettings, RefusedStarts)
{
    // Each set fails at parsing: a space in an id, no '=', a duplicate id, a listen address
    // without a port, zero sims, a timeout too large, an unknown flag, a stray word.
    const std::vector<std::vector<std::string>> refused = {
        {"--register", "a b=127.0.0.1:1"},  {"--register", "noequals"},   {"--register", "a=1:1", "--register", "a=1:2"},
        {"--listen", "127.0.0.1"},          {"--sim", "0"},               {"--timeout", "70000"},
        {"--bogus"},                        {"--sim", "1", "extra"}};
    for (const auto& words : refused)
        EXPECT_FALSE(parseCommandLine(words).settings) << words.front();

    // Parsed, but not started: a non-loopback address without a token, or nothing to serve.
    const auto open = parseCommandLine({"--sim", "1", "--listen", "0.0.0.0:8480"});
    // Listening on all interfaces parses, but starts only with a token.
    ASSERT_TRUE(open.settings);
    EXPECT_NE(korvex3d::checkSettings(*open.settings), "");
    const std::string tokenPath = ::testing::TempDir() + "korvex3d-refused-token";
    std::ofstream(tokenPath) << "t\n";
    const auto withToken = parseCommandLine({"--sim", "1", "--listen", "0.0.0.0:8480", "--token-file", tokenPath});
    EXPECT_EQ(korvex3d::checkSettings(*withToken.settings), "");
    // An empty command line parses but has nothing to serve.
    EXPECT_NE(korvex3d::checkSettings(*parseCommandLine({}).settings), "");
    // Reconciling compares named registers, and accepting goes only with it.
    for (const std::vector<std::string>& words : {std::vector<std::string>{"--reconcile", "--sim", "1"},
                                                  std::vector<std::string>{"--accept", "--register", "r1=127.0.0.1:1"}})
        EXPECT_NE(korvex3d::checkSettings(*parseCommandLine(words).settings), "") << words.front();
    // Reconciling with accepting and a named register may start.
    EXPECT_EQ(korvex3d::checkSettings(*parseCommandLine({"--reconcile", "--accept", "--register", "r1=127.0.0.1:1"}).settings), "");
}

// A token on the command line is visible to every user in the process list; a file or the
// environment is not. Line ends and spaces an editor leaves are not part of it.
TEST(GatewaySettings, TokenComesFromAFileOrTheEnvironmentTrimmed)
{
    // A token on the command line is refused, and the error points to --token-file.
    const auto onCommandLine = parseCommandLine({"--sim", "1", "--token", "t"});
    EXPECT_FALSE(onCommandLine.settings);
    EXPECT_NE(onCommandLine.error.find("--token-file"), std::string::npos) << onCommandLine.error;

    const std::string path = ::testing::TempDir() + "korvex3d-token-trimmed";
    // Each file text and the token expected from it: CRLF and surrounding blanks are trimmed, and
    // only the first line counts.
    const std::pair<const char*, const char*> files[] = {
        {"s3cret\r\n", "s3cret"}, {"  s3cret \t\n", "s3cret"}, {"s3cret", "s3cret"}, {"s3cret\nsecond line\n", "s3cret"}};
    for (const auto& [text, token] : files) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        const auto parsed = parseCommandLine({"--sim", "1", "--token-file", path});
        ASSERT_TRUE(parsed.settings) << parsed.error;
        EXPECT_EQ(parsed.settings->token, token);
    }
    // Files that are empty after trimming are refused.
    for (const char* empty : {"", "\r\n", "   \n"}) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << empty;
        EXPECT_FALSE(parseCommandLine({"--sim", "1", "--token-file", path}).settings);
    }

    ::setenv("KORVEX3D_TOKEN", "from-env\r\n", 1);
    // The variable is removed right after parsing, before any ASSERT could return early, so later
    // tests do not see it.
    const auto fromEnvironment = parseCommandLine({"--sim", "1"});
    ::unsetenv("KORVEX3D_TOKEN");
    ASSERT_TRUE(fromEnvironment.settings);
    EXPECT_EQ(fromEnvironment.settings->token, "from-env");
}

TEST(GatewaySettings, LoopbackAddresses)
{
    for (const char* host : {"127.0.0.1", "127.5.6.7", "::1", "localhost"})
        EXPECT_TRUE(korvex3d::isLoopback(host)) << host;
    // The wildcard addresses, a host name and an address just past the 127 block are not loopback.
    for (const char* host : {"0.0.0.0", "192.0.2.5", "::", "example.com", "128.0.0.1"})
        EXPECT_FALSE(korvex3d::isLoopback(host)) << host;
}

TEST(GatewaySettings, ConfigFile)
{
    const std::string path = ::testing::TempDir() + "korvex3d-config.json";
    const std::string tokenPath = ::testing::TempDir() + "korvex3d-token";
    std::ofstream(tokenPath) << "tok\n";
    // The token file's path is spliced into the raw JSON text, and its trailing newline is
    // trimmed.
    std::ofstream(path) << R"({"listen": "127.0.0.1:9001", "registers": {"r1": "127.0.0.1:8080"}, "timeout_ms": 2000,
                              "token_file": ")" << tokenPath << R"(", "cors_origins": ["http://127.0.0.1:1"]})";
    const auto parsed = parseCommandLine({"--config", path});
    ASSERT_TRUE(parsed.settings) << parsed.error;
    EXPECT_EQ(parsed.settings->listenPort, 9001);
    EXPECT_EQ(parsed.settings->timeout, 2000);
    EXPECT_EQ(parsed.settings->token, "tok");
    EXPECT_EQ(parsed.settings->registers.at(0).address, "127.0.0.1:8080");
    EXPECT_EQ(parsed.settings->corsOrigins.size(), 1u);

    // Each ofstream truncates the file, so it holds only the new text: an unknown key, then text
    // that is not JSON, and both are refused.
    std::ofstream(path) << R"({"registers": {"r1": "127.0.0.1:8080"}, "colour": "red"})";
    EXPECT_FALSE(parseCommandLine({"--config", path}).settings);
    std::ofstream(path) << "not json";
    EXPECT_FALSE(parseCommandLine({"--config", path}).settings);
}

}  // namespace
}  // namespace gateway_tests
