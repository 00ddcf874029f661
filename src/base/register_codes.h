#pragma once
// The register's own answer codes (`response`, and `extended` where it adds something) in words
// for people, with what to do where there is something to do. The only table of them: the
// simulator answers with the same codes.

#include <cstdint>

namespace korvex {

// A static text; "unknown response code" for a code the register is not known to send.
const char* describeResponse(std::uint32_t response, std::uint32_t extended);

}  // namespace korvex
