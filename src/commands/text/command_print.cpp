#include "commands/text/command_print.h"

#include "commands/request_builder.h"
#include "link/command_table.h"
#include "tlv/tags.h"

namespace tag = korvex::tag;

namespace {
}  // namespace

namespace {
constexpr quint16 kPrintCode = korvex::codeOf("CommandPrint");
}  // namespace

int CommandPrint::prepare()
{
    return korvex::buildRequest(*this, "print begin", kPrintCode, [&](korvex::RequestBuilder& b) {
        // Unlike the text line, the text comes first and its type is optional.
        b.require(b.member(tag::text, korvex::Encoding::Cp1251), tag::text);
        b.member(tag::text_type);
    });
}
