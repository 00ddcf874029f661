#pragma once
// `korvex3 trace show FILE`: a pcapng trace as a transcript, one heading per frame (time,
// handle, direction, addresses, command) and its fields below it.

#include <ostream>
#include <string>

namespace korvex3_cli {

// 0, or the usage status with the reason on `err` when the file cannot be read.
int showTrace(const std::string& path, std::ostream& out, std::ostream& err);

}  // namespace korvex3_cli
