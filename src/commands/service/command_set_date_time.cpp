#include "commands/service/command_set_date_time.h"

#include "commands/builder_options.h"
#include "tlv/tags.h"

namespace tag = korvex::tag;

int CommandSetDateTime::prepare()
{
    return korvex::buildRequest(
        *this, "set date/time begin", korvex::withoutTaskItem(korvex::parsedInputLogged()), 18,
        [&](korvex::RequestBuilder& b) {
            b.member(tag::date_time);
        });
}
