"""A connection to one register: a handle of the library and one method per device function."""
from __future__ import annotations

import ctypes
import threading
from typing import Any, Mapping, Optional, Sequence

from . import _native
from ._device import with_fields, without_input
from ._ending import EndsOnExit
from ._outcome import library_error, outcome, register_refused
from ._receipt import FiscalDocument, document_of, run_receipt
from ._timeouts import milliseconds, seconds
from .errors import LibraryError, TaskStillRunning
from .result import Result

_TASK_LIMIT = 0xFFFFFFFF
_QUERY_PAUSE_MS = 200


def _task_number(value: object, lowest: int, what: str) -> int:
    if isinstance(value, bool) or not isinstance(value, int):
        raise TypeError(f"{what} is an int, not {type(value).__name__}")
    if not lowest <= value <= _TASK_LIMIT:
        raise ValueError(f"{what} must be from {lowest} to {_TASK_LIMIT}: {value}")
    return value


class Register(EndsOnExit):
    """A connection to the register at ``address`` (``host[:port]``, port 8080 when not
    named; an IPv6 address in brackets).

    Opening asks the register who it is (``opened`` keeps that answer, ``serial`` its serial
    number). No socket stays open: each call connects, exchanges and disconnects. ``timeout``
    is how long each reply may take, in seconds (0 to 65.535; ValueError otherwise).

    Use one Register per thread. The library's calls release the interpreter lock, so threads
    with registers of their own run at the same time; calls on one Register from several
    threads are taken one after another.

    Use it as a context manager, or call :meth:`close`.
    """

    def __init__(self, address: str, timeout: float = 10.0):
        if not isinstance(address, str):
            raise TypeError(f"the address is a str, not {type(address).__name__}")
        if "\0" in address:
            raise ValueError("the address contains a NUL character")
        self._timeout_ms = milliseconds(timeout)
        self._lock = threading.Lock()
        self._handle = 0
        self.address = address
        library = _native.library()
        out = ctypes.c_char_p()
        code = library.korvex3_open(address.encode("utf-8"), self._timeout_ms, ctypes.byref(out))
        text = _native.text_of(out.value)
        if code < 0:
            raise library_error(code, "open", text, None)
        self._handle = code
        library.korvex3_free_texts(code)
        #: The register's answer to the opening: its identity, as from :meth:`info`.
        self.opened = Result.from_text(text, None)

    # Life of the connection.

    @property
    def serial(self) -> Optional[str]:
        """The serial number the register reported when the connection was opened."""
        data = self.opened.data
        serial = data.get("serial") if isinstance(data, dict) else None
        return serial if isinstance(serial, str) else None

    @property
    def timeout(self) -> float:
        """How long each reply may take, in seconds (0 to 65.535)."""
        return self._timeout_ms / 1000

    @timeout.setter
    def timeout(self, value: float) -> None:
        self._timeout_ms = milliseconds(value)

    @property
    def closed(self) -> bool:
        return self._handle == 0

    def close(self) -> None:
        """Closes the handle; further calls raise ValueError. Closing twice does nothing."""
        with self._lock:
            if self._handle:
                _native.library().korvex3_close(self._handle)
                self._handle = 0

    def _end(self) -> None:
        self.close()

    def __repr__(self) -> str:
        state = "closed" if self.closed else f"handle {self._handle}"
        return f"<korvex3.Register {self.address!r} serial {self.serial!r} {state}>"

    def set_next_task_id(self, next_task_id: int) -> None:
        """The next call that takes a task id gets ``next_task_id`` (then one more each call).
        The register knows a task by its id: a program that restarts continues its numbering
        here instead of starting again at 1, which would replace tasks the register keeps."""
        number = _task_number(next_task_id, 1, "the next task id")
        with self._lock:
            code = _native.library().korvex3_set_next_task(self._open_handle(), number)
        if code < 0:
            raise library_error(code, "set_next_task_id", None, None)

    def _open_handle(self) -> int:
        if not self._handle:
            raise ValueError("the register is closed")
        return self._handle

    def _device_call(self, method: str, function: str, json: bytes, task: int, check: bool) -> Result:
        with self._lock:
            reply = _native.call(function, self._open_handle(), self._timeout_ms, json, task)
        return outcome(method, reply, check)

    # Identity, state and mode control.

    info = without_input("korvex3_get_info", "Identity of the register: serial number, firmware version, memory, goods capacity.")
    state = without_input("korvex3_get_state", "How the register is set up for fiscal work: fiscal drive, tax settings, organisation, clock.")
    enter = without_input("korvex3_fremu_enter", "Enter the fiscal-registrar emulation mode, in which the receipt commands work.")
    exit = without_input("korvex3_fremu_exit", "Leave the emulation mode.")
    keep_alive = with_fields("korvex3_fremu_keep_alive", "Keep the emulation mode alive (timeout: value for the register, in its own unit).")
    reset = without_input("korvex3_reset", "Reset the register. Only the result code comes back: the Result holds no text.")
    fremu_reset = without_input("korvex3_fremu_reset", "Reset the emulation. Only the result code comes back: the Result holds no text.")

    def query(self, task_id: int, *, check: bool = True) -> Result:
        """Ask about a task by its id: the fiscal document it produced (fd_number, fd_date,
        fd_sign), the shift, the fiscal drive's flags and counters. Response 3 with extended
        103 means the register is still working on it; :meth:`wait` asks until it is done.

        Raises LibraryError, and RegisterRefused for a non-zero response unless check=False.
        Calls korvex3_fremu_query of the library."""
        number = _task_number(task_id, 0, "the task id")
        return self._device_call("query", "korvex3_fremu_query", b"", number, check)

    def wait(self, task_id: int, timeout: float = 30.0, *, check: bool = True) -> Result:
        """Follow a task with the status query until the register has finished it, and return
        its final answer. Asks every 0.2 s; tolerates two failed queries in a row.
        Calls korvex3_follow_task of the library.

        Raises TaskStillRunning when the register is still working on it after ``timeout``
        seconds, LibraryError when the queries fail, and RegisterRefused when the task ended
        with a non-zero response (unless check=False, which returns that Result)."""
        number = _task_number(task_id, 0, "the task id")
        deadline_ms = round(seconds(timeout, "the time to wait") * 1000)
        out = ctypes.c_char_p()
        with self._lock:
            handle = self._open_handle()
            library = _native.library()
            code = library.korvex3_follow_task(handle, self._timeout_ms, number, min(deadline_ms, _TASK_LIMIT),
                                               _QUERY_PAUSE_MS, ctypes.byref(out))
            text = _native.text_of(out.value)
            library.korvex3_free_texts(handle)
        if code < 0:
            raise library_error(code, "wait", text, None)
        result = Result.from_text(text, number)
        if result.running:
            raise TaskStillRunning(number, result)
        if check and result.response != 0:
            raise register_refused("wait", result)
        return result

    # Receipt cycle.

    open_shift = with_fields("korvex3_fremu_open_shift", "Open a shift (user_id or user_name; user_inn, force_print, forbid_print, opt_attr, opt_data).")
    close_shift = with_fields("korvex3_fremu_close_shift", "Close the shift (the operator's user_id or user_name; as open_shift).")
    open_doc = with_fields("korvex3_fremu_open_doc", "Open a receipt document (doc_kind required; taxcode, the operator, the buyer, a correction's basis).")
    close_doc = with_fields(
        "korvex3_fremu_close_doc",
        "Close the open document with its payments (cash, credit, postpay, prepay, otherpay in the register's units). "
        "The register fiscalises it as a task: follow it with wait(result.task_id). After a LibraryError with a "
        "task_id the closing went out: ask about that task, never send the closing again.")
    cancel_doc = without_input("korvex3_fremu_cancel_doc", "Cancel the open document.")
    add_item = with_fields(
        "korvex3_fremu_add_item",
        "Add an item to the open document: dept_id or tax_id, price and quant (integers in the register's units, "
        "see to_units), intcode, name; and the optional attributes of an item.")
    set_agent = with_fields("korvex3_fremu_set_agent", "Agent and supplier details for the following items.")
    set_client_info = with_fields("korvex3_fremu_set_client_info", "Buyer details for the open document.")
    set_industry_props = with_fields("korvex3_fremu_set_industry_props", "Industry attribute for the open document (foiv_ident required).")
    query_marking = with_fields("korvex3_fremu_query_marking", "Ask the register to check a marking code; the outcome comes with query(task_id).")
    add_text = with_fields("korvex3_fremu_add_text", "Add a text line to the open document (text_type, text).")
    add_footer = with_fields("korvex3_fremu_add_footer", "Add a footer text (text_type, text).")
    print = with_fields("korvex3_fremu_print", "Print a text on its own (text; text_type).")
    print_doc = with_fields("korvex3_fremu_print_doc", "Print a stored fiscal document again (fd_number).")

    def receipt(self, operator: Mapping[str, Any], items: Sequence[Mapping[str, Any]], payments: Mapping[str, Any],
                *, doc_kind: int = 1, taxcode: Optional[int] = None, buyer: Optional[Mapping[str, Any]] = None,
                texts: Sequence[Mapping[str, Any]] = (), wait_timeout: float = 30.0) -> FiscalDocument:
        """Run a whole receipt as ``korvex3 receipt`` does: open the document, add the items
        (the add_item fields of each) and texts (the add_text fields of each), close it with
        the payments, and follow the closing until the register has fiscalised it.

        The library checks the whole document before the first request goes out: InputRefused
        names every refused member by its path (``items[0].price``): a fraction, a negative or
        a string amount, an unknown member. A refusal cancels the
        document and raises ReceiptFailed. A closing whose reply was lost is never sent
        again: the register is asked about its task instead; when it cannot tell within
        ``wait_timeout`` seconds, ReceiptOutcomeUnknown names the task to ask about later.

        Returns the fiscal document's number, date and sign. Runs korvex3_receipt_run of the
        library, whose engine decides all of the above."""
        document = document_of(operator, items, payments, doc_kind, taxcode, buyer, texts)
        wait_ms = round(seconds(wait_timeout, "wait_timeout") * 1000)
        with self._lock:
            return run_receipt(self._open_handle(), self._timeout_ms, document, min(wait_ms, _TASK_LIMIT))

    # Fiscal drive and goods.

    get_fd = with_fields("korvex3_get_fd", "Read one fiscal document from the fiscal drive, decoded (fd_doc_id required).")
    fdstate = without_input("korvex3_get_fdstate", "State of the fiscal drive: last document, shift, documents waiting for the operator.")
    fdtag = with_fields("korvex3_get_fdtag", "One part of a fiscal document, as Base64 (fd_doc_id, fd_tag).")
    read_goods = with_fields("korvex3_read_goods", "Read records of the goods database (list of {goods_id}, or range {goods_id, goods_count}).")
    write_goods = with_fields("korvex3_write_goods", "Store records in the goods database (list of records; delete_before).")
    delete_goods = with_fields("korvex3_delete_goods", "Remove records from the goods database (list or range, as read_goods).")

    # Reports, archive and clock.

    report_x = without_input("korvex3_fremu_report_x", "Print the X-report.")
    report_xe = with_fields("korvex3_fremu_report_xe", "Print the X-report on behalf of an operator (user_id or user_name; user_inn).")
    report_state = without_input("korvex3_fremu_report_state", "Print the report on the current state of settlements.")
    get_money = without_input("korvex3_fremu_get_money", "Cash total of the current shift.")
    close_archive = with_fields("korvex3_fremu_close_archive", "Close the fiscal archive of the fiscal drive. Cannot be undone.")
    set_datetime = with_fields("korvex3_set_datetime", "Set the register's clock (date_time, as the register counts it).")

    # Document import and registration.

    import_doc = with_fields("korvex3_import_doc", "Fetch one fiscal document in the fiscal drive's own format, as JSON (fd_doc_id; 0: the last).")
    import_doc2 = with_fields("korvex3_import_doc2", "As import_doc, with texts written as \\uXXXX escapes.")
    register = with_fields(
        "korvex3_fremu_registration",
        "Register the register with the tax authority: opens a registration, sends each long attribute, completes it; "
        "every step is followed until the register has done it. The call blocks for the whole sequence.")
