/*
 * Prepares the set-date/time request with no task item; its only field is the date_time member,
 * written as given.
 */
#include "commands/service/command_set_date_time.h"

#include "commands/builder_options.h"
#include "link/command_table.h"
#include "tlv/tags.h"

namespace tag = korvex::tag;

namespace {
constexpr quint16 kSetDateTimeCode = korvex::codeOf("CommandSetDateTime");
}  // namespace

int CommandSetDateTime::prepare()
{
    return korvex::buildRequest(
        *this, "set date/time begin", korvex::withoutTaskItem(korvex::parsedInputLogged()), kSetDateTimeCode,
        [&](korvex::RequestBuilder& b) {
            // date_time is not required, so an absent one leaves the payload empty and the request
            // is still framed.
            b.member(tag::date_time);
        });
}
