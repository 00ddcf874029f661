#include "commands/document/command_close_doc.h"

#include "commands/builder_options.h"
#include "commands/member_fields.h"
#include "tlv/tags.h"

namespace tag = korvex::tag;

int CommandCloseDoc::prepare()
{
    return korvex::buildRequest(
        *this, "close document begin", korvex::parsedInputLogged(), 209,
        [&](korvex::RequestBuilder& b) {
            korvex::writeMembers(b, {{tag::cash},
                                     {tag::credit},
                                     {tag::postpay},
                                     {tag::prepay},
                                     {tag::otherpay},
                                     {tag::forbid_print}});
        });
}
