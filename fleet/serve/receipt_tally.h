#pragma once
// Receipts per hour over the last day, for the chain and for each shop, counted as the receipts
// stream delivers them. Counts go into five-minute slots of a ring per shop, so memory grows with
// the number of shops only, never with the number of receipts.

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace korvex3_fleet {

class ReceiptTally {
public:
    // A receipt of `shop` stored by the hub at `atMs` (milliseconds since 1970).
    void add(const std::string& shop, std::int64_t atMs);

    // {"shop" (or null for the chain), "hours": [{"from_ms", "to_ms", "receipts"}] x 24, oldest
    // first, the last ending with the slot that holds `nowMs`; "total"}.
    nlohmann::json hourly(const std::string& shop, std::int64_t nowMs) const;

private:
    struct Slot {
        std::int64_t number = -1;  // slot since 1970; another number means the count is stale
        std::uint32_t receipts = 0;
    };
    using Ring = std::vector<Slot>;
    static void count(Ring& ring, std::int64_t slot);

    mutable std::mutex lock_;
    Ring chain_;
    std::unordered_map<std::string, Ring> shops_;
};

}  // namespace korvex3_fleet
