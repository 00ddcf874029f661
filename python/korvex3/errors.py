"""The exceptions of the package; every one derives from :class:`Error`."""
from __future__ import annotations

from typing import List, Optional

from .result import Result


class Error(Exception):
    """Base class of the errors this package raises (besides ValueError and TypeError for bad
    arguments, which are refused before anything is sent)."""


class LibraryNotFound(Error, OSError):
    """The shared library could not be loaded from any of the places searched."""


class LibraryError(Error):
    """The library failed with a negative result code; the message is the code in words.

    ``task_id`` is the task id of a call whose request went out in full before the failure
    (for the calls that take one): the register may have done it, so ask with
    :meth:`Register.query` or :meth:`Register.wait` instead of sending it again.
    """

    def __init__(self, code: int, message: str, function: str = "", task_id: Optional[int] = None):
        super().__init__(f"{function}: {message} ({code})" if function else f"{message} ({code})")
        self.code = code
        self.message = message
        self.function = function
        self.task_id = task_id


class InputRefused(LibraryError):
    """Result -8: the library refused input fields before sending anything; ``keys`` names
    them (empty when the function does not say which)."""

    def __init__(self, code: int, message: str, function: str, keys: List[str]):
        super().__init__(code, message, function)
        self.keys = keys

    def __str__(self) -> str:
        refused = ", ".join(self.keys)
        return f"{super().__str__()}: {refused}" if refused else super().__str__()


class RegisterRefused(Error):
    """The register answered with a non-zero ``response``; ``result`` is the whole answer and
    ``words`` the library's description of it (what to do, where the register says so)."""

    def __init__(self, function: str, result: Result, words: str = ""):
        described = f" ({words})" if words else ""
        super().__init__(f"{function}: the register refused with response {result.response}, "
                         f"extended {result.extended}{described}")
        self.words = words
        self.function = function
        self.response = result.response
        self.extended = result.extended
        self.result = result


class TaskStillRunning(Error, TimeoutError):
    """:meth:`Register.wait` ran out of time while the register was still working on the task;
    ``result`` is its last answer. The task may still finish: ask again later."""

    def __init__(self, task_id: int, result: Result):
        super().__init__(f"task {task_id}: the register is still working on it")
        self.task_id = task_id
        self.result = result


class ReceiptFailed(Error):
    """:meth:`Register.receipt` did not fiscalise the receipt: ``step`` failed (``open-doc``,
    ``add-item #2``, ``close-doc``, ...) with ``error`` (also the ``__cause__``), and
    ``cancelled`` says whether the open document was cancelled afterwards."""

    def __init__(self, step: str, error: Error, cancelled: bool):
        suffix = "; the document was cancelled" if cancelled else "; the document may still be open"
        super().__init__(f"receipt not fiscalised: step {step} failed ({error}){suffix}")
        self.step = step
        self.error = error
        self.cancelled = cancelled


class ReceiptOutcomeUnknown(Error):
    """The closing of the receipt went out as ``task_id`` but the register could not tell what
    became of it (``why``). Do not close it again: ask with :meth:`Register.wait` or
    :meth:`Register.query` later."""

    def __init__(self, task_id: int, why: str):
        super().__init__(f"what became of the receipt is unknown: {why}; do not close it again, "
                         f"ask about task {task_id}")
        self.task_id = task_id
        self.why = why


class SimulatorError(Error):
    """The simulator program was not found, or did not start; the message says why."""
