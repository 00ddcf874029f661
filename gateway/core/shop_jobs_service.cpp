#include "shop_jobs_service.h"

#include <stdexcept>

#include "receipt_operations.h"
#include "register_operations.h"

namespace korvex3d {

namespace {

using Json = nlohmann::json;

// The answer of a call job that did not run, in the members of a call's answer.
Json refusedCall(const std::string& code, const std::string& message, const std::vector<std::string>& fields)
{
    return {{"result", nullptr},
            {"message", message},
            {"task_id", nullptr},
            {"output", nullptr},
            {"error", {{"code", code}, {"message", message}, {"fields", fields}}}};
}

// The data of a call the register did as asked; null otherwise.
Json dataOf(const korvex3_calls::Outcome& outcome)
{
    const auto verdict = korvex3_calls::verdictOf(outcome);
    if (!verdict || verdict->response != 0)
        return nullptr;
    return verdict->data.is_object() ? verdict->data : Json();
}

Json member(const Json& data, const char* name)
{
    const auto found = data.is_object() ? data.find(name) : data.end();
    return data.is_object() && found != data.end() ? *found : Json();
}

// Seconds since 1970 as milliseconds; 0 means none.
Json millisecondsOf(const Json& seconds)
{
    return seconds.is_number_unsigned() && seconds.get<std::uint64_t>() > 0 ? Json(seconds.get<std::uint64_t>() * 1000)
                                                                            : Json();
}

// The health members of `info` and `fdstate` as the register reported them.
Json healthOf(const Json& info, const Json& fdstate)
{
    const Json shiftState = member(fdstate, "fd_shift_state");
    const Json waiting = member(fdstate, "fd_waiting");
    return {{"serial", member(info, "serial")},
            {"firmware", member(info, "version")},
            {"fd_serial", member(fdstate, "fd_serial")},
            {"fd_phase", member(fdstate, "fd_phase")},
            {"fd_valid_until_ms", millisecondsOf(member(fdstate, "fd_expired"))},
            {"shift_open", shiftState.is_number() ? Json(shiftState != 0) : Json()},
            {"shift_number", member(fdstate, "shift_id")},
            {"unsent_count", waiting},
            {"unsent_oldest_ms", waiting != 0 ? millisecondsOf(member(fdstate, "fd_waiting_date")) : Json()}};
}

}  // namespace

ShopJobsService::ShopJobsService(Service& service, std::chrono::seconds readEvery)
    : service_(service), readEvery_(readEvery)
{
}

Json ShopJobsService::runCall(const std::string& registerId, const std::string& key, const std::string& name,
                              const Json& input)
{
    Journal& journal = service_.journal();
    if (const std::optional<Json> kept = journal.callAnswer(registerId, key))
        return kept->is_null() ? refusedCall("interrupted",
                                             "the call began before the service stopped and its answer was not kept; "
                                             "it is not run again: ask the register how it stands",
                                             {})
                               : *kept;
    // Kept before it runs: a call cut short by a crash is never run a second time.
    journal.keepCallAnswer(registerId, key, nullptr);
    const Result<Json> answer = korvex3d::runCall(service_, registerId, name, input.is_null() ? Json::object() : input);
    if (const Failure* failure = std::get_if<Failure>(&answer)) {
        if (failure->kind == FailureKind::Unavailable) {
            // Nothing reached the register: the job comes again and runs then.
            journal.forgetCallAnswer(registerId, key);
            throw std::runtime_error(failure->message);
        }
        const Json refused = refusedCall(failure->code, failure->message, failure->fields);
        journal.keepCallAnswer(registerId, key, refused);
        return refused;
    }
    journal.keepCallAnswer(registerId, key, std::get<Json>(answer));
    return std::get<Json>(answer);
}

Json ShopJobsService::runReceipt(const std::string& registerId, const std::string& key, const Json& receipt)
{
    // The service follows a closing for `follow`, then settles it on its own: a little longer.
    const auto wait = service_.settings().follow + std::chrono::seconds(30);
    const Result<ReceiptRecord> taken = takeReceipt(service_, registerId, key, receipt, wait);
    if (const Failure* failure = std::get_if<Failure>(&taken)) {
        if (failure->kind == FailureKind::Unavailable)
            throw std::runtime_error(failure->message);
        ReceiptRecord refused;
        refused.registerId = registerId;
        refused.key = key;
        refused.state = receipt_state::kFailed;
        refused.error = {{"code", failure->code}, {"message", failure->message}, {"fields", failure->fields}};
        refused.createdMs = refused.updatedMs = nowMs();
        return refused.view();
    }
    const ReceiptRecord& record = std::get<ReceiptRecord>(taken);
    if (!record.final())
        throw std::runtime_error("the receipt is still " + record.state + "; its result follows once it is final");
    return record.view();
}

std::vector<std::string> ShopJobsService::registers()
{
    std::vector<std::string> ids;
    for (const auto& worker : service_.workers())
        ids.push_back(worker->id());
    return ids;
}

Json ShopJobsService::health(const std::string& registerId)
{
    RegisterWorker* worker = service_.worker(registerId);
    if (!worker)
        return Json::object();
    std::lock_guard<std::mutex> guard(lock_);
    Reading& reading = readings_[registerId];
    take(registerId, reading);
    Json health = reading.known;
    const std::optional<bool> answers = worker->answered();
    health["answers"] = answers ? Json(*answers) : Json();
    health["last_contact_ms"] = worker->lastContactMs() > 0 ? Json(worker->lastContactMs()) : Json();
    // Before the next reading is asked: the queue of an idle register is not that reading.
    health["queue"] = worker->length();
    health["version"] = libraryVersion();
    read(*worker, reading);
    return health;
}

void ShopJobsService::read(RegisterWorker& worker, Reading& reading)
{
    const auto now = std::chrono::steady_clock::now();
    if (reading.pending || (reading.askedAt && now - *reading.askedAt < readEvery_))
        return;
    // Behind whatever the register has queued; a full queue is asked again at the next look.
    if (auto asked = worker.submitCalls({{"info", {}}, {"fdstate", {}}})) {
        reading.pending = std::move(asked);
        reading.askedAt = now;
    }
}

void ShopJobsService::take(const std::string& registerId, Reading& reading)
{
    if (!reading.pending || reading.pending->wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    Outcomes outcomes;
    try {
        outcomes = reading.pending->get();
    } catch (const std::exception&) {
        // The journal failed: the register's entry says so through the service's health.
    }
    reading.pending.reset();
    if (outcomes.size() != 2)
        return;
    const Json info = dataOf(outcomes[0]);
    const Json fdstate = dataOf(outcomes[1]);
    // What the register did not answer stays as last known.
    const Json read = healthOf(info, fdstate);
    for (const auto& [name, value] : read.items())
        if (!value.is_null() || (info.is_object() && fdstate.is_object()))
            reading.known[name] = value;
    const Json serial = member(info, "serial");
    const Json fdSerial = member(fdstate, "fd_serial");
    if (serial.is_string() && fdSerial.is_string() && !fdSerial.get<std::string>().empty()) {
        try {
            service_.journal().recordIdentity(registerId, serial.get<std::string>(), fdSerial.get<std::string>());
        } catch (const std::exception&) {
            // Read again at the next reading; the outbox waits for it.
            reading.askedAt.reset();
        }
    }
}

std::vector<korvex3_fleet::OutboxReceipt> ShopJobsService::unsentReceipts(std::size_t limit)
{
    std::vector<OutboxEntry> entries;
    try {
        entries = service_.journal().unsentReceipts(limit);
    } catch (const std::exception&) {
        return {};  // the journal failing is in the service's health; the outbox waits for it
    }
    std::vector<korvex3_fleet::OutboxReceipt> receipts;
    for (OutboxEntry& entry : entries)
        receipts.push_back({entry.id, std::move(entry.registerId), std::move(entry.serial), std::move(entry.fdSerial),
                            entry.fdNumber, entry.total, std::move(entry.record)});
    return receipts;
}

void ShopJobsService::markReceiptSent(const korvex3_fleet::OutboxReceipt& receipt)
{
    try {
        service_.journal().markReceiptSent(receipt.id);
    } catch (const std::exception&) {
        // Offered again later: the hub drops it by its Nats-Msg-Id within its window.
    }
}

}  // namespace korvex3d
