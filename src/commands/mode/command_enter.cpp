#include "commands/mode/command_enter.h"

#include "commands/request_builder.h"
#include "link/command_table.h"

namespace {
constexpr quint16 kCode = korvex::codeOf("CommandEnter");
}  // namespace

int CommandEnter::prepare() { return korvex::prepareEmpty(*this, kCode); }
