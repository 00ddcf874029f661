#include "receipt_handlers.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <mutex>

#include <QCryptographicHash>

#include "http_reply.h"
#include "receipt_plan.h"
#include "register_handlers.h"

namespace korvex3d {

namespace {

constexpr int kMaxListed = 1000;

// Admission and queueing happen together, so that a key is never queued twice.
std::mutex admissionLock;

std::string hashOf(const std::string& text)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256).toHex().toStdString();
}

std::string locationOf(const std::string& registerId, const std::string& key)
{
    return "/v1/registers/" + registerId + "/receipts/" + key;
}

// A whole number from the query string, or `fallback` when absent; false for anything else.
bool queryNumber(const httplib::Request& req, const char* name, std::int64_t fallback, std::int64_t& value)
{
    if (!req.has_param(name)) {
        value = fallback;
        return true;
    }
    const std::string text = req.get_param_value(name);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value >= 0;
}

}  // namespace

bool validIdempotencyKey(const std::string& key)
{
    return !key.empty() && key.size() <= 128 && std::all_of(key.begin(), key.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '_' || c == ':' || c == '~' || c == '-';
    });
}

void postReceipt(Service& service, const httplib::Request& req, httplib::Response& res)
{
    RegisterWorker* worker = registerOf(service, req, res);
    if (!worker)
        return;
    const std::string key = req.get_header_value("Idempotency-Key");
    if (!validIdempotencyKey(key))
        return sendError(res, 400, "bad_idempotency_key",
                         "the header Idempotency-Key is required: 1 to 128 letters, digits and . _ : ~ -");
    nlohmann::json body;
    if (!bodyJson(req, res, nullptr, body))
        return;
    const auto planned = korvex3_cli::planReceipt(body);
    if (!planned.plan)
        return sendError(res, 422, "invalid_receipt", planned.error);
    // Compact with sorted members: the same receipt hashes alike however it was spaced.
    const std::string canonical = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    ReceiptRecord record;
    {
        std::lock_guard<std::mutex> guard(admissionLock);
        if (!service.journal().find(worker->id(), key) && worker->length() >= service.settings().queue)
            return queueFull(service, *worker, res);
        const auto admission = service.journal().admit(worker->id(), key, hashOf(canonical), canonical, record);
        if (admission == Journal::Admission::Conflict)
            return sendError(res, 409, "idempotency_key_reused",
                             "the key " + key + " was used for another receipt on register " + worker->id());
        if (admission == Journal::Admission::Created)
            worker->submitReceipt(key);
    }
    if (!record.final())
        record = service.awaitFinal(worker->id(), key, service.settings().wait);
    if (record.final())
        return sendJson(res, 201, record.view());
    res.set_header("Location", locationOf(worker->id(), key));
    sendJson(res, 202, record.view());
}

void showReceipt(Service& service, const httplib::Request& req, httplib::Response& res)
{
    RegisterWorker* worker = registerOf(service, req, res);
    if (!worker)
        return;
    const auto record = service.journal().find(worker->id(), req.matches[2]);
    if (!record)
        return sendError(res, 404, "unknown_receipt", "no receipt under the key " + std::string(req.matches[2]));
    sendJson(res, 200, record->view());
}

void listReceipts(Service& service, const httplib::Request& req, httplib::Response& res)
{
    RegisterWorker* worker = registerOf(service, req, res);
    if (!worker)
        return;
    JournalQuery query;
    query.state = req.get_param_value("state");
    const char* states[] = {receipt_state::kQueued, receipt_state::kRunning, receipt_state::kClosingSent,
                            receipt_state::kFiscalised, receipt_state::kFailed};
    if (!query.state.empty() && std::none_of(std::begin(states), std::end(states), [&](const char* s) {
            return query.state == s;
        }))
        return sendError(res, 400, "bad_state", "state is one of queued, running, closing-sent, fiscalised, failed");
    std::int64_t limit = 0;
    if (!queryNumber(req, "since", 0, query.sinceMs) || !queryNumber(req, "until", 0, query.untilMs) ||
        !queryNumber(req, "limit", 100, limit) || limit < 1 || limit > kMaxListed)
        return sendError(res, 400, "bad_query",
                         "since and until are milliseconds since 1970; limit is 1 to " + std::to_string(kMaxListed));
    query.limit = int(limit);
    nlohmann::json list = nlohmann::json::array();
    for (const ReceiptRecord& record : service.journal().list(worker->id(), query))
        list.push_back(record.view());
    sendJson(res, 200, {{"register", worker->id()}, {"receipts", list}});
}

}  // namespace korvex3d
