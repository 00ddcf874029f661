/*
 * Serves the console's JSON API under /v1: the register list and summary, one register's page,
 * hourly receipt counts, change events, and jobs posted to a register and followed by key. handle
 * splits the path, checks the method and ids, and passes each route to state_ or to the helpers
 * here. Each route answers through `reply`; for events, `reply` may be called after handle has
 * returned. Query parameters and job bodies are checked before anything reaches the hub, and a
 * refusal is a 400 whose code names what was wrong.
 */
#include "console_api.h"

#include <charconv>

#include "contract.h"
#include "http_reply.h"
#include "ids.h"

namespace korvex3_fleet {

namespace {

using Json = nlohmann::json;
using korvex3d::errorResponse;
using korvex3d::HttpRequest;
using korvex3d::HttpResponse;

// Jobs waiting on the hub at once; more are refused rather than queued without end.
constexpr std::size_t kJobsAtOnce = 16;
// The longest `text` filter accepted, counted in bytes.
constexpr std::size_t kMaxFilterText = 200;

// Every JSON answer here carries Cache-Control no-store, so a browser or proxy does not show an
// old state.
HttpResponse jsonResponse(int status, const Json& body)
{
    HttpResponse response;
    korvex3d::sendJson(response, status, body);
    response.setHeader("Cache-Control", "no-store");
    return response;
}

// Accepts a whole decimal number from 1 to `most`, and from_chars must consume all of the text.
// With most 100, "12" gives 12, while "12a", "0", "101", "" and "+5" give nothing.
std::optional<std::size_t> positive(const std::string& text, std::size_t most)
{
    std::size_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 1 || value > most)
        return std::nullopt;
    return value;
}

// The filter from the query; the refusal when a parameter is not one.
std::optional<HttpResponse> filterOf(const HttpRequest& request, RegisterFilter& filter)
{
    const auto bad = [](const std::string& name, const std::string& rule) {
        return errorResponse(400, "bad_parameter", "the parameter " + name + " takes " + rule);
    };
    // Each parameter is optional and checked on its own. The first bad one is returned, and handle
    // then ignores the partly filled filter.
    if (const auto alerts = request.param("alerts")) {
        if (*alerts != "1" && *alerts != "0" && *alerts != "true" && *alerts != "false")
            return bad("alerts", "1 or 0");
        filter.alertsOnly = *alerts == "1" || *alerts == "true";
    }
    // An empty shop counts as no shop, not as an invalid id.
    if (const auto shop = request.param("shop"); shop && !shop->empty()) {
        if (!validId(*shop))
            return bad("shop", std::string("a shop id: ") + kIdRule);
        filter.shop = *shop;
    }
    // serial and text are taken as given; only their length is bounded.
    if (const auto serial = request.param("serial")) {
        if (serial->size() > 64)
            return bad("serial", "at most 64 characters");
        filter.serial = *serial;
    }
    if (const auto text = request.param("text")) {
        if (text->size() > kMaxFilterText)
            return bad("text", "at most " + std::to_string(kMaxFilterText) + " characters");
        filter.text = *text;
    }
    if (const auto page = request.param("page")) {
        const auto number = positive(*page, 1'000'000);
        if (!number)
            return bad("page", "a page number from 1");
        filter.page = *number;
    }
    if (const auto perPage = request.param("per_page")) {
        const auto number = positive(*perPage, kMaxPerPage);
        if (!number)
            return bad("per_page", "1 to " + std::to_string(kMaxPerPage));
        filter.perPage = *number;
    }
    return std::nullopt;
}

std::optional<HttpResponse> idsRefusal(const std::string& shop, const std::string& register_)
{
    // Both ids must pass before either is used in a path, subject or message id.
    if (validId(shop) && validId(register_))
        return std::nullopt;
    return errorResponse(400, "bad_register", std::string("a shop and a register id are each ") + kIdRule);
}

// The job's body from the request: a call by name with its input, or a receipt.
std::optional<HttpResponse> jobBodyOf(const Json& request, Json& body, std::string& key)
{
    const auto refused = [](const std::string& message) { return errorResponse(400, "bad_job", message); };
    if (!request.is_object())
        return refused("a job is a JSON object with \"call\" or \"receipt\"");
    // A job needs exactly one of call and receipt, so {"call":"get_state","receipt":{}} and
    // {"input":{}} are both refused.
    const bool call = request.contains(member::kCall), receipt = request.contains(member::kReceipt);
    if (call == receipt)
        return refused("a job has either \"call\" (a call's name) or \"receipt\", not both and not neither");
    // Only call, input, receipt and key are known. Any other member is refused rather than
    // ignored.
    for (const auto& [name, value] : request.items())
        if (name != member::kCall && name != member::kInput && name != member::kReceipt && name != member::kKey)
            return refused("a job has no member \"" + name + "\"");
    // The key goes out through `key`, not into `body`. Without one, `key` is left as the caller
    // had it.
    if (request.contains(member::kKey)) {
        if (!request[member::kKey].is_string() || !validKey(request[member::kKey].get<std::string>()))
            return refused(std::string("\"key\" takes ") + kKeyRule);
        key = request[member::kKey].get<std::string>();
    }
    // A receipt job's body is only the receipt object; input belongs to calls alone.
    if (receipt) {
        if (!request[member::kReceipt].is_object() || request.contains(member::kInput))
            return refused("\"receipt\" is a JSON object, as POST /receipts takes it, and has no \"input\"");
        body = {{member::kReceipt, request[member::kReceipt]}};
        return std::nullopt;
    }
    // The name is only checked for being a string of 1 to 64 characters; nothing here decides
    // whether the register knows the call.
    const Json& name = request[member::kCall];
    if (!name.is_string() || name.get<std::string>().empty() || name.get<std::string>().size() > 64)
        return refused("\"call\" takes a call's name, such as get_state");
    body = {{member::kCall, name}};
    if (request.contains(member::kInput)) {
        if (!request[member::kInput].is_object())
            return refused("\"input\" is a JSON object");
        body[member::kInput] = request[member::kInput];
    }
    return std::nullopt;
}

// handle checks the shop and register, and jobBodyOf checks a given key, before this path is
// built, so the parts are joined without escaping.
std::string jobPath(const std::string& shop, const std::string& register_, const std::string& key)
{
    return "/v1/registers/" + shop + "/" + register_ + "/jobs/" + key;
}

}  // namespace

HttpResponse ConsoleApi::registerPage(const std::string& shop, const std::string& register_) const
{
    // Answers 404 only when there is no health entry, no receipts and no results; otherwise a
    // missing health entry is null. now_ms is the same time that registers.one was given.
    const std::int64_t now = state_.nowMs();
    const std::optional<Json> health = state_.registers.one(shop, register_, now);
    Json receipts = state_.receipts.of(shop, register_);
    Json results = state_.results.of(shop, register_);
    if (!health && receipts.empty() && results.empty())
        return errorResponse(404, "unknown_register", "the hub knows no register " + shop + "/" + register_);
    return jsonResponse(200, {{"shop", shop},
                              {"register", register_},
                              {"health", health ? *health : Json()},
                              {"receipts", std::move(receipts)},
                              {"results", std::move(results)},
                              {"now_ms", now}});
}

HttpResponse ConsoleApi::jobResult(const std::string& shop, const std::string& register_, const std::string& key) const
{
    const std::optional<Json> result = state_.results.withKey(shop, register_, key);
    // Always 200. done false with a null result means no result with this key has arrived yet, so
    // that state is not an error.
    return jsonResponse(200, {{"key", key}, {"done", result.has_value()}, {"result", result ? *result : Json()}});
}

void ConsoleApi::postJob(const HttpRequest& request, const std::string& shop, const std::string& register_,
                         korvex3d::HttpServer::Reply reply)
{
    HttpResponse refused;
    Json given;
    // When bodyJson fails, the answer it left in `refused` is sent as it is.
    if (!korvex3d::bodyJson(request, refused, Json::object(), given))
        return reply(std::move(refused));
    JobRequest job{shop, register_, "", Json(), std::chrono::seconds(0)};
    if (auto bad = jobBodyOf(given, job.body, job.key))
        return reply(std::move(*bad));
    // With no key given, freshKey supplies one, so every accepted job has a key to follow it by.
    if (job.key.empty())
        job.key = freshKey();
    // work copies the job and the reply because it may run after postJob has returned. A failed
    // sendJob becomes a 502, and success becomes a 202 whose Location and follow point at
    // jobResult's route.
    auto work = [this, job, reply] {
        std::string error;
        if (!state_.sendJob(job, error))
            return reply(errorResponse(502, "hub_refused", "the job was not queued: " + error));
        HttpResponse accepted = jsonResponse(202, {{"key", job.key},
                                                   {"id", jobMsgId(job.shop, job.register_, job.key)},
                                                   {"follow", jobPath(job.shop, job.register_, job.key)}});
        accepted.setHeader("Location", jobPath(job.shop, job.register_, job.key));
        reply(std::move(accepted));
    };
    // At most kJobsAtOnce jobs wait on the hub in the "jobs" lane. When run returns false, the
    // caller gets 503 with Retry-After 1.
    if (!lanes_.run("jobs", kJobsAtOnce, work)) {
        HttpResponse busy = errorResponse(503, "busy", "too many jobs are waiting for the hub; try again");
        busy.setHeader("Retry-After", "1");
        reply(std::move(busy));
    }
}

void ConsoleApi::handle(const HttpRequest& request, korvex3d::HttpServer::Reply reply)
{
    // parts[0] is not checked here; the route is chosen from parts[1] onward.
    const std::vector<std::string> parts = korvex3d::pathSegments(request.path);  // "v1", ...
    const bool get = request.method == "GET";
    const auto only = [&request, &reply](const char* method) {
        HttpResponse response = errorResponse(405, "method_not_allowed", request.method + " is not served here");
        response.setHeader("Allow", method);
        reply(std::move(response));
    };
    const std::size_t n = parts.size();
    // /v1/summary, /v1/registers and /v1/events, each GET only.
    if (n == 2 && (parts[1] == "summary" || parts[1] == "registers" || parts[1] == "events")) {
        if (!get)
            return only("GET");
        if (parts[1] == "summary")
            return reply(jsonResponse(200, state_.registers.summary(state_.nowMs())));
        if (parts[1] == "events") {
            // A reconnecting browser sends the last event's id as Last-Event-ID. A missing header,
            // 0 or anything that is not a number counts as 0, which is always behind the revision
            // and is answered at once.
            const auto seen = positive(request.header("last-event-id"), SIZE_MAX);
            return state_.changes.wait(seen.value_or(0), std::move(reply));
        }
        RegisterFilter filter;
        if (auto bad = filterOf(request, filter))
            return reply(std::move(*bad));
        return reply(jsonResponse(200, state_.registers.list(filter, state_.nowMs())));
    }
    if (n == 3 && parts[1] == "receipts" && parts[2] == "hourly") {
        if (!get)
            return only("GET");
        // A missing or empty shop is passed to tally.hourly as empty; a non-empty one must be a
        // valid id.
        const std::string shop = request.param("shop").value_or("");
        if (!shop.empty() && !validId(shop))
            return reply(errorResponse(400, "bad_parameter", std::string("the parameter shop takes ") + kIdRule));
        return reply(jsonResponse(200, state_.tally.hourly(shop, state_.nowMs())));
    }
    // Register routes: 4 parts is GET /v1/registers/S/R, 5 parts is POST .../jobs, and 6 parts is
    // GET .../jobs/KEY. For example, POST /v1/registers/s1/r2/jobs gives n 5. n == 4 is tested
    // first so that parts[4] is read only when it exists.
    if (n >= 4 && n <= 6 && parts[1] == "registers" && (n == 4 || parts[4] == "jobs")) {
        const std::string& shop = parts[2];
        const std::string& register_ = parts[3];
        // The method is checked before the ids, so a wrong method gets 405 even when the ids are
        // bad.
        if (n == 5 && request.method != "POST")
            return only("POST");
        if (n != 5 && !get)
            return only("GET");
        if (auto bad = idsRefusal(shop, register_))
            return reply(std::move(*bad));
        if (n == 4)
            return reply(registerPage(shop, register_));
        if (n == 5)
            return postJob(request, shop, register_, std::move(reply));
        // The key from the path is checked by the same rule as a key given in a job body, before
        // it is looked up.
        if (!validKey(parts[5]))
            return reply(errorResponse(400, "bad_key", std::string("a job's key is ") + kKeyRule));
        return reply(jobResult(shop, register_, parts[5]));
    }
    reply(errorResponse(404, "not_found", "no such route"));
}

}  // namespace korvex3_fleet
