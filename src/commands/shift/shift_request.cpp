/*
 * Builds the request shared by the shift commands: operator fields, then force_print,
 * forbid_print, opt_attr in CP1251 and Base64-decoded opt_data, in that wire order.
 */
#include "commands/shift/shift_request.h"

#include "commands/member_fields.h"
#include "commands/operator_fields.h"
#include "tlv/tags.h"

namespace tag = korvex::tag;

namespace korvex {

namespace {
}  // namespace

int prepareShiftRequest(Command& command, const char* beginText, quint16 code,
                        std::initializer_list<quint16> keysWhenNoOperator)
{
    return buildRequest(command, beginText, code, [&](RequestBuilder& b) {
        writeOperator(b, keysWhenNoOperator, InnAlone::DoesNotIdentify);
        writeMembers(b, {{tag::force_print},
                         {tag::forbid_print},
                         {tag::opt_attr, Encoding::Cp1251}});
        // opt_data is written only when its decoded text is not empty.
        b.base64(tag::opt_data);
    });
}

}  // namespace korvex
