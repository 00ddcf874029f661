#pragma once
// The serials of korvex3d's own simulated registers in a shop of a fleet: head office tells
// registers and receipts apart by them, so each register of each shop needs its own.

#include <string>

namespace korvex3d {

struct SimulatedSerials {
    std::string serial;    // the register's
    std::string fdSerial;  // its fiscal drive's
};

// Distinct for every (shop, index), the same at every start: the state file keeps them.
SimulatedSerials simulatedSerials(const std::string& shop, int index);

}  // namespace korvex3d
