/*
 * Builds the close-document request from the parsed input, which is logged. It writes the cash,
 * credit, postpay, prepay and other payment members and the print flag. They are written in this
 * fixed order.
 */
#include "commands/document/command_close_doc.h"

#include "commands/builder_options.h"
#include "commands/member_fields.h"
#include "link/command_table.h"
#include "tlv/tags.h"

namespace tag = korvex::tag;

namespace {
constexpr quint16 kCloseDocCode = korvex::codeOf("CommandCloseDoc");
}  // namespace

int CommandCloseDoc::prepare()
{
    return korvex::buildRequest(
        *this, "close document begin", korvex::parsedInputLogged(), kCloseDocCode,
        [&](korvex::RequestBuilder& b) {
            korvex::writeMembers(b, {{tag::cash},
                                     {tag::credit},
                                     {tag::postpay},
                                     {tag::prepay},
                                     {tag::otherpay},
                                     {tag::forbid_print}});
        });
}
