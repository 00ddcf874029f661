/*
 * Prints every register's health from the registers bucket, as a fixed-width table or as JSON
 * lines. Entries come from a watcher that delivers the bucket's current values and are parsed into
 * a map sorted by key. Each entry is run through alertsOf against the wall clock, and --alerts
 * keeps only registers with some alert. Table cells come from small formatters that print "-" for
 * missing members.
 */
#include "registers.h"

#include <iomanip>
#include <map>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "alerts.h"
#include "contract.h"
#include "hub_connection.h"

namespace korvex3_fleet {

namespace {

using Json = nlohmann::json;

std::int64_t nowMs()
{
    // Wall-clock milliseconds since 1970, the same scale as the entries' times; a steady clock's
    // values would not compare.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// "45 s", "12 min", "5 h", "3 d": how long ago (or, negative, how far ahead).
std::string age(std::int64_t millis)
{
    // Any negative span falls into the first branch and prints in seconds: -300,000 ms gives "-300
    // s".
    const std::int64_t seconds = millis / 1000;
    if (seconds < 120)
        return std::to_string(seconds) + " s";
    if (seconds < 2 * 3600)
        return std::to_string(seconds / 60) + " min";
    if (seconds < 2 * 86400)
        return std::to_string(seconds / 3600) + " h";
    return std::to_string(seconds / 86400) + " d";
}

std::string text(const Json& entry, const char* name)
{
    const auto found = entry.find(name);
    // Strings print as they are; numbers and booleans print as their JSON text, so kAnswers shows
    // "true" or "false".
    if (found == entry.end() || found->is_null())
        return "-";
    return found->is_string() ? found->get<std::string>() : found->dump();
}

std::string agoOf(const Json& entry, const char* name, std::int64_t now)
{
    const auto found = entry.find(name);
    return found != entry.end() && found->is_number_integer() ? age(now - found->get<std::int64_t>()) : "-";
}

std::string shiftOf(const Json& entry, std::int64_t now)
{
    const auto open = entry.find(member::kShiftOpen);
    if (open == entry.end() || !open->is_boolean())
        return "-";
    if (!open->get<bool>())
        return "closed";
    return "open " + agoOf(entry, member::kShiftOpenedMs, now);
}

std::string unsentOf(const Json& entry, std::int64_t now)
{
    const std::string count = text(entry, member::kUnsentCount);
    // A zero count stands alone; 3 unsent with the oldest 2 h old reads "3, oldest 2 h".
    if (count == "-" || count == "0")
        return count;
    return count + ", oldest " + agoOf(entry, member::kUnsentOldestMs, now);
}

std::string driveEndOf(const Json& entry, std::int64_t now)
{
    const auto end = entry.find(member::kFdValidUntilMs);
    if (end == entry.end() || !end->is_number_integer())
        return "-";
    return "in " + age(end->get<std::int64_t>() - now);
}

std::string joined(const std::vector<std::string>& words)
{
    std::string line;
    for (const std::string& word : words)
        line += (line.empty() ? "" : "; ") + word;
    return line;
}

// Every entry of the bucket under `filter`, by key; deleted keys left out.
bool readEntries(kvStore* bucket, const std::string& filter, std::map<std::string, Json>& entries, std::string& error)
{
    kvWatchOptions options;
    kvWatchOptions_Init(&options);
    // Deleted keys are skipped, so removed registers do not show.
    options.IgnoreDeletes = true;
    kvWatcher* rawWatcher = nullptr;
    const natsStatus watching = kvStore_Watch(&rawWatcher, bucket, filter.c_str(), &options);
    KvWatcherPtr watcher(rawWatcher);
    if (watching != NATS_OK) {
        error = "cannot read the bucket: " + natsProblem(watching);
        return false;
    }
    for (;;) {
        kvEntry* rawEntry = nullptr;
        // Each entry must arrive within 5000 ms, or the read fails with the timeout as its
        // problem.
        const natsStatus next = kvWatcher_Next(&rawEntry, watcher.get(), 5000);
        KvEntryPtr entry(rawEntry);
        if (next != NATS_OK) {
            error = "cannot read the bucket: " + natsProblem(next);
            return false;
        }
        if (!entry)  // the watcher's mark: every entry there was has been delivered
            return true;
        const char* value = static_cast<const char*>(kvEntry_Value(entry.get()));
        // Malformed JSON is kept as a discarded value rather than dropped, so the register still
        // lists, with the "unreadable entry" alert.
        entries[kvEntry_Key(entry.get())] = Json::parse(value, value + kvEntry_ValueLen(entry.get()), nullptr, false);
    }
}

}  // namespace

bool listRegisters(jsCtx* jetStream, const RegistersRequest& request, std::ostream& out, std::string& error)
{
    kvStore* rawBucket = nullptr;
    const natsStatus found = js_KeyValue(&rawBucket, jetStream, kRegistersBucket);
    KeyValuePtr bucket(rawBucket);
    if (found != NATS_OK) {
        error = std::string("cannot open the bucket ") + kRegistersBucket + " (has setup been run?): "
              + natsProblem(found);
        return false;
    }
    std::map<std::string, Json> entries;
    // An empty shop watches every key; otherwise "shop.*" matches that shop's keys one token deep.
    if (!readEntries(bucket.get(), request.shop.empty() ? ">" : request.shop + ".*", entries, error))
        return false;

    const std::int64_t now = nowMs();
    std::ostringstream table;
    const auto row = [&table](const std::vector<std::string>& cells) {
        // There are seven widths for eight cells, so the last cell, ALERTS, gets width 0 and is
        // not padded.
        const int widths[] = {16, 16, 8, 9, 12, 18, 10};
        for (std::size_t i = 0; i < cells.size(); ++i)
            table << std::left << std::setw(i < std::size(widths) ? widths[i] : 0) << cells[i] << ' ';
        table << '\n';
    };
    // The header row goes into the table, which JSON mode never prints.
    row({"SHOP", "REGISTER", "ANSWERS", "CONTACT", "SHIFT", "UNSENT", "DRIVE END", "ALERTS"});
    for (auto& [key, entry] : entries) {
        const std::vector<std::string> alerts = alertsOf(entry, now, request.healthEvery);
        if (request.alertsOnly && alerts.empty())
            continue;
        if (request.json) {
            // A non-object entry is replaced by its key alone, so each JSON line stays an object
            // that carries its alerts.
            Json line = entry.is_object() ? entry : Json{{"key", key}};
            line["alerts"] = alerts;
            out << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
            continue;
        }
        // A non-object entry formats as an empty object, so every cell but the alerts shows "-".
        const Json& e = entry.is_object() ? entry : Json::object();
        row({text(e, member::kShop), text(e, member::kRegister), text(e, member::kAnswers),
             agoOf(e, member::kLastContactMs, now), shiftOf(e, now), unsentOf(e, now), driveEndOf(e, now),
             joined(alerts)});
    }
    if (!request.json)
        out << table.str();
    return true;
}

}  // namespace korvex3_fleet
