"""What concerns the library as a whole: its version, its log, its result codes in words, its
protocol traces."""
from __future__ import annotations

import ctypes
import json
import os
from typing import Any, Dict, List, Optional, Tuple, Union

from . import _native
from ._outcome import describe
from .errors import LibraryError

LOG_OFF = 0
LOG_DEBUG = 1

__all__ = ["LOG_DEBUG", "LOG_OFF", "describe", "log_path", "read_trace", "set_log_level", "set_trace", "version"]


def version() -> Tuple[int, int, int, int]:
    """The library's version: major, minor, build, revision."""
    parts = [ctypes.c_int() for _ in range(4)]
    _native.library().korvex3_version(*(ctypes.byref(part) for part in parts))
    major, minor, build, revision = (part.value for part in parts)
    return major, minor, build, revision


def set_log_level(level: int) -> None:
    """LOG_DEBUG writes every record of the library to its log file (see log_path);
    LOG_OFF, the level at start, writes none."""
    if level not in (LOG_OFF, LOG_DEBUG):
        raise ValueError(f"the log level is LOG_OFF or LOG_DEBUG, not {level!r}")
    _native.library().korvex3_set_log_level(level)


def log_path() -> Optional[str]:
    """The library's log file, or None when its folder is missing and nothing is written."""
    return _native.text_of(_native.library().korvex3_log_path()) or None


def set_trace(path: Union[str, "os.PathLike[str]", None]) -> None:
    """Records every frame of every call from now on into the pcapng file at ``path`` (it may
    hold strftime fields, "%Y-%m-%d" for a file a day), or stops recording for None."""
    if path is None:
        _native.library().korvex3_set_trace(None)
        return
    code = _native.library().korvex3_set_trace(os.fsencode(path))
    if code != 0:
        raise LibraryError(code, f"the trace file {os.fspath(path)} cannot be created", "set_trace")


def read_trace(path: Union[str, "os.PathLike[str]"]) -> List[Dict[str, Any]]:
    """Every frame of the pcapng trace at ``path``, in file order, as the library decodes it:
    ``time_us``, ``handle``, ``direction``, ``from``, ``to``, ``command``, ``name``,
    ``intact``, ``items`` and, for a reply, ``response`` and ``extended`` with their words
    (docs/reference/korvex3_read_trace.md)."""
    frames: List[Dict[str, Any]] = []

    def take(_user: Optional[int], frame: bytes) -> int:
        frames.append(json.loads(frame.decode("utf-8", errors="replace")))
        return 0

    error = ctypes.c_char_p()
    code = _native.library().korvex3_read_trace(os.fsencode(path), _native.TRACE_TAKER(take), None,
                                                 ctypes.byref(error))
    if code != 0:
        raise LibraryError(code, _native.text_of(error.value) or describe(code), "read_trace")
    return frames
