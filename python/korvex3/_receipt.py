"""A whole receipt by the library's receipt engine (korvex3_receipt_run): opening, items,
texts, closing, then the closing's task followed. The engine decides every rule; this module
turns its outcome into a FiscalDocument or the matching exception."""
from __future__ import annotations

import ctypes
import json
from dataclasses import dataclass
from datetime import datetime, timezone
from typing import Any, Dict, Mapping

from . import _native
from ._outcome import describe, register_refused
from .errors import Error, InputRefused, LibraryError, ReceiptFailed, ReceiptOutcomeUnknown, TaskStillRunning
from .result import Result

INPUT_REFUSED = -8


@dataclass(frozen=True)
class FiscalDocument:
    """The fiscal document a receipt became: its number, date (UTC) and fiscal sign, the task
    of its closing, and the register's final answer about that task (shift, counters)."""

    number: int
    date: datetime
    sign: int
    task_id: int
    result: Result


def document_of(operator: Any, items: Any, payments: Any, doc_kind: Any, taxcode: Any, buyer: Any,
                texts: Any) -> bytes:
    """The receipt document as the engine takes it; the library checks every member."""
    document: Dict[str, Any] = {"operator": operator, "doc_kind": doc_kind, "items": items, "payments": payments}
    if taxcode is not None:
        document["taxcode"] = taxcode
    if buyer is not None:
        document["buyer"] = buyer
    if texts:
        document["texts"] = texts
    # Anything that is not JSON goes as its text, for the library to refuse by its path.
    return json.dumps(document, ensure_ascii=False, default=str).encode("utf-8")


def _label(step: str, index: int) -> str:
    return f"{step} #{index + 1}" if step in ("add-item", "add-text") else step


def _step_error(outcome: Mapping[str, Any]) -> Error:
    step = outcome.get("step", "")
    task = outcome.get("task_id")
    if "response" in outcome:
        return register_refused(step.replace("-", "_"), Result(None, outcome["response"], outcome.get("extended"),
                                                               task, None))
    code = outcome.get("result", 0)
    return LibraryError(code, describe(code), step.replace("-", "_"), task)


def _fiscalised(outcome: Mapping[str, Any]) -> FiscalDocument:
    task = outcome.get("task_id", 0)
    number, date, sign = (outcome.get(key) for key in ("fd_number", "fd_date", "fd_sign"))
    if not (isinstance(number, int) and isinstance(date, int) and isinstance(sign, int)):
        raise ReceiptOutcomeUnknown(task, "the register finished the closing but named no fiscal document")
    final = Result(outcome.get("status"), 0, 0, task, None)
    return FiscalDocument(number, datetime.fromtimestamp(date, timezone.utc), sign, task, final)


def _unknown(outcome: Mapping[str, Any]) -> ReceiptOutcomeUnknown:
    task = outcome.get("task_id") or 0
    unknown = ReceiptOutcomeUnknown(task, outcome.get("why", "the engine could not tell"))
    if "result" in outcome:
        unknown.__cause__ = LibraryError(outcome["result"], describe(outcome["result"]), "wait", task)
    elif "response" in outcome:
        unknown.__cause__ = TaskStillRunning(task, Result(None, outcome["response"], outcome.get("extended"), task,
                                                          None))
    return unknown


def run_receipt(handle: int, timeout_ms: int, document: bytes, wait_ms: int) -> FiscalDocument:
    """Runs the document on the open handle; the FiscalDocument, or the exception."""
    library = _native.library()
    out = ctypes.c_char_p()
    code = library.korvex3_receipt_run(handle, timeout_ms, document, wait_ms, None, ctypes.byref(out))
    text = _native.text_of(out.value)
    library.korvex3_free_texts(handle)
    if code == INPUT_REFUSED:
        paths = json.loads(text) if text else []
        raise InputRefused(code, describe(code), "receipt", [str(path) for path in paths])
    if code < 0:
        raise LibraryError(code, describe(code), "receipt")
    outcome = json.loads(text) if text else {}
    kind = outcome.get("outcome")
    if kind == "fiscalised":
        return _fiscalised(outcome)
    if kind == "failed":
        error = _step_error(outcome)
        raise ReceiptFailed(_label(outcome.get("step", ""), outcome.get("index", 0)), error,
                            bool(outcome.get("cancelled"))) from error
    raise _unknown(outcome)
