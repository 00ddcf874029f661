#include "commands/goods/goods_selection.h"

#include "commands/builder_options.h"
#include "commands/goods/goods_fields.h"
#include "tlv/tags.h"

namespace tag = korvex::tag;

namespace korvex {

using namespace goods;

int prepareGoodsSelection(Command& command, const char* beginText, quint16 code)
{
    return buildRequest(command, beginText, withoutTaskItem(), code, [&](RequestBuilder& request) {
        const Json& input = request.input();
        logInput(input);

        if (request.json().contains(input, tag::list)) {
            const Json& list = input.at("list");
            if (!list.is_array())
                request.reject(tag::list);
            Block ids;
            // The elements of an array, the member values of an object, a lone value as itself,
            // nothing for null: the way the JSON library iterates any value.
            for (const Json& element : list)
                if (!request.member(element, tag::goods_id, ids.stream))
                    request.reject(recordEntry(tag::goods_id, element));
            writeBlock(request, tag::list, ids, request.stream());
        } else if (request.json().contains(input, tag::range)) {
            const Json& range = input.at("range");
            Block bounds;
            request.require(request.member(range, tag::goods_id, bounds.stream), tag::goods_id);
            request.member(range, tag::goods_count, bounds.stream);
            writeBlock(request, tag::range, bounds, request.stream());
        } else {
            request.abandon(korvex3::kInvalidFields);
        }
    });
}

}  // namespace korvex
