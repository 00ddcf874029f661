#pragma once
// Answers in JSON: records and lists, and every error as {"error": {"code", "message"}}.

#include <optional>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace korvex3d {

void sendJson(httplib::Response& res, int status, const nlohmann::json& body);
void sendError(httplib::Response& res, int status, const std::string& code, const std::string& message);
// The request body as JSON; an empty body is `empty`. False after answering 400 itself.
bool bodyJson(const httplib::Request& req, httplib::Response& res, const nlohmann::json& empty, nlohmann::json& into);
// A library result text as JSON: parsed when it is JSON, else the text itself; null for none.
nlohmann::json outputJson(const std::optional<std::string>& text);

}  // namespace korvex3d
