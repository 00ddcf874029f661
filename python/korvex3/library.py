"""What concerns the library as a whole: its version, its log, its result codes in words."""
from __future__ import annotations

import ctypes
from typing import Optional, Tuple

from . import _native
from ._outcome import describe

LOG_OFF = 0
LOG_DEBUG = 1

__all__ = ["LOG_DEBUG", "LOG_OFF", "describe", "log_path", "set_log_level", "version"]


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
