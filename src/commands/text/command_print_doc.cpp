#include "commands/text/command_print_doc.h"

#include "commands/builder_options.h"
#include "tlv/tags.h"

namespace tag = korvex::tag;

int CommandPrintDoc::prepare()
{
    korvex::RequestBuilder b(*this, "print document begin", korvex::parsedInputLogged());
    if (b.isNull())
        return b.nullResult();

    b.member(tag::fd_number);
    return b.finish(220);
}
