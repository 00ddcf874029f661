/*
 * Prepares the add-footer request through the shared text-line request; only the code and debug
 * text differ from add-text.
 */
#include "commands/text/command_add_footer.h"

#include "commands/text/text_line_request.h"
#include "link/command_table.h"

namespace {
constexpr quint16 kAddFooterCode = korvex::codeOf("CommandAddFooter");
}  // namespace

int CommandAddFooter::prepare() { return korvex::prepareTextLineRequest(*this, "add footer begin", kAddFooterCode); }
