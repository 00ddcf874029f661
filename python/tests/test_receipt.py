import json
import pathlib

import pytest

import korvex3
from sample import BISCUITS, OPERATOR, REPLIES_BEFORE_CLOSING, TEA, TOTAL, requests_of


def day_on(simulator):
    register = korvex3.Register(simulator.address, timeout=1.0)
    register.enter()
    register.open_shift(OPERATOR)
    return register


def sales(register, task):
    return register.query(task).data["sales"]["check_count"]


def test_a_receipt_file_of_the_korvex3_tool_is_fiscalised_with_number_date_and_sign(shift, simulator):
    receipt_file = {"operator": OPERATOR, "doc_kind": 1, "buyer": {"client_contact": "a@b.c"},
                    "items": [TEA, BISCUITS], "texts": [{"text_type": 1, "text": "Thank you"}],
                    "payments": {"cash": TOTAL}}
    document = shift.receipt(**receipt_file)
    assert document.date.tzinfo is not None and document.sign > 0
    assert document.number == shift.fdstate().data["fd_last_doc"]
    recorded = shift.get_fd(fd_doc_id=document.number).data
    assert (recorded["fd_sign"], recorded["summa"]) == (document.sign, TOTAL)
    assert sales(shift, document.task_id) == 1
    assert len(requests_of(simulator, "add_text")) == 1


@pytest.mark.parametrize("fault", ["close", "bad-crc", "close-mid"])
def test_a_lost_closing_reply_is_asked_about_never_sent_again(start_simulator, fault):
    simulator = start_simulator(verbose=True, fault=[f"delay:0@{REPLIES_BEFORE_CLOSING}", fault])
    with day_on(simulator) as register:
        document = register.receipt(OPERATOR, [TEA], {"cash": TEA["price"] * 2})
        assert sales(register, document.task_id) == 1
    assert len(requests_of(simulator, "close_doc")) == 1


def test_a_lost_closing_reply_with_no_answer_about_it_leaves_the_outcome_unknown(start_simulator):
    simulator = start_simulator(verbose=True, fault=[f"delay:0@{REPLIES_BEFORE_CLOSING}", "close@*"])
    with day_on(simulator) as register:
        with pytest.raises(korvex3.ReceiptOutcomeUnknown) as caught:
            register.receipt(OPERATOR, [TEA], {"cash": TEA["price"] * 2})
    assert caught.value.task_id != 0
    assert isinstance(caught.value.__cause__, korvex3.LibraryError)
    assert len(requests_of(simulator, "close_doc")) == 1
    assert requests_of(simulator, "cancel_doc") == []


def test_a_closing_still_running_after_the_wait_leaves_the_outcome_unknown(start_simulator):
    simulator = start_simulator(task_delay=60000)
    with day_on(simulator) as register:
        with pytest.raises(korvex3.ReceiptOutcomeUnknown) as caught:
            register.receipt(OPERATOR, [TEA], {"cash": TEA["price"] * 2}, wait_timeout=0.3)
    assert isinstance(caught.value.__cause__, korvex3.TaskStillRunning)


@pytest.mark.parametrize("items, payments, step, response, cancelled", [
    ([TEA], {"cash": 1}, "close-doc", 15, True),                      # payments short of the total
    ([TEA, {**TEA, "tax_id": 99}], {"cash": 0}, "add-item #2", None, True),  # an item refused
])
def test_a_refused_step_cancels_the_document(shift, simulator, items, payments, step, response, cancelled):
    with pytest.raises(korvex3.ReceiptFailed) as caught:
        shift.receipt(OPERATOR, items, payments)
    assert (caught.value.step, caught.value.cancelled) == (step, cancelled)
    assert caught.value.__cause__ is caught.value.error
    if response is not None:
        assert caught.value.error.response == response
    assert len(requests_of(simulator, "cancel_doc")) == 1
    shift.receipt(OPERATOR, [TEA], {"cash": TEA["price"] * 2})  # nothing was left open


def test_a_receipt_outside_a_shift_fails_at_the_opening_without_cancelling(register, simulator):
    register.enter()
    with pytest.raises(korvex3.ReceiptFailed) as caught:
        register.receipt(OPERATOR, [TEA], {"cash": TEA["price"] * 2})
    assert (caught.value.step, caught.value.cancelled) == ("open-doc", False)
    assert requests_of(simulator, "cancel_doc") == []


@pytest.mark.parametrize("arguments, paths", [
    ((OPERATOR, [], {"cash": 1}), ["items"]),
    ((OPERATOR, TEA, {"cash": 1}), ["items"]),  # one item, not a list of them
    ((OPERATOR, [TEA], {"cash": 1.5}), ["payments.cash"]),
    ((OPERATOR, [{**TEA, "price": -100}], {"cash": "100"}), ["items[0].price", "payments.cash"]),
    ((None, [TEA], {"cash": 1}), ["operator"]),
])
def test_a_receipt_is_checked_in_full_before_anything_is_sent(shift, simulator, arguments, paths):
    with pytest.raises(korvex3.InputRefused) as caught:
        shift.receipt(*arguments)
    assert caught.value.keys == paths
    assert requests_of(simulator, "open_doc") == []


# The same table as the tool's and the service's.
REFUSED_ITEMS = json.loads(
    (pathlib.Path(__file__).resolve().parents[2] / "tests" / "support" / "refused_receipt_items.json").read_text())


@pytest.mark.parametrize("row", REFUSED_ITEMS, ids=[row["what"] for row in REFUSED_ITEMS])
def test_bad_amounts_and_unknown_members_are_refused_by_path(shift, simulator, row):
    with pytest.raises(korvex3.InputRefused) as caught:
        shift.receipt(OPERATOR, [row["item"]], {"cash": 1})
    assert caught.value.keys == row["paths"]
    assert requests_of(simulator, "open_doc") == []

