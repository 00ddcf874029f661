/*
 * Prepares the exit command as a payload-free frame, cached per thread by code and serial.
 */
#include "commands/mode/command_exit.h"

#include "commands/request_builder.h"
#include "link/command_table.h"

namespace {
constexpr quint16 kExitCode = korvex::codeOf("CommandExit");
}  // namespace

int CommandExit::prepare() { return korvex::prepareEmpty(*this, kExitCode); }
