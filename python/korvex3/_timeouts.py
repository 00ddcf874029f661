"""Time-outs: seconds for Python, whole milliseconds of 16 bits for the library."""
from __future__ import annotations

import math
from numbers import Real

LIBRARY_LIMIT_MS = 65535


def seconds(value: object, what: str) -> float:
    """A non-negative, finite number of seconds; ValueError or TypeError otherwise."""
    if isinstance(value, bool) or not isinstance(value, Real):
        raise TypeError(f"{what} is a number of seconds, not {type(value).__name__}")
    number = float(value)
    if not math.isfinite(number) or number < 0:
        raise ValueError(f"{what} must be a finite number of seconds, not below 0: {value!r}")
    return number


def milliseconds(value: object, what: str = "timeout") -> int:
    """The library's reply time-out for `value` seconds, refused with ValueError when it does
    not fit 0..65535 ms (the library takes 16 bits and would wrap a larger number)."""
    number = seconds(value, what)
    ms = round(number * 1000)
    if ms > LIBRARY_LIMIT_MS:
        raise ValueError(f"{what} must be at most {LIBRARY_LIMIT_MS / 1000} seconds: {value!r}")
    return ms
