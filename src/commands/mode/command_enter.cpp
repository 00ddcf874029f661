/*
 * Prepares the enter command as a payload-free frame, cached per thread by code and serial.
 */
#include "commands/mode/command_enter.h"

#include "commands/request_builder.h"
#include "link/command_table.h"

namespace {
constexpr quint16 kEnterCode = korvex::codeOf("CommandEnter");
}  // namespace

int CommandEnter::prepare() { return korvex::prepareEmpty(*this, kEnterCode); }
