/*
 * Builds the request shared by add-text and add-footer: a nonzero text_type number, then the
 * required text in CP1251.
 */
#include "commands/text/text_line_request.h"

#include "commands/builder_options.h"
#include "tlv/tags.h"

namespace tag = korvex::tag;

namespace korvex {

namespace {
}  // namespace

int prepareTextLineRequest(Command& command, const char* beginText, quint16 code)
{
    return buildRequest(command, beginText, rawInputLogged(), code, [&](RequestBuilder& b) {
        const int textType = b.number(tag::text_type);
        // A missing and a zero text_type both read as 0, so either is refused with its key.
        b.require(textType != 0, tag::text_type);
        // The number is written even when refused; finish then returns -8 instead of framing.
        b.writeNumber(tag::text_type, textType);
        b.require(b.member(tag::text, Encoding::Cp1251), tag::text);
    });
}

}  // namespace korvex
