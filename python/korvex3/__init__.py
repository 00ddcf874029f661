"""korvex3: drive a Korvex fiscal register from Python, through the libkorvex3 library.

    import korvex3
    from decimal import Decimal

    with korvex3.Register("127.0.0.1:8080", timeout=5.0) as register:
        register.enter()
        register.open_shift(user_id=1, user_name="Ivanova")
        document = register.receipt(
            operator={"user_id": 1, "user_name": "Ivanova"},
            items=[{"dept_id": 1, "price": korvex3.to_units(Decimal("150.00")),
                    "quant": korvex3.to_units(1), "intcode": "A1", "name": "Tea"}],
            payments={"cash": korvex3.to_units(Decimal("150.00"))})
        print(document.number, document.date, document.sign)

The library is found through KORVEX3_LIBRARY, then beside this package, then by the loader's
usual search (libkorvex3.so.3); the simulator program through KORVEX3_SIM, then PATH.
"""
from ._receipt import FiscalDocument
from .errors import (
    Error,
    InputRefused,
    LibraryError,
    LibraryNotFound,
    ReceiptFailed,
    ReceiptOutcomeUnknown,
    RegisterRefused,
    SimulatorError,
    TaskStillRunning,
)
from .library import LOG_DEBUG, LOG_OFF, describe, log_path, read_trace, set_log_level, set_trace, version
from .money import UNITS, from_units, to_units
from .register import Register
from .result import Result
from .simulator import Simulator

__version__ = "3.9.56"

__all__ = [
    "Error",
    "FiscalDocument",
    "InputRefused",
    "LOG_DEBUG",
    "LOG_OFF",
    "LibraryError",
    "LibraryNotFound",
    "ReceiptFailed",
    "ReceiptOutcomeUnknown",
    "Register",
    "RegisterRefused",
    "Result",
    "SimulatorError",
    "TaskStillRunning",
    "UNITS",
    "Simulator",
    "describe",
    "from_units",
    "log_path",
    "read_trace",
    "set_log_level",
    "set_trace",
    "to_units",
    "version",
]
