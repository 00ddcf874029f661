#pragma once
// The alert rules on a register's health entry: a shift about to block sales, documents the
// fiscal data operator has waited for too long, a fiscal drive near its end, a register out of
// touch, and an entry its shop stopped refreshing.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace korvex3_fleet {

// Each alert in words; none for a healthy register. `nowMs` is milliseconds since 1970.
std::vector<std::string> alertsOf(const nlohmann::json& entry, std::int64_t nowMs, std::chrono::seconds healthEvery);

inline constexpr const char* kStaleAlert = "stale";

}  // namespace korvex3_fleet
