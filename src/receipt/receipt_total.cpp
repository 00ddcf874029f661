#include "receipt/receipt_total.h"

#include <limits>

namespace korvex::receipt {

namespace {

// Price times quantity needs more than 64 bits before it is divided.
__extension__ typedef unsigned __int128 Wide;

constexpr Wide kUnit = 10000;  // price and quantity are in 1/10000
constexpr Wide kKopeck = 100;  // register units in a kopeck

Wide toKopecks(Wide amount) { return (amount + kKopeck / 2) / kKopeck * kKopeck; }

Wide member(const Json& item, const char* key)
{
    const auto found = item.find(key);
    return found != item.end() && found->is_number_unsigned() ? found->get<std::uint64_t>() : 0;
}

}  // namespace

std::optional<std::uint64_t> receiptTotal(const std::vector<Json>& items)
{
    Wide total = 0;
    for (const Json& item : items) {
        const Wide sum = toKopecks(member(item, "price") * member(item, "quant") / kUnit);
        const Wide discount = member(item, "item_disc_abs");
        if (discount > sum)
            return std::nullopt;
        total += toKopecks(sum - discount);
        if (total > std::numeric_limits<std::uint64_t>::max())
            return std::nullopt;
    }
    return std::uint64_t(total);
}

}  // namespace korvex::receipt
