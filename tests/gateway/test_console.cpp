// The web console as the service serves it: every file byte for byte with its type and
// charset, the security headers on each, and pages that need nothing the policy forbids.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "console.h"
#include "console_files.h"
#include "support/text_file.h"

namespace {

std::string headerOf(const korvex3d::HttpResponse& response, const std::string& name)
{
    // Headers are matched by exact, case-sensitive name.
    for (const auto& [key, value] : response.headers)
        if (key == name)
            return value;
    // Content-Type lives in its own contentType field, so it is read from there; any other missing
    // header reads as empty and fails the equality checks.
    return name == "Content-Type" ? response.contentType : std::string();
}

TEST(ConsoleServer, ServesEveryFileAsItIsInTheSourceWithTypeAndSecurityHeaders)
{
    // The emptiness check stops an empty file table from passing the loop without testing
    // anything.
    ASSERT_FALSE(korvex3d::consoleFiles().empty());
    for (const korvex3d::ConsoleFile& file : korvex3d::consoleFiles()) {
        const std::string path(file.path);
        SCOPED_TRACE(path);
        const auto reply = korvex3d::consoleResponse("GET", "/" + path);
        EXPECT_EQ(reply.status, 200);
        // The file is read from the source tree at test time, so an embedded copy that differs
        // from gateway/console fails here.
        EXPECT_EQ(reply.body, testing_support::readFile(KORVEX3_SOURCE_DIR "/gateway/console/" + path));
        EXPECT_EQ(headerOf(reply, "Content-Type"), korvex3d::consoleContentType(path));
        EXPECT_NE(headerOf(reply, "Content-Security-Policy").find("frame-ancestors 'none'"), std::string::npos);
        EXPECT_EQ(headerOf(reply, "X-Frame-Options"), "DENY");
        EXPECT_EQ(headerOf(reply, "X-Content-Type-Options"), "nosniff");
        EXPECT_EQ(headerOf(reply, "Referrer-Policy"), "no-referrer");
    }
}

TEST(ConsoleServer, RootIsTheIndexAndOtherPathsAreNotFound)
{
    const auto root = korvex3d::consoleResponse("GET", "/");
    EXPECT_EQ(root.status, 200);
    EXPECT_EQ(headerOf(root, "Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(root.body, testing_support::readFile(KORVEX3_SOURCE_DIR "/gateway/console/index.html"));
    // Near misses must not resolve: a wrong extension, a slash replaced by another character, a
    // source map that is not embedded, and a path climbing out of the console folder.
    for (const char* path : {"/index.htm", "/jsXmain.js", "/js/main.js.map", "/../CMakeLists.txt"}) {
        EXPECT_EQ(korvex3d::consoleResponse("GET", path).status, 404) << path;
    }
    const auto posted = korvex3d::consoleResponse("POST", "/");
    // Only GET is served, and the 405 names it in Allow.
    EXPECT_EQ(posted.status, 405);
    EXPECT_EQ(headerOf(posted, "Allow"), "GET");
}

TEST(ConsoleFiles, TextTypesCarryTheirCharset)
{
    // Text types, SVG included, carry charset=utf-8; an unknown extension falls back to
    // octet-stream with no charset.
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
    // The lookahead matches a script tag with no src= among its attributes, that is, one with
    // inline code.
    const std::regex inlineScript(R"(<script(?![^>]*\bsrc=)[^>]*>)", std::regex::icase);
    // This flags style blocks, style attributes, on… event attributes and javascript: URLs.
    const std::regex inlineStyle(R"(<style\b|\sstyle=|\son[a-z]+=|javascript:)", std::regex::icase);
    for (const korvex3d::ConsoleFile& file : korvex3d::consoleFiles()) {
        // Only files typed as HTML are searched, by comparing the type's first nine characters.
        if (korvex3d::consoleContentType(file.path).substr(0, 9) != "text/html")
            continue;
        const std::string page(file.bytes);
        EXPECT_FALSE(std::regex_search(page, inlineScript)) << file.path;
        EXPECT_FALSE(std::regex_search(page, inlineStyle)) << file.path;
    }
}

}  // namespace
