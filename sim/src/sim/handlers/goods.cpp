// The goods database: write records, read or delete them by a list of numbers or a range.
// Each record of a reply is an `item` block with its own `response`.
#include <algorithm>
#include <vector>

#include "tlv/byte_order.h"
#include "sim/handlers/fields.h"
#include "sim/handlers/handlers.h"
#include "tlv/tags.h"
#include "sim/response_codes.h"
#include "sim/wire/item_writer.h"
#include "sim/wire/texts.h"

namespace korvex::sim::handlers {
namespace {

// Replies stay well inside one frame; a selection that does not fit says so.
inline constexpr int kMaxRecordsBytes = 60000;

// The nested blocks of `tag` inside `container`, in the order they were sent.
std::vector<TLVParser> blocks(const QByteArray& container, std::uint16_t tag)
{
    // Walks the values of `tag` from back to front, so the result is in the reverse of the order
    // `values` returns. Each value is parsed as an item set of its own.
    TLVParser outer(korvex::deviceDictionary());
    outer.parse(container);
    std::vector<TLVParser> result;
    const QList<QByteArray> values = outer.values(tag);
    for (auto it = values.crbegin(); it != values.crend(); ++it) {
        result.emplace_back(korvex::deviceDictionary());
        result.back().parse(*it);
    }
    return result;
}

// The ids to act on, in order. A list may repeat an id and may name ids absent from the database;
// a range does neither.
struct Selection {
    std::vector<std::uint16_t> ids;
};

// By `list` of goods_id items, or by `range` (first goods_id, goods_count; no count: to the end).
std::optional<Selection> selectionOf(const TLVParser& fields, const GoodsDatabase& goods)
{
    Selection selection;
    // A list wins when both list and range are present. Each goods_id in it is read as two
    // little-endian bytes.
    if (has(fields, tag::list)) {
        TLVParser list(korvex::deviceDictionary());
        list.parse(fields.value(tag::list));
        const QList<QByteArray> ids = list.values(tag::goods_id);
        for (auto it = ids.crbegin(); it != ids.crend(); ++it)
            selection.ids.push_back(std::uint16_t(readLittleEndian(*it, 2)));
        return selection;
    }
    if (!has(fields, tag::range))
        return std::nullopt;
    TLVParser range(korvex::deviceDictionary());
    range.parse(fields.value(tag::range));
    const std::optional<std::uint64_t> first = numberField(range, tag::goods_id);
    if (!first)
        return std::nullopt;
    // The default count 0x10000 covers every 16-bit id, so no count means to the end. For example,
    // first 10 with count 5 selects whichever of ids 10 to 14 are stored, ascending from
    // lower_bound on the ordered records.
    const std::uint64_t end = *first + numberOr(range, tag::goods_count, 0x10000);
    for (auto it = goods.records.lower_bound(std::uint16_t(*first)); it != goods.records.end() && it->first < end; ++it)
        selection.ids.push_back(it->first);
    return selection;
}

// A reply record with only the id and a result code, used for writes, for deletes and for ids not
// found.
ItemWriter outcome(std::uint16_t id, std::uint16_t code)
{
    ItemWriter record;
    record.u16(tag::goods_id, id).u16(tag::response, code);
    return record;
}

// Name and unit are sent as CP1251, and the response item closes the record with kOk.
ItemWriter fullRecord(const GoodsRecord& g)
{
    ItemWriter record;
    record.u16(tag::goods_id, g.id)
        .bytes(tag::name, toCp1251(g.name))
        .text(tag::intcode, g.intcode)
        .text(tag::barcode, g.barcode)
        .bytes(tag::unit, toCp1251(g.unit))
        .u8(tag::item_attr, g.itemAttr)
        .u8(tag::item_attr_ext, g.itemAttrExt)
        .u64(tag::price, g.price)
        .u64(tag::excise, g.excise)
        .u8(tag::dept_id, g.deptId)
        .u16(tag::response, response::kOk);
    return record;
}

Reply recordsReply(const std::vector<ItemWriter>& records)
{
    ItemWriter items;
    for (const ItemWriter& record : records) {
        // The 4 extra bytes are the item block's own header. The reply stops before the first
        // record that would pass 60000 bytes and answers kMoreRecords, so later records go
        // unreported even though a write or delete has already acted on them.
        if (items.data().size() + record.data().size() + 4 > kMaxRecordsBytes)
            return Reply{response::kMoreRecords, 0, items.data()};
        items.block(tag::item, record);
    }
    return Reply::ok(items.data());
}

std::optional<GoodsRecord> goodsOf(const TLVParser& f)
{
    GoodsRecord g;
    g.id = std::uint16_t(numberOr(f, tag::goods_id, 0));
    g.name = text1251(f, tag::name);
    // Id 0, an empty name, or a missing intcode, item_attr or dept_id makes the record invalid.
    // Barcode, unit, extended attribute, price and excise may be absent and default to empty or 0.
    if (g.id == 0 || g.name.empty() || !has(f, tag::intcode) || !has(f, tag::item_attr) || !has(f, tag::dept_id))
        return std::nullopt;
    g.intcode = rawText(f, tag::intcode);
    g.barcode = rawText(f, tag::barcode);
    g.unit = text1251(f, tag::unit);
    g.itemAttr = std::uint8_t(numberOr(f, tag::item_attr, 0));
    g.itemAttrExt = std::uint8_t(numberOr(f, tag::item_attr_ext, 0));
    g.price = numberOr(f, tag::price, 0);
    g.excise = numberOr(f, tag::excise, 0);
    g.deptId = std::uint8_t(numberOr(f, tag::dept_id, 0));
    return g;
}

}  // namespace

Reply writeGoods(Context& c, const Request& r)
{
    if (!has(r.fields, tag::list))
        return Reply::error(response::kBadParameter);
    auto& records = c.state.goods.records;
    // delete_before empties the database before any record is checked, so it is cleared even when
    // every record then fails.
    if (numberOr(r.fields, tag::delete_before, 0) != 0)
        records.clear();
    std::vector<ItemWriter> outcomes;
    for (const TLVParser& block : blocks(r.fields.value(tag::list), tag::item)) {
        const std::optional<GoodsRecord> goods = goodsOf(block);
        // The id is read again here so that an invalid record is still answered under the id it
        // was sent with.
        const std::uint16_t id = std::uint16_t(numberOr(block, tag::goods_id, 0));
        if (!goods) {
            outcomes.push_back(outcome(id, response::kBadGoodsRecord));
        } else if (!records.count(id) && records.size() >= c.state.identity.goodsCapacity) {
            outcomes.push_back(outcome(id, response::kGoodsFull));
        } else {
            records[id] = *goods;
            outcomes.push_back(outcome(id, response::kOk));
        }
    }
    return recordsReply(outcomes);
}

Reply readGoods(Context& c, const Request& r)
{
    const auto& records = c.state.goods.records;
    Selection selection;
    // An empty payload lists every record in id order. A payload with neither list nor range is a
    // bad parameter.
    if (r.payload.isEmpty()) {
        for (const auto& entry : records)  // no selection: the whole database
            selection.ids.push_back(entry.first);
    } else if (const auto chosen = selectionOf(r.fields, c.state.goods)) {
        selection = *chosen;
    } else {
        return Reply::error(response::kBadParameter);
    }
    std::vector<ItemWriter> found;
    for (const std::uint16_t id : selection.ids) {
        const auto it = records.find(id);
        found.push_back(it == records.end() ? outcome(id, response::kNoSuchGoods) : fullRecord(it->second));
    }
    return recordsReply(found);
}

Reply deleteGoods(Context& c, const Request& r)
{
    // Here an empty payload yields no selection, so deleting needs an explicit list or range.
    const std::optional<Selection> selection = selectionOf(r.fields, c.state.goods);
    if (!selection)
        return Reply::error(response::kBadParameter);
    std::vector<ItemWriter> outcomes;
    for (const std::uint16_t id : selection->ids) {
        // erase reports whether the id was there, so an id named twice is deleted once and
        // answered kNoSuchGoods the second time.
        const bool existed = c.state.goods.records.erase(id) > 0;
        outcomes.push_back(outcome(id, existed ? response::kOk : response::kNoSuchGoods));
    }
    return recordsReply(outcomes);
}

}  // namespace korvex::sim::handlers
