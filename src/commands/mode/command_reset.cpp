/*
 * Prepares the reset command as a payload-free frame, cached per thread by code and serial.
 */
#include "commands/mode/command_reset.h"

#include "commands/request_builder.h"
#include "link/command_table.h"

namespace {
constexpr quint16 kResetCode = korvex::codeOf("CommandReset");
}  // namespace

int CommandReset::prepare() { return korvex::prepareEmpty(*this, kResetCode); }
