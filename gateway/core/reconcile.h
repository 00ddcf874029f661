#pragma once
// korvex3d --reconcile: each register's fiscal drive against the journal, printed for an
// operator, without serving anything; with --accept, the registers' current documents recorded
// as known so that their receipts run again.

#include <ostream>

#include "settings.h"

namespace korvex3d {

// The exit status: 0 when no register holds receipts the journal does not know (or they were
// accepted), 1 otherwise or when a register or the journal could not be read.
int reconcile(const Settings& settings, std::ostream& out);

}  // namespace korvex3d
