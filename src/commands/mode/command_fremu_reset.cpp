/*
 * Prepares the emulator reset as a payload-free frame, cached per thread by code and serial, after
 * logging its begin text.
 */
#include "commands/mode/command_fremu_reset.h"

#include "commands/request_builder.h"
#include "link/command_table.h"

namespace {
constexpr quint16 kFremuResetCode = korvex::codeOf("CommandFremuReset");
}  // namespace

int CommandFremuReset::prepare() { return korvex::prepareEmpty(*this, kFremuResetCode, "fremu reset begin"); }
