#pragma once
// Answers in JSON: records and lists, and every error as {"error": {"code", "message"}}, with
// "fields" naming the refused members where there are any. The one place where the core's
// failures become status codes.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "failure.h"
#include "http_message.h"

namespace korvex3d {

void sendJson(HttpResponse& res, int status, const nlohmann::json& body);
void sendError(HttpResponse& res, int status, const std::string& code, const std::string& message,
               const std::vector<std::string>& fields = {});
// The same as an answer of its own.
HttpResponse errorResponse(int status, const std::string& code, const std::string& message);
void sendFailure(HttpResponse& res, const Failure& failure);
// The body with 200, or the failure.
void sendResult(HttpResponse& res, const Result<nlohmann::json>& result);
// The request body as strict JSON; an empty body is `empty`. False after answering 400 itself.
bool bodyJson(const HttpRequest& req, HttpResponse& res, const nlohmann::json& empty, nlohmann::json& into);

}  // namespace korvex3d
