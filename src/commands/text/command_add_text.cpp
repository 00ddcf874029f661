/*
 * Prepares the add-text request through the shared text-line request; only the code and debug text
 * differ from add-footer.
 */
#include "commands/text/command_add_text.h"

#include "commands/text/text_line_request.h"
#include "link/command_table.h"

namespace {
constexpr quint16 kAddTextCode = korvex::codeOf("CommandAddText");
}  // namespace

int CommandAddText::prepare() { return korvex::prepareTextLineRequest(*this, "add text begin", kAddTextCode); }
