/*
 * Prepares the close-archive request by handing the command to the shared operator request, with
 * the parsed input logged.
 */
#include "commands/service/command_close_archive.h"

#include "commands/builder_options.h"
#include "commands/operator_request.h"
#include "link/command_table.h"

namespace {
constexpr quint16 kCloseArchiveCode = korvex::codeOf("CommandCloseArchive");
}  // namespace

int CommandCloseArchive::prepare()
{
    return korvex::prepareOperatorRequest(*this, "close archive begin", kCloseArchiveCode, korvex::parsedInputLogged());
}
