#include "alerts.h"

#include <optional>

#include "contract.h"

namespace korvex3_fleet {

namespace {

using Millis = std::chrono::milliseconds;

std::optional<std::int64_t> millisOf(const nlohmann::json& entry, const char* name)
{
    const auto found = entry.find(name);
    if (found == entry.end() || !found->is_number_integer())
        return std::nullopt;
    return found->get<std::int64_t>();
}

bool olderThan(const std::optional<std::int64_t>& at, std::int64_t nowMs, Millis age)
{
    return at && nowMs - *at > age.count();
}

}  // namespace

std::vector<std::string> alertsOf(const nlohmann::json& entry, std::int64_t nowMs, std::chrono::seconds healthEvery)
{
    std::vector<std::string> alerts;
    if (!entry.is_object())
        return {"unreadable entry"};
    const auto shiftOpen = entry.find(member::kShiftOpen);
    if (shiftOpen != entry.end() && shiftOpen->is_boolean() && shiftOpen->get<bool>()
        && olderThan(millisOf(entry, member::kShiftOpenedMs), nowMs, kShiftAlertAge))
        alerts.push_back("shift open over 23 h");
    if (olderThan(millisOf(entry, member::kUnsentOldestMs), nowMs, kUnsentAlertAge))
        alerts.push_back("unsent documents over 3 days old");
    const auto driveEnd = millisOf(entry, member::kFdValidUntilMs);
    if (driveEnd && *driveEnd - nowMs < Millis(kDriveEndAlert).count())
        alerts.push_back("fiscal drive ends within 30 days");
    const auto lastContact = millisOf(entry, member::kLastContactMs);
    if (!lastContact || olderThan(lastContact, nowMs, kNoContactAlert))
        alerts.push_back("no contact for 10 minutes");
    const auto updated = millisOf(entry, member::kUpdatedMs);
    if (!updated || olderThan(updated, nowMs, kStaleIntervals * healthEvery))
        alerts.push_back(kStaleAlert);
    return alerts;
}

}  // namespace korvex3_fleet
