#pragma once
// korvex3-fleet, head office's tool: the command line read, the hub connected, one command run.

#include <iostream>
#include <string>
#include <vector>

namespace korvex3_fleet {

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;     // the hub refused or could not be reached
inline constexpr int kExitUsage = 2;      // the command line is not one
inline constexpr int kExitNoResult = 3;   // a job was queued but its result did not come in time

// The arguments after the program name.
int runFleetTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err, std::istream& in);

}  // namespace korvex3_fleet
