#include "commands/text/text_line_request.h"

#include "commands/builder_options.h"
#include "tlv/tags.h"

namespace tag = korvex::tag;

namespace korvex {

namespace {
}  // namespace

int prepareTextLineRequest(Command& command, const char* beginText, quint16 code)
{
    RequestBuilder b(command, beginText, rawInputLogged());
    if (b.isNull())
        return b.nullResult();

    const int textType = b.number(tag::text_type);
    b.require(textType != 0, tag::text_type);
    b.writeNumber(tag::text_type, textType);
    b.require(b.member(tag::text, Encoding::Cp1251), tag::text);
    return b.finish(code);
}

}  // namespace korvex
