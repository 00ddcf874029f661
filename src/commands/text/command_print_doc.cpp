#include "commands/text/command_print_doc.h"

#include "commands/builder_options.h"
#include "tlv/tags.h"

namespace tag = korvex::tag;

int CommandPrintDoc::prepare()
{
    return korvex::buildRequest(
        *this, "print document begin", korvex::parsedInputLogged(), 220,
        [&](korvex::RequestBuilder& b) {
            b.member(tag::fd_number);
        });
}
