/*
 * Keeps receipts, the task ids they took and operator-accepted document numbers in one SQLite
 * file, with the receipt methods serialised on one mutex. open must succeed before any other call:
 * it creates the file, sets WAL with synchronous NORMAL, builds the tables, adds columns an older
 * file lacks and refuses a file that fails a quick check. A receipt goes from admit (queued)
 * through writeStep for each step to fiscalised, failed or unknown. writeStep and fiscalised
 * commit their writes in one immediate transaction, rolled back on any throw, and changes that
 * must survive a power cut are followed by flushLog, which syncs the WAL file itself.
 */
#include "journal.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include "journal_statement.h"

namespace korvex3d {

using namespace journal_sql;

namespace {

// Every statement is IF NOT EXISTS, so running it on each open leaves an existing journal's data
// alone. The fd_* and error columns hold JSON text, 'null' by default; a tasks row with a NULL key
// is a call outside any receipt; accepted_documents keeps one row per register.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS receipts (
  register TEXT NOT NULL, key TEXT NOT NULL, body_hash TEXT NOT NULL, body TEXT NOT NULL,
  state TEXT NOT NULL, step TEXT NOT NULL DEFAULT '', close_task INTEGER NOT NULL DEFAULT 0,
  fd_number TEXT NOT NULL DEFAULT 'null', fd_date TEXT NOT NULL DEFAULT 'null',
  fd_sign TEXT NOT NULL DEFAULT 'null', error TEXT NOT NULL DEFAULT 'null',
  created_ms INTEGER NOT NULL, updated_ms INTEGER NOT NULL,
  last_document INTEGER, sent_at INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (register, key));
CREATE INDEX IF NOT EXISTS receipts_by_time ON receipts (register, created_ms);
CREATE TABLE IF NOT EXISTS tasks (
  register TEXT NOT NULL, task INTEGER NOT NULL, key TEXT, step TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS accepted_documents (
  register TEXT PRIMARY KEY, last_document INTEGER NOT NULL, accepted_ms INTEGER NOT NULL);
)";

// recordOf reads these by position, so a change of order here must be matched there.
constexpr const char* kColumns =
    "register, key, body_hash, body, state, step, close_task, fd_number, fd_date, fd_sign, error, "
    "created_ms, updated_ms, last_document, sent_at";

const std::string kFindReceipt = std::string("SELECT ") + kColumns + " FROM receipts WHERE register = ? AND key = ?";

// Columns later versions added to the receipts, with their definitions: a journal written
// before them gets them when it is opened.
constexpr std::pair<const char*, const char*> kAddedColumns[] = {
    {"last_document", "INTEGER"},
    {"sent_at", "INTEGER NOT NULL DEFAULT 0"},
};

// A NULL last_document, from a receipt never closed, a closing without a drive reading, or a row
// older than the column, leaves lastDocument empty.
ReceiptRecord recordOf(const Statement& row)
{
    ReceiptRecord r;
    r.registerId = row.text(0);
    r.key = row.text(1);
    r.bodyHash = row.text(2);
    r.body = row.text(3);
    r.state = row.text(4);
    r.step = row.text(5);
    r.closeTask = std::uint32_t(row.number(6));
    r.fdNumber = storedJson(row.text(7));
    r.fdDate = storedJson(row.text(8));
    r.fdSign = storedJson(row.text(9));
    r.error = storedJson(row.text(10));
    r.createdMs = row.number(11);
    r.updatedMs = row.number(12);
    if (!row.null(13))
        r.lastDocument = std::uint32_t(row.number(13));
    r.sentAt = row.number(14);
    return r;
}

}  // namespace

std::int64_t nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

Journal::Journal() : statements_(std::make_unique<StatementCache>()) {}

// The statement cache is released before the connection, since sqlite3_close refuses with
// SQLITE_BUSY while statements prepared on it remain unfinalised.
Journal::~Journal()
{
    statements_.reset();
    if (db_)
        sqlite3_close(db_);
}

Statement Journal::statement(const std::string& sql) { return Statement(db_, *statements_, sql); }

bool Journal::open(const std::string& path, std::string& error)
{
    // Created here with owner-only permissions; SQLite gives its -wal and -shm files the same.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot create the journal " + path;
        return false;
    }
    ::close(fd);
    // The flags lack SQLITE_OPEN_CREATE, so SQLite only opens the file that ::open just created
    // with mode 0600.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
        // A null db_ means SQLite could not allocate a connection; a handle returned with an error
        // stays in db_ and is closed by the destructor.
        error = "cannot open the journal " + path + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
        return false;
    }
    try {
        sqlite3_busy_timeout(db_, 5000);
        // WAL with synchronous NORMAL does not sync at each commit, only at checkpoints; commits
        // that must outlive a power cut get an explicit flushLog.
        execute("PRAGMA journal_mode=WAL");
        execute("PRAGMA synchronous=NORMAL");
        execute(kSchema);
        createFleetTables();
        addMissingColumns();
        // An index on the tasks cost every step of every receipt a page more to write; it only
        // served the look-up of a register's highest task, made once, which reads the table.
        execute("DROP INDEX IF EXISTS tasks_by_register");
        // Checked after every schema change, so a damaged file is refused before any receipt is
        // admitted.
        checkIntact();
    } catch (const std::exception& failure) {
        error = "the journal " + path + " cannot be used: " + failure.what() +
                ". korvex3d does not start on a damaged journal, as it could not tell which receipts "
                "reached the register. Stop every korvex3d on this folder, keep a copy of the file, then "
                "recover it (sqlite3 " + path + " .recover | sqlite3 recovered.sqlite3) and put the "
                "recovered file in its place, or move it aside to start with an empty journal; then compare "
                "the register's documents with the receipts the point of sale still awaits.";
        return false;
    }
    return true;
}

void Journal::checkIntact()
{
    // quick_check yields a single "ok" row when it finds nothing, or one row per problem; these
    // are joined with "; " and the first 300 characters go into the error.
    Statement check(db_, "PRAGMA quick_check");
    std::string findings;
    while (check.step())
        if (const std::string line = check.text(0); line != "ok")
            findings += (findings.empty() ? "" : "; ") + line;
    if (!findings.empty())
        throw std::runtime_error("journal: the file is damaged (" + findings.substr(0, 300) + ")");
}

void Journal::addMissingColumns()
{
    std::vector<std::string> present;
    {
        // Column 1 of table_info is the column name; the inner scope ends this statement before
        // any ALTER TABLE runs.
        Statement columns(db_, "PRAGMA table_info(receipts)");
        while (columns.step())
            present.push_back(columns.text(1));
    }
    for (const auto& [name, definition] : kAddedColumns)
        if (std::find(present.begin(), present.end(), name) == present.end())
            execute((std::string("ALTER TABLE receipts ADD COLUMN ") + name + " " + definition).c_str());
}

void Journal::execute(const char* sql)
{
    // sqlite3_exec runs every statement in the text (kSchema holds several); its SQLite-allocated
    // message is freed before the throw.
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        throw std::runtime_error("journal: " + text);
    }
}

Journal::Admission Journal::admit(const std::string& registerId, const std::string& key, const std::string& bodyHash,
                                  const std::string& body, ReceiptRecord& record)
{
    std::lock_guard<std::mutex> guard(lock_);
    const std::int64_t now = nowMs();
    {
        // A new key is the common case: inserted at once, and looked up only when it was there.
        Statement insert = statement("INSERT INTO receipts (register, key, body_hash, body, state, created_ms, updated_ms) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (register, key) DO NOTHING");
        insert.bind(1, registerId).bind(2, key).bind(3, bodyHash).bind(4, body).bind(5, std::string(receipt_state::kQueued));
        insert.bind(6, now).bind(7, now).step();
    }
    // sqlite3_changes counts rows changed by this connection's last statement, and lock_ keeps any
    // other write out in between: 0 means the insert met an existing (register, key) and did
    // nothing.
    if (sqlite3_changes(db_) == 0) {
        Statement found = statement(kFindReceipt);
        found.bind(1, registerId).bind(2, key);
        if (!found.step())
            throw std::runtime_error("journal: the receipt under key " + key + " was neither added nor found");
        record = recordOf(found);
        // Same key with the same body hash is a retry (Same), with another hash a Conflict; either
        // way `record` holds the stored receipt, so a retry sees its current state.
        return record.bodyHash == bodyHash ? Admission::Same : Admission::Conflict;
    }
    // Built in memory instead of read back: these are the values just inserted, with every other
    // member at ReceiptRecord's defaults.
    record = ReceiptRecord{};
    record.registerId = registerId;
    record.key = key;
    record.bodyHash = bodyHash;
    record.body = body;
    record.state = receipt_state::kQueued;
    record.createdMs = record.updatedMs = now;
    return Admission::Created;
}

void Journal::flush()
{
    std::lock_guard<std::mutex> guard(lock_);
    flushLog();
}

void Journal::flushLog()
{
    // Commits reach the log in order: flushing it keeps every change committed so far.
    sqlite3_file* log = nullptr;
    // The file control hands over the WAL file's handle; a null handle or one without methods
    // means nothing has been written to it yet, so there is nothing to sync.
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK || !log || !log->pMethods)
        return;  // nothing written yet
    // Syncing the WAL file persists every commit appended to it so far, which synchronous NORMAL
    // would leave until a checkpoint.
    if (log->pMethods->xSync(log, SQLITE_SYNC_NORMAL) != SQLITE_OK)
        throw std::runtime_error("journal: the log could not be flushed to the disk");
}

void Journal::beginStep(const std::string& registerId, const std::string& key, const char* state,
                        const std::string& step, std::uint32_t task)
{
    // Passes no document and 0; writeStep stores them only when the state is the closing state.
    writeStep(registerId, key, state, step, task, std::nullopt, 0);
}

void Journal::beginClosing(const std::string& registerId, const std::string& key, std::uint32_t task,
                           std::optional<std::uint32_t> lastDocument, std::int64_t sentAt)
{
    writeStep(registerId, key, receipt_state::kClosingSent, "close-doc", task, lastDocument, sentAt);
}

void Journal::writeStep(const std::string& registerId, const std::string& key, const char* state,
                        const std::string& step, std::uint32_t task, std::optional<std::uint32_t> lastDocument,
                        std::int64_t sentAt)
{
    std::lock_guard<std::mutex> guard(lock_);
    // The closing is the step whose record an outcome is settled from; the steps before it may
    // be lost with a power cut (the open document is then cancelled, as after any crash).
    const bool closing = std::string(state) == receipt_state::kClosingSent;
    // BEGIN IMMEDIATE takes the write lock at once, so the receipt's update and its task row
    // commit together or not at all.
    statement("BEGIN IMMEDIATE").step();
    try {
        // The closing's task is kept with the receipt, with the drive's last document before it
        // and the time it went: after a crash they are what its outcome is settled from.
        Statement update = statement("UPDATE receipts SET state = ?1, step = ?2, updated_ms = ?3, "
                                     "close_task = CASE WHEN ?7 THEN ?4 ELSE close_task END, "
                                     "last_document = CASE WHEN ?7 THEN ?8 ELSE last_document END, "
                                     "sent_at = CASE WHEN ?7 THEN ?9 ELSE sent_at END "
                                     "WHERE register = ?5 AND key = ?6");
        // ?7 is 1 only for the closing, and selects the new close_task, last_document and sent_at;
        // other steps keep what the row holds. The task is bound as std::int64_t so the whole
        // uint32 range keeps its value.
        update.bind(1, std::string(state)).bind(2, step).bind(3, nowMs()).bind(4, std::int64_t(task));
        update.bind(5, registerId).bind(6, key).bind(7, std::int64_t(closing)).bind(9, sentAt);
        if (lastDocument)
            update.bind(8, std::int64_t(*lastDocument));
        update.step();
        Statement insert = statement("INSERT INTO tasks (register, task, key, step) VALUES (?, ?, ?, ?)");
        insert.bind(1, registerId).bind(2, std::int64_t(task)).bind(3, key).bind(4, step).step();
        statement("COMMIT").step();
    } catch (...) {
        // Rolled back through sqlite3_exec with its result ignored, so the exception that is
        // rethrown is the original one.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    // Only the closing is synced, after its commit and before the caller sends it; earlier steps
    // are committed but may be lost to a power cut.
    if (closing)
        flushLog();
}

void Journal::recordTask(const std::string& registerId, std::uint32_t task, const std::string& step)
{
    std::lock_guard<std::mutex> guard(lock_);
    Statement insert = statement("INSERT INTO tasks (register, task, key, step) VALUES (?, ?, NULL, ?)");
    insert.bind(1, registerId).bind(2, std::int64_t(task)).bind(3, step).step();
    flushLog();  // a call's task id must never be handed out again
}

std::optional<ReceiptRecord> Journal::fiscalised(const std::string& registerId, const std::string& key,
                                                 const nlohmann::json& fdNumber, const nlohmann::json& fdDate,
                                                 const nlohmann::json& fdSign, std::int64_t total)
{
    std::lock_guard<std::mutex> guard(lock_);
    // The outbox row comes in the same transaction: a fiscalised receipt is never left unsent.
    statement("BEGIN IMMEDIATE").step();
    try {
        // The fd values go in as JSON text and come back through storedJson in recordOf, so a
        // number, string or null keeps its type.
        Statement update = statement("UPDATE receipts SET state = ?, fd_number = ?, fd_date = ?, fd_sign = ?, updated_ms = ? "
                                     "WHERE register = ? AND key = ?");
        update.bind(1, std::string(receipt_state::kFiscalised)).bind(2, jsonText(fdNumber)).bind(3, jsonText(fdDate));
        update.bind(4, jsonText(fdSign)).bind(5, nowMs()).bind(6, registerId).bind(7, key).step();
        // Read back after the update so the outbox row and the returned record carry what is
        // stored; a key the journal lacks updates nothing, returns empty and adds no outbox row.
        std::optional<ReceiptRecord> record;
        {
            Statement found = statement(kFindReceipt);
            found.bind(1, registerId).bind(2, key);
            if (found.step())
                record = recordOf(found);
        }
        if (record)
            addToOutbox(*record, total);
        statement("COMMIT").step();
        return record;
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void Journal::failed(const std::string& registerId, const std::string& key, const nlohmann::json& error)
{
    settle(registerId, key, receipt_state::kFailed, error);
}

void Journal::unknown(const std::string& registerId, const std::string& key, const nlohmann::json& error)
{
    settle(registerId, key, receipt_state::kUnknown, error);
}

void Journal::settle(const std::string& registerId, const std::string& key, const char* state,
                     const nlohmann::json& error)
{
    std::lock_guard<std::mutex> guard(lock_);
    // One update commits alone, without a transaction; a key the journal lacks changes no row and
    // raises nothing.
    Statement update = statement("UPDATE receipts SET state = ?, error = ?, updated_ms = ? WHERE register = ? AND key = ?");
    update.bind(1, std::string(state)).bind(2, jsonText(error)).bind(3, nowMs());
    update.bind(4, registerId).bind(5, key).step();
}

std::optional<ReceiptRecord> Journal::find(const std::string& registerId, const std::string& key)
{
    std::lock_guard<std::mutex> guard(lock_);
    Statement found = statement(kFindReceipt);
    found.bind(1, registerId).bind(2, key);
    if (!found.step())
        return std::nullopt;
    return recordOf(found);
}

std::vector<ReceiptRecord> Journal::list(const std::string& registerId, const JournalQuery& query)
{
    std::lock_guard<std::mutex> guard(lock_);
    // An empty ?2 and a ?4 of 0 switch those filters off; receipts made in the same millisecond
    // are ordered by rowid, newest first. E.g. state "", since 0, until 0, limit 100 gives the
    // register's 100 newest receipts.
    Statement rows = statement((std::string("SELECT ") + kColumns +
                                " FROM receipts WHERE register = ?1 AND (?2 = '' OR state = ?2) AND created_ms >= ?3 "
                                "AND (?4 = 0 OR created_ms < ?4) ORDER BY created_ms DESC, rowid DESC LIMIT ?5"));
    rows.bind(1, registerId).bind(2, query.state).bind(3, query.sinceMs).bind(4, query.untilMs);
    rows.bind(5, std::int64_t(query.limit));
    std::vector<ReceiptRecord> records;
    while (rows.step())
        records.push_back(recordOf(rows));
    return records;
}

std::vector<ReceiptRecord> Journal::unsettled(const std::string& registerId)
{
    std::lock_guard<std::mutex> guard(lock_);
    Statement rows = statement((std::string("SELECT ") + kColumns +
                                " FROM receipts WHERE register = ? AND state NOT IN ('fiscalised', 'failed', 'unknown') ORDER BY rowid"));
    rows.bind(1, registerId);
    std::vector<ReceiptRecord> records;
    while (rows.step())
        records.push_back(recordOf(rows));
    return records;
}

std::optional<std::uint32_t> Journal::newestDocument(const std::string& registerId)
{
    std::lock_guard<std::mutex> guard(lock_);
    // fd_number is kept as JSON text: a number's text, or 'null'.
    Statement newest = statement("SELECT MAX(n) FROM ("
                                 "SELECT MAX(CAST(fd_number AS INTEGER)) AS n FROM receipts "
                                 "WHERE register = ?1 AND state = 'fiscalised' AND fd_number <> 'null' "
                                 "UNION ALL SELECT MAX(last_document) FROM receipts WHERE register = ?1 "
                                 "UNION ALL SELECT last_document FROM accepted_documents WHERE register = ?1)");
    newest.bind(1, registerId);
    if (!newest.step() || newest.null(0))
        return std::nullopt;
    return std::uint32_t(newest.number(0));
}

void Journal::acceptDocuments(const std::string& registerId, std::uint32_t number)
{
    std::lock_guard<std::mutex> guard(lock_);
    // The conflict clause overwrites the number unconditionally, so a later acceptance replaces
    // the earlier one even when it is lower; it is then flushed to outlast a power cut.
    Statement accept = statement("INSERT INTO accepted_documents (register, last_document, accepted_ms) VALUES (?1, ?2, ?3) "
                                 "ON CONFLICT (register) DO UPDATE SET last_document = ?2, accepted_ms = ?3");
    accept.bind(1, registerId).bind(2, std::int64_t(number)).bind(3, nowMs()).step();
    flushLog();
}

std::uint32_t Journal::highestTask(const std::string& registerId)
{
    std::lock_guard<std::mutex> guard(lock_);
    Statement highest = statement("SELECT COALESCE(MAX(task), 0) FROM tasks WHERE register = ?");
    highest.bind(1, registerId);
    return highest.step() ? std::uint32_t(highest.number(0)) : 0;
}

}  // namespace korvex3d
