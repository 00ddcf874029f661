#include "commands/mode/command_exit.h"

#include "commands/request_builder.h"
#include "link/command_table.h"

namespace {
constexpr quint16 kCode = korvex::codeOf("CommandExit");
}  // namespace

int CommandExit::prepare() { return korvex::prepareEmpty(*this, kCode); }
