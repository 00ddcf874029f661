#pragma once
// The receipt journal in SQLite: every receipt with its key, body hash, state and the task ids
// it used. Each change is committed (WAL) before the step it announces goes to the register, so
// that after a crash of the service the journal says what may have reached it. A receipt's
// closing is also flushed to the disk before it goes out, with every change before it, so that
// a power cut cannot lose it either; so is a receipt answered before it is final (`flush`).
// What a power cut takes before the closing is settled from the register (an open document
// cancelled); a receipt whose admission it takes was never answered, and comes again.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "receipt_record.h"

struct sqlite3;

namespace korvex3d {

namespace journal_sql {
class Statement;
class StatementCache;
}  // namespace journal_sql

// A fiscalised receipt waiting for the hub's acknowledgement (see journal_fleet.cpp).
struct OutboxEntry {
    std::int64_t id = 0;
    std::string registerId;
    std::string serial;
    std::string fdSerial;
    std::uint64_t fdNumber = 0;
    std::int64_t total = 0;  // 1/10000 of a rouble
    nlohmann::json record;   // as clients get it
};

struct JournalQuery {
    std::string state;          // empty: any
    std::int64_t sinceMs = 0;   // created at or after; 0: no bound
    std::int64_t untilMs = 0;   // created before; 0: no bound
    int limit = 100;
};

class Journal {
public:
    Journal();
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // Opens or creates the journal file (owner-only permissions) and checks that it is intact;
    // false with `error` saying what is wrong and how to recover.
    bool open(const std::string& path, std::string& error);

    enum class Admission { Created, Same, Conflict };
    // Records a new queued receipt, or finds the one under this key: the same body (Same) or
    // another one (Conflict). `record` receives the receipt as it stands.
    Admission admit(const std::string& registerId, const std::string& key, const std::string& bodyHash,
                    const std::string& body, ReceiptRecord& record);

    // Flushes every change committed so far to the disk: before a receipt is answered as
    // accepted but not yet final, so that a power cut cannot lose what the client was promised.
    void flush();
    // Before a step goes out: the receipt's new state and step, and the task id it takes.
    void beginStep(const std::string& registerId, const std::string& key, const char* state,
                   const std::string& step, std::uint32_t task);
    // Before the closing goes out (flushed): its task id, the fiscal drive's last document read
    // just before (none when it could not be read) and the time, seconds since 1970.
    void beginClosing(const std::string& registerId, const std::string& key, std::uint32_t task,
                      std::optional<std::uint32_t> lastDocument, std::int64_t sentAt);
    // A task id taken by a call outside any receipt.
    void recordTask(const std::string& registerId, std::uint32_t task, const std::string& step);
    // The receipt is on the fiscal drive; `total` is the sum the register booked (1/10000 rouble).
    // The receipt as it now stands; empty when the journal does not hold it.
    std::optional<ReceiptRecord> fiscalised(const std::string& registerId, const std::string& key, const nlohmann::json& fdNumber,
                    const nlohmann::json& fdDate, const nlohmann::json& fdSign, std::int64_t total);
    void failed(const std::string& registerId, const std::string& key, const nlohmann::json& error);
    // The closing went out and nothing proves what became of it: an operator must look.
    void unknown(const std::string& registerId, const std::string& key, const nlohmann::json& error);

    std::optional<ReceiptRecord> find(const std::string& registerId, const std::string& key);
    // Newest first.
    std::vector<ReceiptRecord> list(const std::string& registerId, const JournalQuery& query);
    // Receipts not final, oldest first.
    std::vector<ReceiptRecord> unsettled(const std::string& registerId);
    // The newest fiscal document of this register that the journal knows: its fiscalised
    // receipts' numbers, the drive's last document recorded before each closing, and what an
    // operator accepted. Nothing when it knows none.
    std::optional<std::uint32_t> newestDocument(const std::string& registerId);
    // An operator's decision: the register's documents up to `number` are known.
    void acceptDocuments(const std::string& registerId, std::uint32_t number);
    // The highest task id this register's receipts and calls have used; 0 when none. Reads the
    // whole task table: made once, when the register is first reached.
    std::uint32_t highestTask(const std::string& registerId);

    // For the fleet (journal_fleet.cpp). The register's serial and its fiscal drive's, as last
    // read from it: receipts fiscalised before they were known get them now.
    void recordIdentity(const std::string& registerId, const std::string& serial, const std::string& fdSerial);
    // Receipts whose register is known, oldest first, at most `limit`; they stay until marked.
    std::vector<OutboxEntry> unsentReceipts(std::size_t limit);
    void markReceiptSent(std::int64_t id);
    // A call job's answer under (register, key): absent when it never began; null when it began
    // and its answer was never kept (the service stopped meanwhile).
    std::optional<nlohmann::json> callAnswer(const std::string& registerId, const std::string& key);
    // Kept before the call runs (with null) and once it has answered.
    void keepCallAnswer(const std::string& registerId, const std::string& key, const nlohmann::json& answer);
    // The call never reached the register: it may run when it comes again.
    void forgetCallAnswer(const std::string& registerId, const std::string& key);

private:
    void execute(const char* sql);
    // Under lock_: flushes the log to the disk; throws when it cannot.
    void flushLog();
    // One of the journal's statements, prepared at its first use and kept.
    journal_sql::Statement statement(const std::string& sql);
    void createFleetTables();
    // Under lock_, inside the fiscalising transaction.
    void addToOutbox(const ReceiptRecord& record, std::int64_t total);
    void addMissingColumns();
    void writeStep(const std::string& registerId, const std::string& key, const char* state, const std::string& step,
                   std::uint32_t task, std::optional<std::uint32_t> lastDocument, std::int64_t sentAt);
    void settle(const std::string& registerId, const std::string& key, const char* state, const nlohmann::json& error);
    void checkIntact();

    std::mutex lock_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<journal_sql::StatementCache> statements_;
};

std::int64_t nowMs();

}  // namespace korvex3d
