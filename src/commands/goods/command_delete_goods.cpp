/*
 * Sends the delete-goods command with the shared goods selection, either a list of ids or a range,
 * as read goods does.
 */
#include "commands/goods/command_delete_goods.h"

#include "commands/goods/goods_selection.h"
#include "link/command_table.h"

namespace {
constexpr quint16 kDeleteGoodsCode = korvex::codeOf("CommandDeleteGoods");
}  // namespace

int CommandDeleteGoods::prepare()
{
    return korvex::prepareGoodsSelection(*this, "delete goods begin", kDeleteGoodsCode);
}
