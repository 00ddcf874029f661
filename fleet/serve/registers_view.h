#pragma once
// The health bucket kept in memory, as the watch delivers it, and the console's questions about
// it: counts by state, the registers grouped by shop under a filter, one page at a time, and one
// register. The server aggregates so that a page for a chain of 10,000 registers stays small.

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace korvex3_fleet {

struct RegisterFilter {
    bool alertsOnly = false;  // any state but fine
    std::string shop;         // exactly this shop
    std::string serial;       // exactly this register serial or fiscal drive serial
    std::string text;         // anywhere in the ids, serials, firmware or reasons, any case
    std::size_t page = 1;     // from 1
    std::size_t perPage = 50;
};

inline constexpr std::size_t kMaxPerPage = 500;

class RegistersView {
public:
    explicit RegistersView(std::chrono::seconds healthEvery) : healthEvery_(healthEvery) {}

    // A put under `key` ("<shop>.<register>"); a value that is not JSON is kept as unreadable.
    void put(const std::string& key, std::string_view value);
    void remove(const std::string& key);
    void clear();

    // {"total", "shops", "states": {fine, warning, alert, silent}, "rules": [{rule, severity, registers}]}
    nlohmann::json summary(std::int64_t nowMs) const;
    // {"total", "page", "pages", "per_page", "shops": [{"shop", "registers": [...]}]}
    nlohmann::json list(const RegisterFilter& filter, std::int64_t nowMs) const;
    // The entry with "state" and "reasons", or nothing for a key the bucket lacks.
    std::optional<nlohmann::json> one(const std::string& shop, const std::string& register_, std::int64_t nowMs) const;

private:
    nlohmann::json rowOf(const std::string& key, const nlohmann::json& entry, std::int64_t nowMs) const;

    std::chrono::seconds healthEvery_;
    mutable std::mutex lock_;
    std::map<std::string, nlohmann::json> entries_;  // by key, so each shop's registers are together
};

}  // namespace korvex3_fleet
