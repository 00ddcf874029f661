/*
 * Builds the write-goods request from the input's `list` of records. Each record becomes a nested
 * `item` block with its members in table order, and all item blocks go into one `list` block.
 * Records are written by descending numeric goods_id. A required member that fails adds an error
 * entry holding the whole record. The reply is read back as records of id and response.
 */
#include "commands/goods/command_write_goods.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "commands/builder_options.h"
#include "commands/goods/goods_fields.h"
#include "link/command_table.h"
#include "tlv/reply_fields.h"
#include "tlv/tags.h"

namespace tag = korvex::tag;

using namespace korvex::goods;
using korvex::Encoding;
using korvex::RequestBuilder;

namespace {

enum class Role {
    Required,  // member writer; a failure is a record error entry
    Optional,  // member writer; a failure is skipped
    Text,      // text writer, only when the text is not empty
};

struct RecordField {
    quint16 tag;
    Role role;
    Encoding encoding;
};

// The members of one record, in the order of its `item` block.
constexpr RecordField kRecordFields[] = {
    {tag::goods_id, Role::Required, Encoding::AsGiven},
    {tag::name, Role::Required, Encoding::Cp1251},
    {tag::intcode, Role::Required, Encoding::AsGiven},
    {tag::barcode, Role::Text, Encoding::AsGiven},
    {tag::unit, Role::Text, Encoding::Cp1251},
    {tag::item_attr, Role::Required, Encoding::AsGiven},
    {tag::item_attr_ext, Role::Optional, Encoding::AsGiven},
    {tag::price, Role::Optional, Encoding::AsGiven},
    {tag::excise, Role::Optional, Encoding::AsGiven},
    {tag::dept_id, Role::Required, Encoding::AsGiven},
};

// Null stands in when `list` is absent, so the loop still runs after the refusal and adds no
// records, since iterating null yields nothing.
const Json kNoList;

// Records with a numeric goods_id by value, largest first, then every other element. Ordering
// by a computed key keeps the comparison a strict weak ordering whatever the elements hold.
std::vector<const Json*> descendingById(const Json& list)
{
    // The key is {0, -id} for a numeric id and {1, 0} otherwise. Pairs compare first by their
    // first part, so numeric ids come first, largest first, and stable_sort keeps the rest in
    // input order. Example: ids 3, "x", 7 give {0,-3}, {1,0}, {0,-7}, so the order is 7, 3, "x".
    std::vector<std::pair<std::pair<int, double>, const Json*>> keyed;
    for (const Json& element : list) {
        std::pair<int, double> key{1, 0.0};
        if (element.is_object()) {
            const auto id = element.find("goods_id");
            // NaN goes with the non-numeric group; as a key it would compare false both ways and
            // break the ordering.
            if (id != element.end() && id->is_number() && !std::isnan(id->get<double>()))
                key = {0, -id->get<double>()};
        }
        keyed.emplace_back(key, &element);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const Json*> sorted;
    for (const auto& entry : keyed)
        sorted.push_back(entry.second);
    return sorted;
}

void writeRecord(RequestBuilder& request, const Json& record, QDataStream& into)
{
    // Each record gets its own block, so its members stay inside its own item.
    Block block;
    for (const RecordField& field : kRecordFields) {
        if (field.role == Role::Text) {
            // The result of a text write is not checked, so a text field never adds an error
            // entry.
            request.json().toStream(request.json().get(record, field.tag), field.tag, block.stream,
                                    request.codec(field.encoding));
        } else if (!request.member(record, field.tag, block.stream, field.encoding) &&
                   field.role == Role::Required) {
            // The entry holds the whole record under the failing tag's dictionary name, so one bad
            // record can add several entries.
            request.reject(recordEntry(field.tag, record));
        }
    }
    writeBlock(request, tag::item, block, into);
}

}  // namespace

namespace {
constexpr quint16 kWriteGoodsCode = korvex::codeOf("CommandWriteGoods");
constexpr korvex::ReplyField kWrittenFields[] = {{tag::goods_id}, {tag::response}};
}  // namespace

int CommandWriteGoods::prepare()
{
    return korvex::buildRequest(
        *this, "write goods begin", korvex::withoutTaskItem(), kWriteGoodsCode,
        [&](korvex::RequestBuilder& request) {
            const Json& input = request.input();
            logInput(input);

            // A missing list and a list that is not an array are both refused under `list`, and
            // building goes on to collect further errors.
            const bool hasList = request.json().contains(input, tag::list);
            if (!hasList)
                request.reject(tag::list);
            const Json& list = hasList ? input.at("list") : kNoList;
            if (!list.is_array())
                request.reject(tag::list);

            // delete_before goes into the request ahead of the list block.
            request.member(tag::delete_before);
            Block items;
            for (const Json* record : descendingById(list))
                writeRecord(request, *record, items.stream);
            // An empty list, or one whose records wrote nothing, adds no list block at all.
            writeBlock(request, tag::list, items, request.stream());
        });
}

Json CommandWriteGoods::parse(const QByteArray& body)
{
    return korvex::convertRecords(body, tag::item, kWrittenFields);
}
