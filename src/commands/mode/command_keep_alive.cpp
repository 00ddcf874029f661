#include "commands/mode/command_keep_alive.h"

#include "commands/builder_options.h"
#include "tlv/tags.h"

namespace tag = korvex::tag;

namespace {
constexpr quint16 kCode = 224;
}  // namespace

int CommandKeepAlive::prepare()
{
    korvex::RequestBuilder request(*this, "keep alive begin", korvex::withoutTaskItem());
    if (request.isNull())
        return request.nullResult();
    request.member(tag::timeout);
    return request.finish(kCode);
}
