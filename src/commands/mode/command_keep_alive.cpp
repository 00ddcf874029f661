/*
 * Builds the keep-alive request with the options from withoutTaskItem() and a single optional
 * timeout member. No key is required, so any non-null input passes.
 */
#include "commands/mode/command_keep_alive.h"

#include "commands/builder_options.h"
#include "link/command_table.h"
#include "tlv/tags.h"

namespace tag = korvex::tag;

namespace {
constexpr quint16 kKeepAliveCode = korvex::codeOf("CommandKeepAlive");
}  // namespace

int CommandKeepAlive::prepare()
{
    return korvex::buildRequest(
        *this, "keep alive begin", korvex::withoutTaskItem(), kKeepAliveCode,
        [&](korvex::RequestBuilder& request) {
            request.member(tag::timeout);
        });
}
