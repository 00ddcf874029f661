/*
 * Selects goods the same way as delete goods does and returns the reply as records. Each `item`
 * block becomes one JSON record built from kReadFields. Its texts are decoded from Cp1251, and the
 * register's own response for that item is included.
 */
#include "commands/goods/command_read_goods.h"

#include "commands/goods/goods_fields.h"
#include "commands/goods/goods_selection.h"
#include "link/command_table.h"
#include "tlv/reply_fields.h"
#include "tlv/tags.h"

namespace tag = korvex::tag;

using namespace korvex::goods;
using korvex::Encoding;

namespace {
constexpr quint16 kReadGoodsCode = korvex::codeOf("CommandReadGoods");
constexpr korvex::ReplyField kReadFields[] = {{tag::goods_id}, {tag::name, Encoding::Cp1251},
    {tag::intcode, Encoding::Cp1251}, {tag::barcode}, {tag::unit, Encoding::Cp1251}, {tag::price}, {tag::excise},
    {tag::item_attr}, {tag::item_attr_ext}, {tag::dept_id}, {tag::response}};
}  // namespace

int CommandReadGoods::prepare()
{
    return korvex::prepareGoodsSelection(*this, "read goods begin", kReadGoodsCode);
}

Json CommandReadGoods::parse(const QByteArray& body)
{
    return korvex::convertRecords(body, tag::item, kReadFields);
}
