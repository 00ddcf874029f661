/*
 * Turns a register's health entry into alerts by checking it against fixed rules, each pairing a
 * fixed rule name with a reason carrying the entry's own figures. alertsWithReasons reads the
 * entry's millisecond times and booleans through helpers that treat missing or wrongly typed
 * members as absent, then compares them with nowMs. alertsOf keeps only the names, and stateOf
 * ranks a list by the Severity order.
 */
#include "alerts.h"

#include <algorithm>
#include <optional>

#include "contract.h"

namespace korvex3_fleet {

namespace {

using Millis = std::chrono::milliseconds;

// Absent unless the member exists and holds a JSON integer, so a float or string time counts as
// missing.
std::optional<std::int64_t> millisOf(const nlohmann::json& entry, const char* name)
{
    const auto found = entry.find(name);
    if (found == entry.end() || !found->is_number_integer())
        return std::nullopt;
    return found->get<std::int64_t>();
}

// False when the time is absent, so a missing member never trips an age rule; the age must be
// strictly exceeded.
bool olderThan(const std::optional<std::int64_t>& at, std::int64_t nowMs, Millis age)
{
    return at && nowMs - *at > age.count();
}

std::string plural(std::int64_t count, const char* unit)
{
    return std::to_string(count) + " " + unit + (count == 1 ? "" : "s");
}

// The largest whole unit: "40 seconds", "12 minutes", "2 hours", "5 days".
std::string spanInWords(std::int64_t millis)
{
    // Negative spans clamp to zero, and each unit holds until two of the next: 119999 ms gives
    // "119 seconds", 150000 ms gives "2 minutes", 7199 s gives "119 minutes".
    const std::int64_t seconds = std::max<std::int64_t>(millis, 0) / 1000;
    if (seconds < 120)
        return plural(seconds, "second");
    if (seconds < 2 * 3600)
        return plural(seconds / 60, "minute");
    if (seconds < 2 * 86400)
        return plural(seconds / 3600, "hour");
    return plural(seconds / 86400, "day");
}

// Hours and minutes, as a shift's length is read against its 24 hours: "23 h 40 min".
std::string hoursAndMinutes(std::int64_t millis)
{
    // 85,200,000 ms is 1420 minutes, printed "23 h 40 min"; hours are never folded into days.
    const std::int64_t minutes = std::max<std::int64_t>(millis, 0) / 60000;
    return std::to_string(minutes / 60) + " h " + std::to_string(minutes % 60) + " min";
}

}  // namespace

std::vector<Alert> alertsWithReasons(const nlohmann::json& entry, std::int64_t nowMs, std::chrono::seconds healthEvery)
{
    std::vector<Alert> alerts;
    // A non-object entry gets this one alert and no other rule is tried, so its state is "alert".
    if (!entry.is_object())
        return {{Severity::kAlert, "unreadable entry", "unreadable entry"}};
    // Absent when the member is missing or not a boolean, so comparing with true or false matches
    // only a real value; a missing kAnswers raises nothing.
    const auto flag = [&entry](const char* name) {
        const auto found = entry.find(name);
        return found != entry.end() && found->is_boolean() ? std::optional<bool>(found->get<bool>()) : std::nullopt;
    };
    const auto shiftOpened = millisOf(entry, member::kShiftOpenedMs);
    if (flag(member::kShiftOpen) == true && olderThan(shiftOpened, nowMs, kShiftAlertAge))
        alerts.push_back({Severity::kAlert, "shift open over 23 h", "shift open " + hoursAndMinutes(nowMs - *shiftOpened)});
    const auto unsentOldest = millisOf(entry, member::kUnsentOldestMs);
    if (olderThan(unsentOldest, nowMs, kUnsentAlertAge))
        alerts.push_back({Severity::kAlert, "unsent documents over 3 days old",
                          "oldest unsent document " + spanInWords(nowMs - *unsentOldest) + " old"});
    const auto driveEnd = millisOf(entry, member::kFdValidUntilMs);
    // Also true once the end has passed and the difference is negative, which the reason words as
    // "ended ... ago"; an end equal to now reads "ended 0 seconds ago".
    if (driveEnd && *driveEnd - nowMs < Millis(kDriveEndAlert).count())
        alerts.push_back({Severity::kWarning, "fiscal drive ends within 30 days",
                          *driveEnd > nowMs ? "fiscal drive ends in " + spanInWords(*driveEnd - nowMs)
                                            : "fiscal drive ended " + spanInWords(nowMs - *driveEnd) + " ago"});
    if (flag(member::kAnswers) == false)
        alerts.push_back({Severity::kAlert, "does not answer", "the register does not answer"});
    const auto lastContact = millisOf(entry, member::kLastContactMs);
    // Unlike the other times, a missing contact time is itself a silent alert.
    if (!lastContact)
        alerts.push_back({Severity::kSilent, "no contact for 10 minutes", "no contact reported"});
    else if (olderThan(lastContact, nowMs, kNoContactAlert))
        alerts.push_back({Severity::kSilent, "no contact for 10 minutes",
                          "no contact for " + spanInWords(nowMs - *lastContact)});
    const auto updated = millisOf(entry, member::kUpdatedMs);
    // healthEvery converts to milliseconds for olderThan: at 60 s the limit is kStaleIntervals
    // times 60,000 ms.
    if (!updated || olderThan(updated, nowMs, kStaleIntervals * healthEvery))
        alerts.push_back({Severity::kSilent, kStaleAlert,
                          updated ? "no health report from its shop for " + spanInWords(nowMs - *updated)
                                  : "no health report time"});
    return alerts;
}

std::vector<std::string> alertsOf(const nlohmann::json& entry, std::int64_t nowMs, std::chrono::seconds healthEvery)
{
    std::vector<std::string> rules;
    for (const Alert& alert : alertsWithReasons(entry, nowMs, healthEvery))
        rules.push_back(alert.rule);
    return rules;
}

const char* stateOf(const std::vector<Alert>& alerts)
{
    if (alerts.empty())
        return "fine";
    // Severity is ordered kWarning < kAlert < kSilent, so a list holding a warning and a silent
    // alert reports "silent".
    const Severity worst =
        std::max_element(alerts.begin(), alerts.end(), [](const Alert& a, const Alert& b) {
            return a.severity < b.severity;
        })->severity;
    switch (worst) {
    case Severity::kWarning: return "warning";
    case Severity::kAlert: return "alert";
    case Severity::kSilent: break;
    }
    return "silent";
}

}  // namespace korvex3_fleet
