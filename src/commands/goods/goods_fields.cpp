/*
 * Helpers for the goods commands: a logged dump of the input, error entries keyed by the
 * dictionary's tag name, and the writing of a nested block as one item.
 */
#include "commands/goods/goods_fields.h"

#include "base/log.h"
#include "tlv/tlv_dictionary.h"

namespace korvex::goods {

void logInput(const Json& input)
{
    // The replace handler puts U+FFFD in place of invalid UTF-8, so the dump does not throw on
    // such input.
    KORVEX_LOG("{}", input.dump(1, ' ', false, Json::error_handler_t::replace));
}

Json recordEntry(quint16 tag, const Json& record)
{
    return Json{{deviceDictionary()->name(tag), record}};
}

void writeBlock(RequestBuilder& request, quint16 tag, const Block& block, QDataStream& into)
{
    if (!block.bytes.isEmpty() && !request.json().toStream(block.bytes, tag, into))
        request.reject(tag);
}

}  // namespace korvex::goods
