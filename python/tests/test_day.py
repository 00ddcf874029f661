from decimal import Decimal

import korvex3
from sample import BISCUITS, OPERATOR, TEA, TOTAL

GOODS = [{"goods_id": 1, "name": "Tea", "intcode": "A1", "item_attr": 1, "dept_id": 1, "price": TEA["price"]},
         {"goods_id": 2, "name": "Biscuits", "intcode": "B7", "item_attr": 1, "dept_id": 1, "price": BISCUITS["price"]}]


def test_a_whole_day(register):
    assert register.state().accepted
    register.enter()
    opening = register.open_shift(OPERATOR)
    assert register.wait(opening.task_id).data["fd_shift_state"] == 1

    stored = register.write_goods(list=GOODS, delete_before=1).data
    assert [record["response"] for record in stored] == [0, 0]
    read = register.read_goods({"range": {"goods_id": 1}}).data
    assert sorted((record["name"], record["price"]) for record in read) == [("Biscuits", 899000), ("Tea", 1500000)]

    # one receipt step by step, one in a single call
    register.open_doc(doc_kind=1, **OPERATOR)
    register.add_item(TEA)
    register.add_item(BISCUITS)
    register.add_text(text_type=1, text="Спасибо за покупку")
    closing = register.close_doc(cash=TOTAL)
    first = register.wait(closing.task_id).data
    second = register.receipt(OPERATOR, [TEA], {"cash": TEA["price"] * 2})
    assert second.number == first["fd_number"] + 1
    assert second.result.data["sales"] == {"check_count": 2, "check_total": TOTAL + TEA["price"] * 2}

    assert korvex3.from_units(register.get_money().data["shift_cash"]) == Decimal("689.90")
    imported = register.import_doc(fd_doc_id=first["fd_number"]).data
    assert sorted(item["name"] for item in imported["list"]) == ["Biscuits", "Tea"]
    assert register.get_fd(fd_doc_id=second.number).data["summa"] == TEA["price"] * 2
    register.report_x()
    assert register.fdstate().data["fd_last_doc"] == second.number
    closing = register.close_shift(OPERATOR)
    assert register.wait(closing.task_id).data["fd_shift_state"] == 0
    register.exit()
