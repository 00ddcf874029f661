/*
 * Writes JSON answers and errors, and reads request bodies through the strict parser and the
 * control-character check.
 */
#include "http_reply.h"

#include "strict_json.h"

namespace korvex3d {

void sendJson(HttpResponse& res, int status, const nlohmann::json& body)
{
    res.status = status;
    res.contentType = "application/json";
    // Invalid UTF-8 in a text is replaced rather than thrown, and the body ends in a newline.
    res.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

void sendError(HttpResponse& res, int status, const std::string& code, const std::string& message,
               const std::vector<std::string>& fields)
{
    nlohmann::json error = {{"code", code}, {"message", message}};
    if (!fields.empty())
        error["fields"] = fields;
    sendJson(res, status, {{"error", error}});
}

bool bodyJson(const HttpRequest& req, HttpResponse& res, const nlohmann::json& empty, nlohmann::json& into,
              const char* refusedCode)
{
    // A body of only spaces, tabs and line breaks counts as empty.
    if (req.body.find_first_not_of(" \t\r\n") == std::string::npos) {
        into = empty;
        return true;
    }
    std::string problem;
    auto parsed = parseStrictJson(req.body, problem);
    if (!parsed) {
        sendError(res, 400, "malformed_json", problem);
        return false;
    }
    const auto controls = controlCharacterPaths(*parsed);
    if (!controls.empty()) {
        sendError(res, 422, refusedCode, "texts may not hold control characters", controls);
        return false;
    }
    into = std::move(*parsed);
    return true;
}

nlohmann::json outputJson(const std::optional<std::string>& text)
{
    if (!text)
        return nullptr;
    // Parsed without exceptions: text that is not JSON comes back discarded and is sent as a JSON
    // string instead, so `abc` becomes "abc".
    nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, false);
    return parsed.is_discarded() ? nlohmann::json(*text) : parsed;
}

}  // namespace korvex3d
