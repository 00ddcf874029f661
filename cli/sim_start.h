#pragma once
// The state the simulated register of --sim is brought to before the command runs: ready to
// sell (in the emulation mode with a shift open, as `korvex3d --sim` starts), unless the
// command needs the shift still closed or a document already open. Each step is a call of the
// library on the session's own connection, so its task ids and fiscal documents are real.

#include <optional>
#include <string>
#include <string_view>

#include "report.h"

namespace korvex3_cli {

// How many of the steps enter, open-shift, open-doc, add-item are run first.
enum class SimStart { Fresh = 0, ShiftClosed = 1, ReadyToSell = 2, DocumentOpen = 3, DocumentWithItem = 4 };

// The start a command of the tool (a subcommand, `receipt` or `demo`) needs.
SimStart simStartFor(std::string_view command);

// Runs the steps of `start` on `handle`, naming each on standard error; the failed step in
// words, or nullopt when the register is where the command needs it.
std::optional<std::string> prepareSimulated(Console& console, int handle, korvex3_u16 timeout, SimStart start);

}  // namespace korvex3_cli
