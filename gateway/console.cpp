/*
 * Serves the built-in console files: each file gets its own GET route, with / also serving
 * index.html, and every reply carries a strict set of security headers and a content type chosen
 * from the file's extension.
 */
#include "console.h"

#include <regex>
#include <string>
#include <utility>

#include <httplib.h>

#include "console_files.h"

namespace korvex3d {

namespace {

// Scripts, styles and calls only from the service's own origin; no inline code, no framing.
constexpr const char* kContentSecurityPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; connect-src 'self'; "
    "form-action 'self'; base-uri 'none'; frame-ancestors 'none'";

bool endsWith(std::string_view text, std::string_view tail)
{
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

void addSecurityHeaders(httplib::Response& response)
{
    response.set_header("Content-Security-Policy", kContentSecurityPolicy);
    response.set_header("X-Frame-Options", "DENY");
    response.set_header("X-Content-Type-Options", "nosniff");
    response.set_header("Referrer-Policy", "no-referrer");
    // no-cache makes browsers revalidate, so a new build of the console is picked up.
    response.set_header("Cache-Control", "no-cache");
}

std::string routeFor(std::string_view path)
{
    // Route patterns are regular expressions, so dots and plus signs are escaped: "app.js" becomes
    // "/app\.js" and no longer matches "/appxjs".
    return "/" + std::regex_replace(std::string(path), std::regex(R"([.+])"), R"(\$&)");
}

}  // namespace

std::string_view consoleContentType(std::string_view path)
{
    const std::pair<std::string_view, std::string_view> types[] = {
        {".html", "text/html; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".svg", "image/svg+xml; charset=utf-8"},
    };
    for (const auto& [extension, type] : types) {
        if (endsWith(path, extension))
            return type;
    }
    // Any extension not listed above gets a generic byte type.
    return "application/octet-stream";
}

void mountConsole(httplib::Server& server)
{
    for (const ConsoleFile& file : consoleFiles()) {
        // Each route keeps its own copy of the ConsoleFile, so the loop variable going out of
        // scope does not affect it.
        const auto serve = [file](const httplib::Request&, httplib::Response& response) {
            addSecurityHeaders(response);
            response.set_content(file.bytes.data(), file.bytes.size(), std::string(consoleContentType(file.path)));
        };
        server.Get(routeFor(file.path), serve);
        if (file.path == "index.html")
            server.Get("/", serve);
    }
}

}  // namespace korvex3d
