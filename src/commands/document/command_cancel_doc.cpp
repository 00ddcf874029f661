/*
 * Sends the cancel-document command with an empty request; the run's input is not used.
 */
#include "commands/document/command_cancel_doc.h"

#include "commands/builder_options.h"
#include "link/command_table.h"

namespace {
constexpr quint16 kCancelDocCode = korvex::codeOf("CommandCancelDoc");
}  // namespace

int CommandCancelDoc::prepare()
{
    korvex::RequestBuilder b(*this, nullptr, korvex::inputIgnored());
    return b.finish(kCancelDocCode);
}
