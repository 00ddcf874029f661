/*
 * Holds the health bucket's entries as parsed JSON in a sorted map under one lock, fed by put,
 * remove and clear from the watch thread. Each answer derives its rows on demand. rowOf takes the
 * shop and register from the key, runs the alert rules at the given time, and adds the state and
 * reasons. summary counts states and rules over all entries, list filters, pages and groups rows
 * by shop, and one returns a single row. Nothing derived is stored, so staleness follows the clock
 * passed to each call.
 */
#include "registers_view.h"

#include <algorithm>

#include "alerts.h"
#include "contract.h"

namespace korvex3_fleet {

namespace {

using Json = nlohmann::json;

const char* const kStates[] = {"fine", "warning", "alert", "silent"};

// Any severity other than warning or alert is named silent.
const char* severityName(Severity severity)
{
    switch (severity) {
    case Severity::kWarning: return "warning";
    case Severity::kAlert: return "alert";
    case Severity::kSilent: break;
    }
    return "silent";
}

std::string lowerCase(std::string text)
{
    // Each character passes through unsigned char because tolower on a negative char is undefined.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string textOf(const Json& row, const char* name)
{
    const auto found = row.find(name);
    return found != row.end() && found->is_string() ? found->get<std::string>() : std::string();
}

bool matches(const RegisterFilter& filter, const Json& row)
{
    // The state and reasons come from the row rowOf built, so filtering sees the alerts as of this
    // call.
    if (filter.alertsOnly && row["state"] == "fine")
        return false;
    if (!filter.shop.empty() && textOf(row, member::kShop) != filter.shop)
        return false;
    // A serial filter matches either the register's serial or its fiscal drive serial.
    if (!filter.serial.empty() && textOf(row, member::kSerial) != filter.serial
        && textOf(row, member::kFdSerial) != filter.serial)
        return false;
    if (filter.text.empty())
        return true;
    // Fields are joined with newlines, so a search term cannot match across the end of one field
    // and the start of the next.
    std::string haystack;
    for (const char* name : {member::kShop, member::kRegister, member::kSerial, member::kFdSerial, member::kFirmware})
        haystack += textOf(row, name) + "\n";
    for (const Json& reason : row["reasons"])
        haystack += reason.get<std::string>() + "\n";
    // Both sides are lowercased, so "ABC" finds "abc".
    return lowerCase(haystack).find(lowerCase(filter.text)) != std::string::npos;
}

}  // namespace

void RegistersView::put(const std::string& key, std::string_view value)
{
    // Parsing without exceptions stores a discarded value for bad JSON, which rowOf treats as an
    // empty object.
    Json entry = Json::parse(value.begin(), value.end(), nullptr, false);
    std::lock_guard<std::mutex> guard(lock_);
    entries_[key] = std::move(entry);
}

void RegistersView::remove(const std::string& key)
{
    std::lock_guard<std::mutex> guard(lock_);
    entries_.erase(key);
}

void RegistersView::clear()
{
    std::lock_guard<std::mutex> guard(lock_);
    entries_.clear();
}

// The key names the shop and register whatever the value says: it is what the shop's user may write.
Json RegistersView::rowOf(const std::string& key, const Json& entry, std::int64_t nowMs) const
{
    // The members from the value come first and are then overwritten, so key "s1.r2" always yields
    // shop "s1" and register "r2"; a key without a dot gives an empty register.
    Json row = entry.is_object() ? entry : Json::object();
    const std::size_t dot = key.find('.');
    row[member::kShop] = key.substr(0, dot);
    row[member::kRegister] = dot == std::string::npos ? std::string() : key.substr(dot + 1);
    // The alert rules get the raw entry, not the row, together with the time of this call.
    const std::vector<Alert> alerts = alertsWithReasons(entry, nowMs, healthEvery_);
    row["state"] = stateOf(alerts);
    Json reasons = Json::array();
    for (const Alert& alert : alerts)
        reasons.push_back(alert.reason);
    row["reasons"] = std::move(reasons);
    return row;
}

Json RegistersView::summary(std::int64_t nowMs) const
{
    Json states = Json::object();
    for (const char* state : kStates)
        states[state] = 0;
    std::map<std::string, std::pair<Severity, int>> rules;
    std::size_t shops = 0;
    std::string lastShop;
    std::lock_guard<std::mutex> guard(lock_);
    for (const auto& [key, entry] : entries_) {
        // The map keeps keys sorted, and all keys that begin with one shop and a dot sort
        // together, so counting the places where the shop changes counts distinct shops.
        const std::string shop = key.substr(0, key.find('.'));
        if (shops == 0 || shop != lastShop)
            ++shops;
        lastShop = shop;
        const std::vector<Alert> alerts = alertsWithReasons(entry, nowMs, healthEvery_);
        states[stateOf(alerts)] = states[stateOf(alerts)].get<int>() + 1;
        for (const Alert& alert : alerts) {
            // A rule keeps the severity it had the first time it was seen, and counts each alert
            // of that rule.
            auto& counted = rules.try_emplace(alert.rule, alert.severity, 0).first->second;
            ++counted.second;
        }
    }
    Json ruleList = Json::array();
    for (const auto& [rule, counted] : rules)
        ruleList.push_back({{"rule", rule}, {"severity", severityName(counted.first)}, {"registers", counted.second}});
    return {{"total", entries_.size()}, {"shops", shops}, {"states", states}, {"rules", ruleList}, {"now_ms", nowMs}};
}

Json RegistersView::list(const RegisterFilter& filter, std::int64_t nowMs) const
{
    // A perPage of 0 becomes 1 and one above 500 becomes 500; page 0 is read as page 1.
    const std::size_t perPage = std::clamp<std::size_t>(filter.perPage, 1, kMaxPerPage);
    const std::size_t first = (std::max<std::size_t>(filter.page, 1) - 1) * perPage;
    std::size_t total = 0;
    Json shops = Json::array();
    std::lock_guard<std::mutex> guard(lock_);
    for (const auto& [key, entry] : entries_) {
        // The shop filter is tried on the key first, dot included so "s1" does not take "s10",
        // which spares running the alert rules for other shops.
        if (!filter.shop.empty() && key.compare(0, filter.shop.size() + 1, filter.shop + ".") != 0)
            continue;
        Json row = rowOf(key, entry, nowMs);
        if (!matches(filter, row))
            continue;
        // Every match counts toward the total, but only ranks first+1 to first+perPage are kept:
        // with page 2 and 50 per page, matches 51 to 100.
        if (total++ < first || total > first + perPage)
            continue;
        // Rows arrive in key order, so a new group starts only when the shop changes.
        if (shops.empty() || shops.back()["shop"] != row[member::kShop])
            shops.push_back({{"shop", row[member::kShop]}, {"registers", Json::array()}});
        shops.back()["registers"].push_back(std::move(row));
    }
    // "pages" rounds up: 101 matches at 50 per page make 3.
    return {{"total", total},
            {"page", std::max<std::size_t>(filter.page, 1)},
            {"pages", (total + perPage - 1) / perPage},
            {"per_page", perPage},
            {"shops", shops},
            {"now_ms", nowMs}};
}

std::optional<Json> RegistersView::one(const std::string& shop, const std::string& register_, std::int64_t nowMs) const
{
    // The key is built the same way as the bucket's, so one() finds what the watch put.
    const std::string key = healthKey(shop, register_);
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = entries_.find(key);
    if (found == entries_.end())
        return std::nullopt;
    return rowOf(key, found->second, nowMs);
}

}  // namespace korvex3_fleet
