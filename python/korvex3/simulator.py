"""The simulator program korvex3-sim on a free loopback port, for tests and demos."""
from __future__ import annotations

import os
import shutil
import signal
import subprocess
import threading
from typing import IO, Any, Dict, List, Optional

from ._ending import EndsOnExit
from ._kept_lines import KeptLines
from ._timeouts import seconds
from .errors import SimulatorError

_PROGRAM = "korvex3-sim"
_READY = "listening on "
_KEPT_LINES = 10000
_STOP_SECONDS = 5.0


def find_program() -> str:
    """The simulator program: KORVEX3_SIM when set, else korvex3-sim on PATH."""
    chosen = os.environ.get("KORVEX3_SIM") or shutil.which(_PROGRAM)
    if not chosen:
        raise SimulatorError(f"{_PROGRAM} not found: set KORVEX3_SIM or put it on PATH")
    return chosen


def option_words(options: Dict[str, Any]) -> List[str]:
    """The program's command line for keyword options: task_delay=0 is --task-delay 0, a true
    flag (verbose=True) the option alone, a list (fault=[...]) the option once per element."""
    words: List[str] = []
    for name, value in options.items():
        if name in ("host", "port", "help"):
            raise ValueError(f"the simulator chooses its own loopback address; {name} cannot be given")
        option = "--" + name.replace("_", "-")
        if value is True:
            words.append(option)
        elif value is None or value is False:
            continue
        else:
            for element in value if isinstance(value, (list, tuple)) else [value]:
                words += [option, str(element)]
    return words


class Simulator(EndsOnExit):
    """Starts korvex3-sim on a free port of 127.0.0.1 with the program's own options as
    keyword arguments, and stops it on :meth:`stop` or at the end of a ``with`` block::

        with korvex3.Simulator(task_delay=0, fault=["delay:0@5", "close"]) as sim:
            with korvex3.Register(sim.address) as register:
                ...

    Options: state (a file), verbose, task_delay (ms), import_piece (bytes), unregistered,
    fault (one or a list, KIND[:ARG[:ARG]][@COUNT]); see the program's --help. With
    verbose=True, :attr:`lines` holds its lines about each request and reply.
    """

    def __init__(self, *, program: Optional[str] = None, start_timeout: float = 10.0, **options: Any):
        command = [program or find_program(), "--host", "127.0.0.1", "--port", "0", *option_words(options)]
        self._ready = threading.Event()
        self.address = ""
        try:
            self._process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                             stderr=subprocess.PIPE)
        except OSError as error:
            raise SimulatorError(f"{command[0]} did not start: {error}") from error
        assert self._process.stdout is not None and self._process.stderr is not None
        self._lines = KeptLines(self._process.stderr.fileno(), _KEPT_LINES)
        self._address_reader = threading.Thread(target=self._read_address, args=(self._process.stdout,), daemon=True)
        self._address_reader.start()
        self._ready.wait(seconds(start_timeout, "start_timeout"))
        if not self.address:
            self.stop()
            raise SimulatorError(f"{command[0]} did not start: " + " ".join(self.lines or ["no address in time"]))

    def _read_address(self, stream: IO[bytes]) -> None:
        for raw in stream:
            line = raw.decode("utf-8", "replace")
            if not self.address and _READY in line:
                self.address = line.split(_READY, 1)[1].strip()
                self._ready.set()
        self._ready.set()  # ended without one

    @property
    def lines(self) -> List[str]:
        """What the program wrote to its error stream (with verbose=True, a line per request
        and reply); the last 10000 lines."""
        return self._lines.current()

    @property
    def running(self) -> bool:
        return self._process.poll() is None

    def stop(self) -> int:
        """Stops the program with SIGTERM (SIGKILL after 5 s) and returns its exit status."""
        if self._process.poll() is None:
            self._process.send_signal(signal.SIGTERM)
            try:
                self._process.wait(_STOP_SECONDS)
            except subprocess.TimeoutExpired:
                self._process.kill()
                self._process.wait()
        self._address_reader.join()
        self._lines.join()
        for stream in (self._process.stdout, self._process.stderr):
            if stream:
                stream.close()
        return self._process.returncode

    def _end(self) -> None:
        self.stop()

    def __repr__(self) -> str:
        return f"<korvex3.Simulator {self.address or 'not started'} {'running' if self.running else 'stopped'}>"
