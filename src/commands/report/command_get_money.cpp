/*
 * Requests the shift's cash total with an empty frame cached per thread. The reply is read through
 * one field table that serves both parse() and the direct envelope path.
 */
#include "commands/report/command_get_money.h"

#include "commands/reply_text.h"
#include "commands/request_builder.h"
#include "link/command_table.h"
#include "tlv/reply_fields.h"
#include "tlv/tags.h"

namespace tag = korvex::tag;

namespace {
constexpr quint16 kGetMoneyCode = korvex::codeOf("CommandGetMoney");

// Sharing this one table between parse() and process() keeps their two outputs the same, field for
// field.
constexpr korvex::ReplyField kMoneyFields[] = {{tag::shift_cash}};
}  // namespace

int CommandGetMoney::prepare()
{
    return korvex::prepareEmpty(*this, kGetMoneyCode, "get money begin");
}

int CommandGetMoney::process(bool& more) { return korvex::processFields<kMoneyFields>(*this, more); }

Json CommandGetMoney::parse(const QByteArray& body)
{
    return korvex::convertPayload(body, kMoneyFields);
}
