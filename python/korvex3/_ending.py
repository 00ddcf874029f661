"""The context-manager end shared by Register and Simulator: `with` ends them, and so does
the garbage collector for one that was forgotten."""
from __future__ import annotations

from typing import TypeVar

Self = TypeVar("Self", bound="EndsOnExit")


class EndsOnExit:
    def _end(self) -> None:
        raise NotImplementedError

    def __enter__(self: Self) -> Self:
        return self

    def __exit__(self, *exception: object) -> None:
        self._end()

    def __del__(self) -> None:
        try:
            self._end()
        except Exception:  # a half-made object, or the interpreter shutting down
            pass
