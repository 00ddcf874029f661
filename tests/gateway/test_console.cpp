// The web console as the service serves it: every file byte for byte with its type and
// charset, the security headers on each, and pages that need nothing the policy forbids.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <thread>

#include <httplib.h>

#include "console.h"
#include "console_files.h"
#include "support/text_file.h"

namespace {

class ConsoleServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        korvex3d::mountConsole(server_);
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    void TearDown() override
    {
        server_.stop();
        if (thread_.joinable())
            thread_.join();
    }

    httplib::Result get(const std::string& path)
    {
        httplib::Client client("127.0.0.1", port_);
        return client.Get(path);
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

TEST_F(ConsoleServer, ServesEveryFileAsItIsInTheSourceWithTypeAndSecurityHeaders)
{
    ASSERT_FALSE(korvex3d::consoleFiles().empty());
    for (const korvex3d::ConsoleFile& file : korvex3d::consoleFiles()) {
        const std::string path(file.path);
        SCOPED_TRACE(path);
        const auto reply = get("/" + path);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
        EXPECT_EQ(reply->body, testing_support::readFile(KORVEX3_SOURCE_DIR "/gateway/console/" + path));
        EXPECT_EQ(reply->get_header_value("Content-Type"), korvex3d::consoleContentType(path));
        EXPECT_NE(reply->get_header_value("Content-Security-Policy").find("frame-ancestors 'none'"), std::string::npos);
        EXPECT_EQ(reply->get_header_value("X-Frame-Options"), "DENY");
        EXPECT_EQ(reply->get_header_value("X-Content-Type-Options"), "nosniff");
        EXPECT_EQ(reply->get_header_value("Referrer-Policy"), "no-referrer");
    }
}

TEST_F(ConsoleServer, RootIsTheIndexAndOtherPathsAreNotFound)
{
    const auto root = get("/");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->status, 200);
    EXPECT_EQ(root->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(root->body, testing_support::readFile(KORVEX3_SOURCE_DIR "/gateway/console/index.html"));
    for (const char* path : {"/index.htm", "/jsXmain.js", "/js/main.js.map", "/../CMakeLists.txt"}) {
        const auto reply = get(path);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 404) << path;
    }
}

TEST(ConsoleFiles, TextTypesCarryTheirCharset)
{
    const std::pair<const char*, const char*> cases[] = {
        {"index.html", "text/html; charset=utf-8"},
        {"js/main.js", "text/javascript; charset=utf-8"},
        {"console.css", "text/css; charset=utf-8"},
        {"favicon.svg", "image/svg+xml; charset=utf-8"},
        {"notes.bin", "application/octet-stream"},
    };
    for (const auto& [path, type] : cases)
        EXPECT_EQ(korvex3d::consoleContentType(path), type) << path;
}

// The policy allows scripts and styles only from files: an inline one would be blocked in the
// browser and leave the console dead.
TEST(ConsoleFiles, PagesHoldNoInlineScriptOrStyle)
{
    const std::regex inlineScript(R"(<script(?![^>]*\bsrc=)[^>]*>)", std::regex::icase);
    const std::regex inlineStyle(R"(<style\b|\sstyle=|\son[a-z]+=|javascript:)", std::regex::icase);
    for (const korvex3d::ConsoleFile& file : korvex3d::consoleFiles()) {
        if (korvex3d::consoleContentType(file.path).substr(0, 9) != "text/html")
            continue;
        const std::string page(file.bytes);
        EXPECT_FALSE(std::regex_search(page, inlineScript)) << file.path;
        EXPECT_FALSE(std::regex_search(page, inlineStyle)) << file.path;
    }
}

}  // namespace
