/*
 * Serves the built-in console files by path, adding the security headers only to a successful
 * answer; errors use the shared error reply.
 */
#include "console.h"

#include <string>
#include <utility>

#include "console_files.h"
#include "http_reply.h"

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

void addSecurityHeaders(HttpResponse& response)
{
    response.setHeader("Content-Security-Policy", kContentSecurityPolicy);
    response.setHeader("X-Frame-Options", "DENY");
    response.setHeader("X-Content-Type-Options", "nosniff");
    response.setHeader("Referrer-Policy", "no-referrer");
    response.setHeader("Cache-Control", "no-cache");
}

const ConsoleFile* fileAt(const std::vector<ConsoleFile>& files, std::string_view path)
{
    // "/" maps to index.html and any other path loses its leading slash, so "/js/main.js" looks up
    // "js/main.js"; a path with no file yields null.
    const std::string_view name = path == "/" ? "index.html" : path.substr(1);
    for (const ConsoleFile& file : files)
        if (file.path == name)
            return &file;
    return nullptr;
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
    // Matched by suffix in table order; a name with none of these endings, such as "logo.png", is
    // served as application/octet-stream.
    for (const auto& [extension, type] : types) {
        if (endsWith(path, extension))
            return type;
    }
    return "application/octet-stream";
}

HttpResponse consoleResponse(const std::string& method, const std::string& path)
{
    return consoleResponse(consoleFiles(), method, path);
}

HttpResponse consoleResponse(const std::vector<ConsoleFile>& files, const std::string& method, const std::string& path)
{
    HttpResponse response;
    const ConsoleFile* file = fileAt(files, path);
    // The path is checked before the method, so an unknown path answers 404 whatever the method,
    // and a 405 means the file exists.
    if (!file) {
        sendError(response, 404, "not_found", "no such route");
        return response;
    }
    // Only GET is served: a HEAD or POST to an existing file answers 405 with Allow: GET.
    if (method != "GET") {
        sendError(response, 405, "method_not_allowed", method + " is not served here");
        response.setHeader("Allow", "GET");
        return response;
    }
    addSecurityHeaders(response);
    response.contentType = std::string(consoleContentType(file->path));
    response.body = std::string(file->bytes);
    return response;
}

}  // namespace korvex3d
