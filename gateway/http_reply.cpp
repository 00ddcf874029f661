#include "http_reply.h"

namespace korvex3d {

void sendJson(httplib::Response& res, int status, const nlohmann::json& body)
{
    res.status = status;
    res.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", "application/json");
}

void sendError(httplib::Response& res, int status, const std::string& code, const std::string& message)
{
    sendJson(res, status, {{"error", {{"code", code}, {"message", message}}}});
}

bool bodyJson(const httplib::Request& req, httplib::Response& res, const nlohmann::json& empty, nlohmann::json& into)
{
    if (req.body.find_first_not_of(" \t\r\n") == std::string::npos) {
        into = empty;
        return true;
    }
    into = nlohmann::json::parse(req.body, nullptr, false);
    if (!into.is_discarded())
        return true;
    sendError(res, 400, "malformed_json", "the request body is not JSON (UTF-8)");
    return false;
}

nlohmann::json outputJson(const std::optional<std::string>& text)
{
    if (!text)
        return nullptr;
    nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, false);
    return parsed.is_discarded() ? nlohmann::json(*text) : parsed;
}

}  // namespace korvex3d
