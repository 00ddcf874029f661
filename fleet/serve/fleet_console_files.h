#pragma once
// The head office console's files, built into korvex3-fleet from fleet/console/ (with the
// request and token helpers of korvex3d's console, which it shares).

#include "console_files.h"

namespace korvex3d {

const std::vector<ConsoleFile>& fleetConsoleFiles();

}  // namespace korvex3d
