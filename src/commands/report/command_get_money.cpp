#include "commands/report/command_get_money.h"

#include "commands/request_builder.h"
#include "link/command_table.h"
#include "tlv/reply_fields.h"
#include "tlv/tags.h"

namespace tag = korvex::tag;

namespace {
constexpr quint16 kGetMoneyCode = korvex::codeOf("CommandGetMoney");
}  // namespace

int CommandGetMoney::prepare()
{
    return korvex::prepareEmpty(*this, kGetMoneyCode, "get money begin");
}

Json CommandGetMoney::parse(const QByteArray& body)
{
    return korvex::convertPayload(body, {{tag::shift_cash}});
}
