#pragma once
// One frame of a trace in words, for `korvex3 trace show`, from the frame as the library reads
// it back (korvex3_read_trace): each item of its payload as "key: value" (nested blocks
// indented, dates also as dates) and, for a reply, the result in words.

#include <ostream>

#include <nlohmann/json.hpp>

namespace korvex3_cli {

// Writes the lines below a frame's heading: the result of a reply, then the payload's items.
// A frame that is not intact is said to be so, with its bytes in hex.
void describeFrame(std::ostream& out, const nlohmann::json& frame);

}  // namespace korvex3_cli
