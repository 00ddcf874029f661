"""The lines a child program writes to a pipe, kept as they come and current when read."""
from __future__ import annotations

import os
import select
import threading
from collections import deque
from typing import Deque, List


class KeptLines:
    """Reads a pipe on a thread of its own and keeps its last ``limit`` lines.

    :meth:`current` returns every line that was already written to the pipe when it was
    called: the simulator logs a request before it answers, so a caller that has its reply
    finds the request's line there, however far behind the reading thread was."""

    def __init__(self, fd: int, limit: int):
        self._fd = fd
        self._lines: Deque[str] = deque(maxlen=limit)
        self._partial = b""
        self._closed = False
        # Held from the moment the pipe is found readable until what was read is kept.
        self._lock = threading.Lock()
        self._kept = threading.Condition(self._lock)
        self._thread = threading.Thread(target=self._read, daemon=True)
        self._thread.start()

    def _read(self) -> None:
        while not self._closed:
            select.select([self._fd], [], [])
            with self._lock:
                chunk = os.read(self._fd, 65536)
                if not chunk:
                    self._closed = True
                    chunk = b"\n" if self._partial else b""
                *complete, self._partial = (self._partial + chunk).split(b"\n")
                self._lines.extend(line.decode("utf-8", "replace") for line in complete)
                self._kept.notify_all()

    def _unread(self) -> bool:
        return not self._closed and bool(select.select([self._fd], [], [], 0)[0])

    def current(self, wait: float = 5.0) -> List[str]:
        """The lines kept so far, after reading what the pipe holds now (waiting at most
        ``wait`` seconds for the reading thread)."""
        with self._lock:
            self._kept.wait_for(lambda: not self._unread(), wait)
            return list(self._lines)

    def join(self) -> None:
        self._thread.join()
