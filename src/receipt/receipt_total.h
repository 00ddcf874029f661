#pragma once
// The total the register books for a checked receipt, as its fiscal drive records it: each
// item's price times quantity (both in 1/10000) rounded to whole kopecks, less its discount,
// rounded again. Used to recognise the receipt's own document on the fiscal drive.

#include <cstdint>
#include <optional>
#include <vector>

#include "tlv/json.h"

namespace korvex::receipt {

// Nothing when a discount exceeds its item's sum or the total leaves 64 bits.
std::optional<std::uint64_t> receiptTotal(const std::vector<Json>& items);

}  // namespace korvex::receipt
