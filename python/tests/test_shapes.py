"""The package's table of device-function shapes against the library's own header: a function
added, removed or changed there cannot leave ctypes calling it with the wrong parameters."""
import re
from pathlib import Path

import pytest

from korvex3 import _native

HEADER = Path(__file__).resolve().parents[2] / "include" / "korvex3" / "korvex3.h"

# The parameters between `timeout` and `out`, as the header writes them, for each shape.
_PARAMETERS = {
    "": _native.NO_INPUT,
    "const char* json": _native.JSON,
    "KORVEX3_OUT(korvex3_u32) taskId, const char* json": _native.TASK_JSON,
    "KORVEX3_OUT(korvex3_u32) taskId": _native.TASK,
    "korvex3_u32 task": _native.QUERY,
}
# Functions that run several commands and take more than a device function does.
_COMPOSITE = {"korvex3_follow_task", "korvex3_receipt_run", "korvex3_receipt_settle"}


def _declared():
    declaration = re.compile(r"KORVEX3_API int (korvex3_\w+)\(int handle, korvex3_u16 timeout(.*)\);")
    shapes = {}
    for name, rest in declaration.findall(HEADER.read_text(encoding="utf-8")):
        if name in _COMPOSITE:
            continue
        rest = rest.strip(", ")
        if not rest:
            shapes[name] = _native.SILENT
            continue
        inputs = rest.rsplit(", KORVEX3_OUT(const char*) out", 1)[0] if rest.endswith("out") else rest
        inputs = "" if inputs == "KORVEX3_OUT(const char*) out" else inputs
        shapes[name] = _PARAMETERS.get(inputs, f"unknown parameters: {inputs}")
    return shapes


@pytest.mark.skipif(not HEADER.is_file(), reason="the library's header is not beside the package")
def test_every_device_function_of_the_header_has_its_shape():
    assert _native.SHAPES == _declared()
