/*
 * Counts receipts in five-minute slots held in rings of 288 slots, one ring for the chain and one
 * per shop, all under one lock. add() maps a time to its slot and bumps it. hourly() sums twelve
 * slots per hour for the 24 hours ending with the current slot, skipping slots whose stored number
 * shows they belong to an earlier lap of the ring.
 */
#include "receipt_tally.h"

namespace korvex3_fleet {

namespace {

constexpr std::int64_t kSlotMs = 5 * 60 * 1000;
constexpr std::int64_t kSlotsPerHour = 12;
constexpr std::int64_t kHours = 24;
constexpr std::int64_t kSlots = kSlotsPerHour * kHours;

}  // namespace

void ReceiptTally::count(Ring& ring, std::int64_t slot)
{
    // A ring gets its 288 slots only with its first receipt, so a shop never seen costs nothing.
    if (ring.empty())
        ring.resize(kSlots);
    // An index recurs every 24 hours; a stored number that differs means the count is from an
    // earlier lap, so it starts over at zero.
    Slot& at = ring[std::size_t(slot % kSlots)];
    if (at.number != slot)
        at = Slot{slot, 0};
    ++at.receipts;
}

void ReceiptTally::add(const std::string& shop, std::int64_t atMs)
{
    // A negative time would give a negative index, so it is not counted.
    if (atMs < 0)
        return;
    const std::int64_t slot = atMs / kSlotMs;
    std::lock_guard<std::mutex> guard(lock_);
    count(chain_, slot);
    count(shops_[shop], slot);
}

nlohmann::json ReceiptTally::hourly(const std::string& shop, std::int64_t nowMs) const
{
    const std::int64_t lastSlot = nowMs / kSlotMs;
    // With nowMs at 86,400,000, lastSlot is 288 and firstSlot 1, so the first hour covers slots 1
    // to 12, from 300,000 to 3,900,000 ms.
    const std::int64_t firstSlot = lastSlot - kSlots + 1;
    nlohmann::json hours = nlohmann::json::array();
    std::uint64_t total = 0;
    std::lock_guard<std::mutex> guard(lock_);
    const Ring* ring = &chain_;
    if (!shop.empty()) {
        const auto found = shops_.find(shop);
        // An unknown shop gets 24 hours of zero rather than an error.
        ring = found == shops_.end() ? nullptr : &found->second;
    }
    for (std::int64_t hour = 0; hour < kHours; ++hour) {
        const std::int64_t from = firstSlot + hour * kSlotsPerHour;
        std::uint64_t receipts = 0;
        for (std::int64_t slot = from; ring && !ring->empty() && slot < from + kSlotsPerHour; ++slot) {
            const Slot& at = (*ring)[std::size_t(slot % kSlots)];
            if (at.number == slot)
                receipts += at.receipts;
        }
        total += receipts;
        hours.push_back({{"from_ms", from * kSlotMs}, {"to_ms", (from + kSlotsPerHour) * kSlotMs}, {"receipts", receipts}});
    }
    return {{"shop", shop.empty() ? nlohmann::json() : nlohmann::json(shop)}, {"hours", hours}, {"total", total}};
}

}  // namespace korvex3_fleet
