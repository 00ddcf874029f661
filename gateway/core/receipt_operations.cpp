/*
 * Serves receipt requests against the service. takeReceipt checks the receipt and admits it to the
 * register's worker, then waits up to `wait` for a final state. receiptByKey and receiptList read
 * the journal. Each returns either its result or a Failure carrying a kind, a code, a message and
 * any field paths. takeReceipt runs its checks in a fixed order: known register, journal not
 * behind, key, control characters, the library's own check, and only then admission, so a refused
 * receipt never reaches the journal.
 */
#include "receipt_operations.h"

#include <algorithm>

#include <QCryptographicHash>

#include "input_rules.h"

namespace korvex3d {

namespace {

// The paths the library's check of a receipt refuses (items[0].price, ...); nothing when it takes it.
std::optional<std::vector<std::string>> refusedMembers(const std::string& receipt)
{
    const char* out = nullptr;
    // A zero result means the library accepts the receipt. Otherwise out's text is read as a JSON
    // array of refused paths.
    if (korvex3_check_receipt(receipt.c_str(), out) == 0)
        return std::nullopt;
    std::vector<std::string> paths;
    const nlohmann::json listed = nlohmann::json::parse(out ? out : "", nullptr, false);
    // Non-string entries are dumped as JSON. A refusal with no readable list still names "(body)",
    // so it always names at least one path.
    if (listed.is_array())
        for (const auto& path : listed)
            paths.push_back(path.is_string() ? path.get<std::string>() : path.dump());
    if (paths.empty())
        paths.push_back("(body)");
    return paths;
}

std::string hashOf(const std::string& text)
{
    // This is the SHA-256 of the canonical text in lowercase hex; it is handed to admitReceipt
    // with the key.
    return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256).toHex().toStdString();
}

}  // namespace

Result<ReceiptRecord> takeReceipt(Service& service, const std::string& registerId, const std::string& key,
                                  const nlohmann::json& receipt, std::chrono::milliseconds wait)
{
    RegisterWorker* worker = service.worker(registerId);
    if (!worker)
        return unknownRegister(registerId);
    // A nonempty string is the reason the journal is behind, and it is reported as it stands.
    if (const std::string behind = worker->journalBehind(); !behind.empty())
        return Failure{FailureKind::Unavailable, "journal_behind", behind, {}};
    if (!validIdempotencyKey(key))
        return Failure{FailureKind::Malformed, "bad_idempotency_key",
                       "the Idempotency-Key is required: 1 to 128 letters, digits and . _ : ~ -", {}};
    if (const auto controls = controlCharacterPaths(receipt); !controls.empty())
        return Failure{FailureKind::Refused, "invalid_receipt", "texts may not hold control characters", controls};
    // Compact with sorted members: the same receipt hashes alike however it was spaced.
    const std::string canonical = receipt.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (const auto refused = refusedMembers(canonical))
        return Failure{FailureKind::Refused, "invalid_receipt",
                       "not a receipt the register would take: the members named in fields are missing or wrong "
                       "(amounts and quantities are whole numbers in 1/10000 of a rouble or unit)",
                       *refused};
    ReceiptRecord record;
    // This count is read before admitReceipt, so the value handed to awaitFinal predates this
    // receipt's admission.
    const std::uint64_t finishedBefore = service.finishedSoFar();
    RegisterWorker::Admission admission = RegisterWorker::Admission::Queued;
    try {
        // A journal write that throws means the receipt was not accepted, and the client sees
        // journal_failure.
        admission = worker->admitReceipt(key, hashOf(canonical), canonical, record);
    } catch (const std::exception& failure) {
        return Failure{FailureKind::Unavailable, "journal_failure",
                       std::string("the receipt was not accepted: the journal could not record it (") + failure.what() +
                           ")",
                       {}};
    }
    switch (admission) {
    case RegisterWorker::Admission::QueueFull:
        return queueFull(service, *worker);
    case RegisterWorker::Admission::Stopping:
        return Failure{FailureKind::Unavailable, "stopping", "the service is stopping", {}};
    case RegisterWorker::Admission::Conflict:
        return Failure{FailureKind::Conflict, "idempotency_key_reused",
                       "the key " + key + " was used for another receipt on register " + worker->id(), {}};
    case RegisterWorker::Admission::Queued:
    // Known means the key already holds this same receipt. Its record may already be final, and it
    // is then returned without waiting.
    case RegisterWorker::Admission::Known:
        break;
    }
    if (!record.final())
        record = service.awaitFinal(worker->id(), key, wait, finishedBefore);
    if (record.final())
        return record;
    try {
        // A receipt returned before it is final is first flushed to the journal. If the flush
        // fails, the client is told to ask for the receipt by its key later.
        service.journal().flush();
    } catch (const std::exception& failure) {
        return Failure{FailureKind::Unavailable, "journal_failure",
                       std::string("the receipt was queued but the journal could not keep it safe (") + failure.what() +
                           "); ask for it by its key",
                       {}};
    }
    return record;
}

Result<ReceiptRecord> receiptByKey(Service& service, const std::string& registerId, const std::string& key)
{
    // The register must be known to the service even when the journal holds rows for it.
    if (!service.worker(registerId))
        return unknownRegister(registerId);
    auto record = service.journal().find(registerId, key);
    if (!record)
        return Failure{FailureKind::NotFound, "unknown_receipt", "no receipt under the key " + key, {}};
    return *record;
}

Result<std::vector<ReceiptRecord>> receiptList(Service& service, const std::string& registerId,
                                                const JournalQuery& query)
{
    if (!service.worker(registerId))
        return unknownRegister(registerId);
    const char* states[] = {receipt_state::kQueued, receipt_state::kRunning, receipt_state::kClosingSent,
                            receipt_state::kFiscalised, receipt_state::kFailed, receipt_state::kUnknown};
    // An empty state means no filter. Any other value must be one of the six states exactly.
    if (!query.state.empty() &&
        std::none_of(std::begin(states), std::end(states), [&](const char* s) { return query.state == s; }))
        return Failure{FailureKind::Malformed, "bad_state",
                       "state is one of queued, running, closing-sent, fiscalised, failed, unknown", {}};
    // limit runs from 1 to kMaxListed inclusive, so 0 is refused.
    if (query.limit < 1 || query.limit > kMaxListed)
        return Failure{FailureKind::Malformed, "bad_query", "limit is 1 to " + std::to_string(kMaxListed), {}};
    return service.journal().list(registerId, query);
}

}  // namespace korvex3d
