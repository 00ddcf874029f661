"""A whole receipt, as the korvex3 tool's `receipt` runs it: opening, items, texts, closing,
then the closing's task followed until the register has fiscalised the receipt."""
from __future__ import annotations

from dataclasses import dataclass
from datetime import datetime, timezone
from typing import TYPE_CHECKING, Any, Dict, List, Mapping, Optional, Sequence

from ._fields import json_text
from ._timeouts import seconds
from ._outcome import register_refused
from .errors import Error, LibraryError, ReceiptFailed, ReceiptOutcomeUnknown, RegisterRefused, TaskStillRunning
from .result import Result

if TYPE_CHECKING:
    from .register import Register


@dataclass(frozen=True)
class FiscalDocument:
    """The fiscal document a receipt became: its number, date (UTC) and fiscal sign, the task
    of its closing, and the register's final answer about that task (shift, counters)."""

    number: int
    date: datetime
    sign: int
    task_id: int
    result: Result


def _mapping(value: Any, what: str) -> Dict[str, Any]:
    if not isinstance(value, Mapping):
        raise TypeError(f"{what} is a dict of fields, not {type(value).__name__}")
    return dict(value)


def _mappings(values: Any, what: str, required: bool) -> List[Dict[str, Any]]:
    if isinstance(values, (str, bytes, Mapping)) or not isinstance(values, Sequence):
        raise TypeError(f"{what} is a list of dicts, not {type(values).__name__}")
    if required and not values:
        raise ValueError(f"{what} must not be empty")
    return [_mapping(value, f"every element of {what}") for value in values]


@dataclass(frozen=True)
class _Plan:
    open_doc: Dict[str, Any]
    items: List[Dict[str, Any]]
    texts: List[Dict[str, Any]]
    close_doc: Dict[str, Any]


def _plan(operator: Any, items: Any, payments: Any, doc_kind: int, taxcode: Optional[int],
          buyer: Any, texts: Any) -> _Plan:
    """Every step's fields, checked (floats included) before anything is sent."""
    open_doc: Dict[str, Any] = {"doc_kind": doc_kind}
    if taxcode is not None:
        open_doc["taxcode"] = taxcode
    open_doc.update(_mapping(operator, "operator"))
    if buyer is not None:
        open_doc.update(_mapping(buyer, "buyer"))
    plan = _Plan(open_doc, _mappings(items, "items", True), _mappings(texts, "texts", False),
                 _mapping(payments, "payments"))
    for fields in [plan.open_doc, *plan.items, *plan.texts, plan.close_doc]:
        json_text(fields)
    return plan


def _cancel(register: Register) -> bool:
    try:
        register.cancel_doc()
        return True
    except Error:
        return False


def _failed(register: Register, step: str, error: Error, may_be_open: bool) -> ReceiptFailed:
    return ReceiptFailed(step, error, may_be_open and _cancel(register))


def _document(task: int, final: Result) -> FiscalDocument:
    data = final.data if isinstance(final.data, dict) else {}
    number, date, sign = (data.get(key) for key in ("fd_number", "fd_date", "fd_sign"))
    if not (isinstance(number, int) and isinstance(date, int) and isinstance(sign, int)):
        raise ReceiptOutcomeUnknown(task, "the register finished the closing but named no fiscal document")
    return FiscalDocument(number, datetime.fromtimestamp(date, timezone.utc), sign, task, final)


def _follow(register: Register, task: int, wait_timeout: float) -> FiscalDocument:
    try:
        final = register.wait(task, wait_timeout, check=False)
    except TaskStillRunning as error:
        raise ReceiptOutcomeUnknown(task, "the register is still working on it") from error
    except LibraryError as error:
        raise ReceiptOutcomeUnknown(task, f"the register did not answer ({error})") from error
    if not final.accepted:
        refusal = register_refused("close_doc", final)
        raise _failed(register, "close-doc", refusal, True) from refusal
    return _document(task, final)


def run_receipt(register: Register, operator: Mapping[str, Any], items: Sequence[Mapping[str, Any]],
                payments: Mapping[str, Any], *, doc_kind: int, taxcode: Optional[int],
                buyer: Optional[Mapping[str, Any]], texts: Sequence[Mapping[str, Any]],
                wait_timeout: float) -> FiscalDocument:
    plan = _plan(operator, items, payments, doc_kind, taxcode, buyer, texts)
    wait_limit = seconds(wait_timeout, "wait_timeout")
    try:
        register.open_doc(plan.open_doc)
    except LibraryError as error:
        # A refused opening opened nothing; one whose reply went astray may have.
        raise _failed(register, "open-doc", error, error.task_id is not None) from error
    except RegisterRefused as error:
        raise _failed(register, "open-doc", error, False) from error
    steps = [(f"add-item #{n}", register.add_item, fields) for n, fields in enumerate(plan.items, 1)]
    steps += [(f"add-text #{n}", register.add_text, fields) for n, fields in enumerate(plan.texts, 1)]
    for step, method, fields in steps:
        try:
            method(fields)
        except Error as error:
            raise _failed(register, step, error, True) from error
    try:
        task = register.close_doc(plan.close_doc).task_id
    except RegisterRefused as error:
        raise _failed(register, "close-doc", error, True) from error
    except LibraryError as error:
        if error.task_id is None:  # the closing never reached the register
            raise _failed(register, "close-doc", error, True) from error
        task = error.task_id  # it went out: ask about it, never send it again
    if task is None:
        raise ReceiptOutcomeUnknown(0, "the register accepted the closing without a task id")
    return _follow(register, task, wait_limit)
