#pragma once
// The name of a command code as traces and transcripts show it: the tool's name for the
// command ("open-shift"), or for the steps no tool command runs alone the class's name in the
// same form ("begin-registration", "import-next").

#include <string>

#include <QtGlobal>

namespace korvex {

// "command 999" for a code the table lacks.
std::string commandName(quint16 code);

}  // namespace korvex
