#pragma once
// The part of the register that outlives a restart (fiscal setup and drive, shift, goods,
// clock) as a JSON document, and back.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "sim/model/register_state.h"
#include "tlv/json.h"

namespace korvex::sim {

// The snapshot: everything kept but the fiscal documents, of which it names only the count.
Json keptState(const RegisterState& state);

// One fiscal document as a line of the journal, and back (false for a line that is not one).
std::string journalLine(const FiscalDocument& document);
bool journalDocument(const std::string& line, FiscalDocument& document);

// The first `count` documents of the journal, or false with the reason.
using JournalReader = std::function<bool(std::size_t count, std::vector<FiscalDocument>&, std::string& error)>;

// Replaces the kept parts of `state` from a snapshot (its documents from `journal`) or from a
// state of the first format (documents inline); false with `error` set when the document does
// not describe a register, whatever its shape (then `state` is unchanged).
bool restoreKeptState(const Json& document, const JournalReader& journal, RegisterState& state, std::string& error);

}  // namespace korvex::sim
