#pragma once
// The alert rules on a register's health entry: a shift about to block sales, documents the
// fiscal data operator has waited for too long, a fiscal drive near its end, a register that
// does not answer or is out of touch, and an entry its shop stopped refreshing.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace korvex3_fleet {

// How bad an alert is, mildest first; a register's state is its worst alert's.
enum class Severity { kWarning, kAlert, kSilent };

struct Alert {
    Severity severity;
    std::string rule;    // the rule's fixed name, as `registers` lists it
    std::string reason;  // the same with this entry's figures: "shift open 23 h 40 min"
};

// Every rule the entry breaks; none for a healthy register. `nowMs` is milliseconds since 1970.
std::vector<Alert> alertsWithReasons(const nlohmann::json& entry, std::int64_t nowMs, std::chrono::seconds healthEvery);
// The rules' names alone.
std::vector<std::string> alertsOf(const nlohmann::json& entry, std::int64_t nowMs, std::chrono::seconds healthEvery);

// "fine", "warning", "alert" or "silent": the worst of `alerts`.
const char* stateOf(const std::vector<Alert>& alerts);

inline constexpr const char* kStaleAlert = "stale";

}  // namespace korvex3_fleet
