/*
 * Turns handler results into JSON answers. sendJson sets the status, content type and body, and
 * sendError wraps a code and message in the error envelope. sendFailure and sendResult map a core
 * Failure to its status through statusOf. bodyJson reads a request body as strict JSON and answers
 * 400 itself when that fails.
 */
#include "http_reply.h"

#include "strict_json.h"

namespace korvex3d {

namespace {

int statusOf(FailureKind kind)
{
    switch (kind) {
    case FailureKind::Malformed:
        return 400;
    case FailureKind::NotFound:
        return 404;
    case FailureKind::Conflict:
        return 409;
    case FailureKind::Refused:
        return 422;
    case FailureKind::Unavailable:
        return 503;
    }
    // Any value outside the listed kinds becomes 500.
    return 500;
}

}  // namespace

void sendJson(HttpResponse& res, int status, const nlohmann::json& body)
{
    res.status = status;
    res.contentType = "application/json";
    // The replace handler writes invalid UTF-8 in a string as U+FFFD instead of throwing while
    // dumping.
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

HttpResponse errorResponse(int status, const std::string& code, const std::string& message)
{
    HttpResponse response;
    sendError(response, status, code, message);
    return response;
}

void sendFailure(HttpResponse& res, const Failure& failure)
{
    // Only an Unavailable failure, answered 503, carries a one-second Retry-After.
    if (failure.kind == FailureKind::Unavailable)
        res.setHeader("Retry-After", "1");
    sendError(res, statusOf(failure.kind), failure.code, failure.message, failure.fields);
}

void sendResult(HttpResponse& res, const Result<nlohmann::json>& result)
{
    if (const Failure* failure = std::get_if<Failure>(&result))
        return sendFailure(res, *failure);
    sendJson(res, 200, std::get<nlohmann::json>(result));
}

bool bodyJson(const HttpRequest& req, HttpResponse& res, const nlohmann::json& empty, nlohmann::json& into)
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
    into = std::move(*parsed);
    return true;
}

}  // namespace korvex3d
