/*
 * Handlers for the receipt routes. Each reads the register id, and for a single receipt its key,
 * from the route's parameters and calls a receipt operation. Each then answers a Failure through
 * sendFailure, or the record's view as JSON.
 */
#include "receipt_handlers.h"

#include <charconv>

#include "http_reply.h"
#include "receipt_operations.h"

namespace korvex3d {

namespace {

// A whole number from the query string, or `fallback` when absent; false for anything else.
bool queryNumber(const HttpRequest& req, const char* name, std::int64_t fallback, std::int64_t& value)
{
    const std::optional<std::string> given = req.param(name);
    if (!given) {
        value = fallback;
        return true;
    }
    const std::string& text = *given;
    // The whole text must parse as a non-negative integer: "12" gives 12, while "", "12ms", "-5"
    // and a value beyond int64 all fail.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value >= 0;
}

}  // namespace

void postReceipt(Service& service, const HttpRequest& req, const RouteMatch& match, HttpResponse& res)
{
    nlohmann::json body;
    // An empty body reaches takeReceipt as null; a malformed one has already been answered 400.
    if (!bodyJson(req, res, nullptr, body))
        return;
    // An absent header gives an empty key, which is passed on as it is.
    const std::string key = req.header("idempotency-key");
    const auto taken = takeReceipt(service, match.params[0], key, body, service.settings().wait);
    if (const Failure* failure = std::get_if<Failure>(&taken))
        return sendFailure(res, *failure);
    const ReceiptRecord& record = std::get<ReceiptRecord>(taken);
    // A final receipt is answered 201; otherwise 202, with a Location under which showReceipt
    // finds the receipt by the same key.
    if (record.final())
        return sendJson(res, 201, record.view());
    res.setHeader("Location", "/v1/registers/" + record.registerId + "/receipts/" + key);
    sendJson(res, 202, record.view());
}

void showReceipt(Service& service, const HttpRequest&, const RouteMatch& match, HttpResponse& res)
{
    const auto found = receiptByKey(service, match.params[0], match.params[1]);
    if (const Failure* failure = std::get_if<Failure>(&found))
        return sendFailure(res, *failure);
    sendJson(res, 200, std::get<ReceiptRecord>(found).view());
}

void listReceipts(Service& service, const HttpRequest& req, const RouteMatch& match, HttpResponse& res)
{
    JournalQuery query;
    query.state = req.param("state").value_or("");
    std::int64_t limit = 0;
    // since and until default to 0; limit defaults to 100 and must lie from 1 to kMaxListed.
    if (!queryNumber(req, "since", 0, query.sinceMs) || !queryNumber(req, "until", 0, query.untilMs) ||
        !queryNumber(req, "limit", 100, limit) || limit < 1 || limit > kMaxListed)
        return sendError(res, 400, "bad_query",
                         "since and until are milliseconds since 1970; limit is 1 to " + std::to_string(kMaxListed));
    // Narrowed to int only after the bounds check.
    query.limit = int(limit);
    const auto listed = receiptList(service, match.params[0], query);
    if (const Failure* failure = std::get_if<Failure>(&listed))
        return sendFailure(res, *failure);
    nlohmann::json list = nlohmann::json::array();
    for (const ReceiptRecord& record : std::get<std::vector<ReceiptRecord>>(listed))
        list.push_back(record.view());
    sendJson(res, 200, {{"register", match.params[0]}, {"receipts", list}});
}

}  // namespace korvex3d
