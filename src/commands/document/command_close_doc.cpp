#include "commands/document/command_close_doc.h"

#include "commands/builder_options.h"
#include "commands/member_fields.h"
#include "tlv/tags.h"

namespace tag = korvex::tag;

int CommandCloseDoc::prepare()
{
    korvex::RequestBuilder b(*this, "close document begin", korvex::parsedInputLogged());
    if (b.isNull())
        return b.nullResult();

    korvex::writeMembers(b, {{tag::cash},
                             {tag::credit},
                             {tag::postpay},
                             {tag::prepay},
                             {tag::otherpay},
                             {tag::forbid_print}});
    return b.finish(209);
}
