// The journal's tables for the fleet: the outbox of fiscalised receipts, the registers' serials
// the outbox names them by, and the answers of call jobs kept by (register, key).
#include <cmath>

#include "journal.h"
#include "journal_statement.h"

namespace korvex3d {

using namespace journal_sql;

namespace {

// The outbox's UNIQUE (register, key) lets addToOutbox's INSERT OR IGNORE skip a receipt that is
// already queued. The outbox_unsent index on (sent_ms, id) serves the scan for unsent rows.
// call_answers has the same pair as its primary key, so keepCallAnswer's INSERT OR REPLACE
// overwrites the earlier answer.
constexpr const char* kFleetSchema = R"(
CREATE TABLE IF NOT EXISTS outbox (
  id INTEGER PRIMARY KEY AUTOINCREMENT, register TEXT NOT NULL, key TEXT NOT NULL,
  fd_number INTEGER NOT NULL, total INTEGER NOT NULL, record TEXT NOT NULL,
  serial TEXT, fd_serial TEXT, sent_ms INTEGER, UNIQUE (register, key));
CREATE INDEX IF NOT EXISTS outbox_unsent ON outbox (sent_ms, id);
CREATE TABLE IF NOT EXISTS register_identity (
  register TEXT PRIMARY KEY, serial TEXT NOT NULL, fd_serial TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS call_answers (
  register TEXT NOT NULL, key TEXT NOT NULL, answer TEXT NOT NULL, created_ms INTEGER NOT NULL,
  PRIMARY KEY (register, key));
)";

}  // namespace

// execute runs the whole script at once. Because each statement is CREATE ... IF NOT EXISTS,
// calling this again on an existing journal changes nothing.
void Journal::createFleetTables() { execute(kFleetSchema); }

void Journal::addToOutbox(const ReceiptRecord& record, std::int64_t total)
{
    // An fdNumber that is not an unsigned JSON number (null, a string, a negative number) is
    // stored as 0.
    const std::uint64_t fdNumber = record.fdNumber.is_number_unsigned() ? record.fdNumber.get<std::uint64_t>() : 0;
    // The LEFT JOIN on the one-row (SELECT 1) yields exactly one row even when the register has no
    // identity yet. serial and fd_serial are then NULL, and the row waits for recordIdentity to
    // fill them. A second receipt under the same (register, key) is ignored, and the first row is
    // kept.
    Statement insert = statement("INSERT OR IGNORE INTO outbox (register, key, fd_number, total, record, serial, fd_serial) "
                                 "SELECT ?1, ?2, ?3, ?4, ?5, i.serial, i.fd_serial FROM (SELECT 1) "
                                 "LEFT JOIN register_identity i ON i.register = ?1");
    insert.bind(1, record.registerId).bind(2, record.key).bind(3, std::int64_t(fdNumber));
    insert.bind(4, total).bind(5, jsonText(record.view())).step();
}

void Journal::recordIdentity(const std::string& registerId, const std::string& serial, const std::string& fdSerial)
{
    std::lock_guard<std::mutex> guard(lock_);
    // The upsert replaces the register's serials.
    Statement upsert = statement("INSERT INTO register_identity (register, serial, fd_serial) VALUES (?1, ?2, ?3) "
                                 "ON CONFLICT (register) DO UPDATE SET serial = ?2, fd_serial = ?3");
    upsert.bind(1, registerId).bind(2, serial).bind(3, fdSerial).step();
    // The fill then stamps only outbox rows whose fd_serial is still NULL. Rows that already carry
    // serials keep them even when the identity changes.
    Statement fill = statement("UPDATE outbox SET serial = ?2, fd_serial = ?3 WHERE register = ?1 AND fd_serial IS NULL");
    fill.bind(1, registerId).bind(2, serial).bind(3, fdSerial).step();
}

std::vector<OutboxEntry> Journal::unsentReceipts(std::size_t limit)
{
    std::lock_guard<std::mutex> guard(lock_);
    // Only rows with an fd_serial are read, so rows still waiting for their register's identity
    // are skipped, not dropped. Rows come oldest id first, and at most `limit` of them.
    Statement rows = statement("SELECT id, register, serial, fd_serial, fd_number, total, record FROM outbox "
                               "WHERE sent_ms IS NULL AND fd_serial IS NOT NULL ORDER BY id LIMIT ?");
    rows.bind(1, std::int64_t(limit));
    std::vector<OutboxEntry> entries;
    // fd_number is read as a signed 64-bit value and cast back. A record whose text is not JSON
    // comes back as a JSON null.
    while (rows.step())
        entries.push_back({rows.number(0), rows.text(1), rows.text(2), rows.text(3), std::uint64_t(rows.number(4)),
                           rows.number(5), storedJson(rows.text(6))});
    return entries;
}

void Journal::markReceiptSent(std::int64_t id)
{
    std::lock_guard<std::mutex> guard(lock_);
    // Setting sent_ms takes the row out of unsentReceipts. An unknown id updates no row and raises
    // no error.
    Statement update = statement("UPDATE outbox SET sent_ms = ? WHERE id = ?");
    update.bind(1, nowMs()).bind(2, id).step();
}

std::optional<nlohmann::json> Journal::callAnswer(const std::string& registerId, const std::string& key)
{
    std::lock_guard<std::mutex> guard(lock_);
    Statement found = statement("SELECT answer FROM call_answers WHERE register = ? AND key = ?");
    found.bind(1, registerId).bind(2, key);
    // No stored answer gives nullopt. A stored answer whose text is not JSON gives a JSON null,
    // not nullopt.
    if (!found.step())
        return std::nullopt;
    return storedJson(found.text(0));
}

void Journal::keepCallAnswer(const std::string& registerId, const std::string& key, const nlohmann::json& answer)
{
    std::lock_guard<std::mutex> guard(lock_);
    Statement keep = statement("INSERT OR REPLACE INTO call_answers (register, key, answer, created_ms) VALUES (?, ?, ?, ?)");
    // Replacing a row also resets created_ms to now.
    keep.bind(1, registerId).bind(2, key).bind(3, jsonText(answer)).bind(4, nowMs()).step();
}

void Journal::forgetCallAnswer(const std::string& registerId, const std::string& key)
{
    std::lock_guard<std::mutex> guard(lock_);
    Statement forget = statement("DELETE FROM call_answers WHERE register = ? AND key = ?");
    // Deleting a pair that has no answer is not an error.
    forget.bind(1, registerId).bind(2, key).step();
}

}  // namespace korvex3d
