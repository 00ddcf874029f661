"""What a device call gave back."""
from __future__ import annotations

import json
from dataclasses import dataclass
from typing import Any, Optional


@dataclass(frozen=True)
class Result:
    """The outcome of one device call that the library completed (result code 0).

    ``text`` is the result text exactly as the library handed it out (``None`` for ``reset``
    and ``fremu_reset``, which give a result code only). ``response`` and ``extended`` are the
    register's own verdict from that text, ``data`` its ``data`` member (``None`` when there is
    none) and ``task_id`` the task id the call used, for the calls that take one.
    """

    data: Any
    response: Optional[int]
    extended: Optional[int]
    task_id: Optional[int]
    text: Optional[str]

    @property
    def accepted(self) -> bool:
        """True when the register accepted the request (or has finished the task)."""
        return self.response == 0 and self.extended in (0, None)

    @property
    def running(self) -> bool:
        """True for the register's answer about a task it is still working on (3/103)."""
        return self.response == 3 and self.extended == 103

    @classmethod
    def from_text(cls, text: Optional[str], task_id: Optional[int]) -> Result:
        """Reads the envelope {"data":…,"extended":n,"response":n}; other texts keep only ``text``."""
        envelope = _parsed(text)
        if not isinstance(envelope, dict):
            return cls(None, None, None, task_id, text)
        return cls(
            envelope.get("data"),
            _number(envelope.get("response")),
            _number(envelope.get("extended", 0)),
            task_id,
            text,
        )


def _parsed(text: Optional[str]) -> Any:
    if text is None:
        return None
    try:
        return json.loads(text)
    except ValueError:
        return None


def _number(value: Any) -> Optional[int]:
    return value if isinstance(value, int) and not isinstance(value, bool) else None
