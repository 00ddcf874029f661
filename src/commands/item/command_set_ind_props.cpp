/*
 * Builds the request that sets an industry attribute: an authority number that must fall in range,
 * followed by the document's date, number and value.
 */
#include "commands/item/command_set_ind_props.h"

#include "commands/builder_options.h"
#include "commands/member_fields.h"
#include "link/command_table.h"
#include "tlv/tags.h"

namespace tag = korvex::tag;

using korvex::Encoding;

namespace {
constexpr quint16 kSetIndPropsCode = korvex::codeOf("CommandSetIndProps");
// The authorities that issue industry attributes are numbered 1 to 72.
constexpr int kFirstFoiv = 1, kLastFoiv = 72;
}  // namespace

int CommandSetIndProps::prepare()
{
    return korvex::buildRequest(
        *this, "set industry props begin", korvex::parsedInputLogged(), kSetIndPropsCode,
        [&](korvex::RequestBuilder& b) {
            const int foiv = b.number(tag::foiv_ident);
            // A missing or non-integer foiv_ident reads as 0 and fails the range check; 73 also
            // fails, while 72 passes. The number is written either way, since finish() discards
            // the payload once a key is rejected.
            b.require(foiv >= kFirstFoiv && foiv <= kLastFoiv, tag::foiv_ident);
            b.writeNumber(tag::foiv_ident, foiv);
            korvex::writeMembers(b, {{tag::ind_prop_docdate},
                                     {tag::ind_prop_docnumber, Encoding::Cp1251},
                                     {tag::ind_prop_value, Encoding::Cp1251}});
        });
}
