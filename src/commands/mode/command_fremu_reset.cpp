#include "commands/mode/command_fremu_reset.h"

#include "commands/request_builder.h"
#include "link/command_table.h"

namespace {
constexpr quint16 kCode = korvex::codeOf("CommandFremuReset");
}  // namespace

int CommandFremuReset::prepare() { return korvex::prepareEmpty(*this, kCode, "fremu reset begin"); }
