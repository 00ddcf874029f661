/*
 * Prepares the print-document request with the parsed input logged; its one field is fd_number.
 */
#include "commands/text/command_print_doc.h"

#include "commands/builder_options.h"
#include "link/command_table.h"
#include "tlv/tags.h"

namespace tag = korvex::tag;

namespace {
constexpr quint16 kPrintDocCode = korvex::codeOf("CommandPrintDoc");
}  // namespace

int CommandPrintDoc::prepare()
{
    return korvex::buildRequest(
        *this, "print document begin", korvex::parsedInputLogged(), kPrintDocCode,
        [&](korvex::RequestBuilder& b) {
            // fd_number is optional here: when it is absent the request is framed without it.
            b.member(tag::fd_number);
        });
}
