"""Turning the library's result code and text into a Result or the matching exception."""
from __future__ import annotations

import json
from typing import List, Optional

from . import _native
from .errors import InputRefused, LibraryError, RegisterRefused
from .result import Result

INPUT_REFUSED = -8


def describe(code: int) -> str:
    """A result code of the library in words."""
    raw = _native.library().korvex3_describe(code)
    return _native.text_of(raw) or f"result code {code}"


def _refused_keys(text: Optional[str]) -> List[str]:
    try:
        keys = json.loads(text) if text else []
    except ValueError:
        return []
    return [key for key in keys if isinstance(key, str)] if isinstance(keys, list) else []


def register_refused(function: str, result: Result) -> RegisterRefused:
    """The refusal, with the register's codes in the library's words."""
    raw = _native.library().korvex3_describe_response(result.response or 0, result.extended or 0)
    return RegisterRefused(function, result, _native.text_of(raw) or "")


def library_error(code: int, function: str, text: Optional[str], task_id: Optional[int]) -> LibraryError:
    if code == INPUT_REFUSED:
        return InputRefused(code, describe(code), function, _refused_keys(text))
    return LibraryError(code, describe(code), function, task_id or None)


def outcome(function: str, reply: _native.Reply, check: bool) -> Result:
    """The Result of a call, or the exception it calls for."""
    if reply.code < 0:
        raise library_error(reply.code, function, reply.text, reply.task_id)
    result = Result.from_text(reply.text, reply.task_id or None)
    if check and result.response not in (None, 0):
        raise register_refused(function, result)
    return result
