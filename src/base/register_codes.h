#pragma once
// The register's own answer codes (`response`, and `extended` where it adds something) in words
// for people, with what to do where there is something to do. The only table of them: the
// simulator answers with the same codes.

#include <cstdint>
#include <vector>

namespace korvex {

// A static text; "unknown response code" for a code the register is not known to send.
const char* describeResponse(std::uint32_t response, std::uint32_t extended);
// The `extended` code alone: "none" for 0, what 103 adds to "still running", else unknown.
const char* describeExtended(std::uint32_t extended);

struct ResponseWords {
    std::uint32_t response;
    const char* words;
};
// Every response code the register is known to send with its words, in ascending order (for
// the tables that list them all, as the Wireshark dissector's).
std::vector<ResponseWords> responseCodes();

}  // namespace korvex
