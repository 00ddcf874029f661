/*
 * Derives the 64-bit pattern a numeric item carries from a JSON value.
 */
#include "tlv/item_writers.h"

namespace korvex::items {

bool integerBits(const Json& value, std::uint64_t& bits)
{
    switch (value.type()) {
    case Json::value_t::boolean:
        bits = value.get<bool>() ? 1 : 0;
        return true;
    case Json::value_t::number_integer:
        // Negative integers wrap: -1 becomes all ones.
        bits = static_cast<std::uint64_t>(value.get<std::int64_t>());
        return true;
    case Json::value_t::number_unsigned:
        bits = value.get<std::uint64_t>();
        return true;
    case Json::value_t::number_float:
        return floatBits(value.get<double>(), bits);
    default:
        return false;
    }
}

bool floatBits(double value, std::uint64_t& bits)
{
    constexpr double kLowest = -9223372036854775808.0;  // -2^63
    // 2^64 itself is excluded because it does not fit in 64 bits.
    constexpr double kPastMax = 18446744073709551616.0;  // 2^64
    // The negated test also refuses NaN, since every comparison with NaN is false.
    if (!(value >= kLowest && value < kPastMax))
        return false;
    // Negative floats pass through int64 so they truncate toward zero and then wrap: -1.7 becomes
    // -1, then all ones.
    bits = value < 0 ? static_cast<std::uint64_t>(static_cast<std::int64_t>(value)) : static_cast<std::uint64_t>(value);
    return true;
}

}  // namespace korvex::items
