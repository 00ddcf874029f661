#include "commands/text/command_print.h"

#include "commands/request_builder.h"
#include "tlv/tags.h"

namespace tag = korvex::tag;

namespace {
}  // namespace

int CommandPrint::prepare()
{
    korvex::RequestBuilder b(*this, "print begin");
    if (b.isNull())
        return b.nullResult();

    // Unlike the text line, the text comes first and its type is optional.
    b.require(b.member(tag::text, korvex::Encoding::Cp1251), tag::text);
    b.member(tag::text_type);
    return b.finish(211);
}
