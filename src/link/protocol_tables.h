#pragma once
// The device protocol's vocabulary in one JSON value, for programs that decode its frames on
// their own (the Wireshark dissector is generated from it): each tag with its type code, each
// command code with the name the tool and traces use, each response and extended code in words,
// and the upper halves of the code pages its texts travel in.

#include "tlv/json.h"

namespace korvex {

// {"tags": [{"tag", "name", "type", "date"}], "commands": [{"code", "name"}],
//  "responses": [{"response", "words"}], "extended": [{"extended", "words"}], "code_pages":
// {"CP1251": [...], "CP866": [...]}}. "date" marks a four-byte number that holds a moment
// (seconds since 1970, UTC); a code page lists the texts of bytes 0x80 to 0xFF. Texts go to
// and from the register in CP1251; the fiscal drive's own tags (1000 and up) in CP866.
Json protocolTables();

}  // namespace korvex
