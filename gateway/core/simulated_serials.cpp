/*
 * Hashes the shop name with FNV-1a and appends the index, so a register's serial and its fiscal
 * drive's serial share one text.
 */
#include "simulated_serials.h"

#include <cstdint>
#include <cstdio>

namespace korvex3d {

SimulatedSerials simulatedSerials(const std::string& shop, int index)
{
    // FNV-1a: stable across builds and machines, unlike std::hash.
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : shop)
        hash = (hash ^ c) * 1099511628211ull;
    char text[40];
    // Sixteen hex digits, then the index padded to two, e.g. index 3 ends in "03".
    std::snprintf(text, sizeof text, "%016llX%02d", static_cast<unsigned long long>(hash), index);
    return {std::string("R") + text, std::string("FD") + text};
}

}  // namespace korvex3d
