#pragma once
// Answers in JSON: records and lists, and every error as {"error": {"code", "message"}}, with
// "fields" naming the refused members where there are any.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "http_message.h"

namespace korvex3d {

void sendJson(HttpResponse& res, int status, const nlohmann::json& body);
void sendError(HttpResponse& res, int status, const std::string& code, const std::string& message,
               const std::vector<std::string>& fields = {});
// The request body as strict JSON (an empty body is `empty`), its texts free of control
// characters. False after answering 400 or 422 itself; `refusedCode` names a 422.
bool bodyJson(const HttpRequest& req, HttpResponse& res, const nlohmann::json& empty, nlohmann::json& into,
              const char* refusedCode = "invalid_input");
// A library result text as JSON: parsed when it is JSON, else the text itself; null for none.
nlohmann::json outputJson(const std::optional<std::string>& text);

}  // namespace korvex3d
