/*
 * Handles the receipt routes of one register: posting a receipt under a client-chosen key, reading
 * one back, and listing the journal with filters. A post is checked in order (register, key, body,
 * plan), reduced to a canonical compact text and its SHA-256, and handed to the register's worker.
 * The worker's admission then leads to a 503, a 409, or a wait for the final state. Reads go
 * straight to the service's journal without entering the register's queue.
 */
#include "receipt_handlers.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include <QCryptographicHash>

#include "http_reply.h"
#include "receipt_plan.h"
#include "register_handlers.h"

namespace korvex3d {

namespace {

// Upper bound on limit in listReceipts; the default is 100.
constexpr int kMaxListed = 1000;

std::string hashOf(const std::string& text)
{
    // Lowercase hex of SHA-256, 64 characters long.
    return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256).toHex().toStdString();
}

std::string locationOf(const std::string& registerId, const std::string& key)
{
    return "/v1/registers/" + registerId + "/receipts/" + key;
}

// A whole number from the query string, or `fallback` when absent; false for anything else.
bool queryNumber(const HttpRequest& req, const char* name, std::int64_t fallback, std::int64_t& value)
{
    const std::optional<std::string> given = req.param(name);
    if (!given) {
        value = fallback;
        return true;
    }
    const std::string& text = *given;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Only a whole, non-negative number made of digits passes: "12x" fails the end check, "-5"
    // fails the sign, and "" and "x" fail the parse.
    return ec == std::errc() && end == text.data() + text.size() && value >= 0;
}

}  // namespace

bool validIdempotencyKey(const std::string& key)
{
    // The lambda takes unsigned char, so bytes above 0x7F reach isalnum non-negative; "a:b-1"
    // passes, while an empty or 129-character key does not.
    return !key.empty() && key.size() <= 128 && std::all_of(key.begin(), key.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '_' || c == ':' || c == '~' || c == '-';
    });
}

void postReceipt(Service& service, const HttpRequest& req, const RouteMatch& match, HttpResponse& res)
{
    RegisterWorker* worker = registerOf(service, match, res);
    if (!worker)
        return;
    const std::string key = req.header("idempotency-key");
    // The key is checked before the body is parsed, so a missing key costs no parsing.
    if (!validIdempotencyKey(key))
        return sendError(res, 400, "bad_idempotency_key",
                         "the header Idempotency-Key is required: 1 to 128 letters, digits and . _ : ~ -");
    nlohmann::json body;
    // An empty body is passed on as null for planReceipt to judge.
    if (!bodyJson(req, res, nullptr, body, "invalid_receipt"))
        return;
    const auto planned = korvex3_cli::planReceipt(body);
    if (!planned.plan)
        return sendError(res, 422, "invalid_receipt", planned.error);
    // Compact with sorted members: the same receipt hashes alike however it was spaced.
    const std::string canonical = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    ReceiptRecord record;
    // Overwritten by admitReceipt; the catch returns before this value could be read.
    RegisterWorker::Admission admission = RegisterWorker::Admission::Queued;
    try {
        admission = worker->admitReceipt(key, hashOf(canonical), canonical, record);
    } catch (const std::exception& failure) {
        // A journal write failure asks the client to retry after 5 seconds, longer than the 1
        // second given for a full queue.
        res.setHeader("Retry-After", "5");
        return sendError(res, 503, "journal_failure",
                         std::string("the receipt was not accepted: the journal could not record it (") +
                             failure.what() + ")");
    }
    if (admission == RegisterWorker::Admission::QueueFull)
        return queueFull(service, *worker, res);
    if (admission == RegisterWorker::Admission::Stopping)
        return sendError(res, 503, "stopping", "the service is stopping");
    if (admission == RegisterWorker::Admission::Conflict)
        return sendError(res, 409, "idempotency_key_reused",
                         "the key " + key + " was used for another receipt on register " + worker->id());
    // Waits at most settings().wait for the receipt to become final; a record still not final
    // after that is answered 202, with its Location to poll.
    if (!record.final())
        record = service.awaitFinal(worker->id(), key, service.settings().wait);
    if (record.final())
        return sendJson(res, 201, record.view());
    res.setHeader("Location", locationOf(worker->id(), key));
    sendJson(res, 202, record.view());
}

void showReceipt(Service& service, const HttpRequest&, const RouteMatch& match, HttpResponse& res)
{
    RegisterWorker* worker = registerOf(service, match, res);
    if (!worker)
        return;
    // Read from the journal, not through the register's worker, so a busy queue does not delay it.
    const auto record = service.journal().find(worker->id(), match.params[1]);
    if (!record)
        return sendError(res, 404, "unknown_receipt", "no receipt under the key " + match.params[1]);
    sendJson(res, 200, record->view());
}

void listReceipts(Service& service, const HttpRequest& req, const RouteMatch& match, HttpResponse& res)
{
    RegisterWorker* worker = registerOf(service, match, res);
    if (!worker)
        return;
    JournalQuery query;
    query.state = req.param("state").value_or("");
    const char* states[] = {receipt_state::kQueued, receipt_state::kRunning, receipt_state::kClosingSent,
                            receipt_state::kFiscalised, receipt_state::kFailed};
    // An absent or empty state lists every state; anything else must match one of the five names
    // exactly.
    if (!query.state.empty() && std::none_of(std::begin(states), std::end(states), [&](const char* s) {
            return query.state == s;
        }))
        return sendError(res, 400, "bad_state", "state is one of queued, running, closing-sent, fiscalised, failed");
    std::int64_t limit = 0;
    if (!queryNumber(req, "since", 0, query.sinceMs) || !queryNumber(req, "until", 0, query.untilMs) ||
        !queryNumber(req, "limit", 100, limit) || limit < 1 || limit > kMaxListed)
        return sendError(res, 400, "bad_query",
                         "since and until are milliseconds since 1970; limit is 1 to " + std::to_string(kMaxListed));
    // Fits an int, since the check above holds it between 1 and 1000.
    query.limit = int(limit);
    nlohmann::json list = nlohmann::json::array();
    for (const ReceiptRecord& record : service.journal().list(worker->id(), query))
        list.push_back(record.view());
    sendJson(res, 200, {{"register", worker->id()}, {"receipts", list}});
}

}  // namespace korvex3d
