"""The shared library: where it is found, how its functions are declared, and raw calls that
copy every text out before the library can free it."""
from __future__ import annotations

import ctypes
import os
import sysconfig
import threading
from dataclasses import dataclass
from pathlib import Path
from typing import Dict, List, Optional

from .errors import LibraryNotFound

SONAME = "libkorvex3.so.3"

_int = ctypes.c_int
_u16 = ctypes.c_uint16
_u32 = ctypes.c_uint32
_text = ctypes.c_char_p
# The C++ out-parameters are references, which have the ABI of pointers.
_task_out = ctypes.POINTER(ctypes.c_uint32)
_text_out = ctypes.POINTER(ctypes.c_char_p)

# The parameters between `timeout` and `out` of each device function, by shape.
NO_INPUT, JSON, TASK_JSON, TASK, SILENT, QUERY = "no input", "json", "task json", "task", "silent", "query"
_PARAMETERS: Dict[str, List[type]] = {
    NO_INPUT: [_text_out],
    JSON: [_text, _text_out],
    TASK_JSON: [_task_out, _text, _text_out],
    TASK: [_task_out, _text_out],
    SILENT: [],
    QUERY: [_u32, _text_out],
}

SHAPES: Dict[str, str] = {
    "korvex3_get_info": NO_INPUT,
    "korvex3_get_state": NO_INPUT,
    "korvex3_fremu_enter": NO_INPUT,
    "korvex3_fremu_exit": NO_INPUT,
    "korvex3_fremu_keep_alive": JSON,
    "korvex3_reset": SILENT,
    "korvex3_fremu_reset": SILENT,
    "korvex3_fremu_query": QUERY,
    "korvex3_fremu_open_shift": TASK_JSON,
    "korvex3_fremu_close_shift": TASK_JSON,
    "korvex3_fremu_open_doc": TASK_JSON,
    "korvex3_fremu_close_doc": TASK_JSON,
    "korvex3_fremu_cancel_doc": TASK,
    "korvex3_fremu_add_item": TASK_JSON,
    "korvex3_fremu_set_agent": TASK_JSON,
    "korvex3_fremu_set_client_info": TASK_JSON,
    "korvex3_fremu_set_industry_props": TASK_JSON,
    "korvex3_fremu_query_marking": TASK_JSON,
    "korvex3_fremu_add_text": TASK_JSON,
    "korvex3_fremu_add_footer": TASK_JSON,
    "korvex3_fremu_print": TASK_JSON,
    "korvex3_fremu_print_doc": TASK_JSON,
    "korvex3_get_fd": JSON,
    "korvex3_get_fdstate": NO_INPUT,
    "korvex3_get_fdtag": JSON,
    "korvex3_read_goods": JSON,
    "korvex3_write_goods": JSON,
    "korvex3_delete_goods": JSON,
    "korvex3_fremu_report_x": TASK,
    "korvex3_fremu_report_xe": TASK_JSON,
    "korvex3_fremu_report_state": TASK,
    "korvex3_fremu_get_money": NO_INPUT,
    "korvex3_fremu_close_archive": TASK_JSON,
    "korvex3_set_datetime": JSON,
    "korvex3_import_doc": JSON,
    "korvex3_import_doc2": JSON,
    "korvex3_fremu_registration": TASK_JSON,
}

# korvex3_read_trace's callback: (user, frame JSON) -> non-zero to stop.
TRACE_TAKER = ctypes.CFUNCTYPE(_int, ctypes.c_void_p, ctypes.c_char_p)

_loaded: Optional[ctypes.CDLL] = None
_loading = threading.Lock()


def _declare(library: ctypes.CDLL) -> None:
    for name, shape in SHAPES.items():
        function = getattr(library, name)
        function.argtypes = [_int, _u16] + _PARAMETERS[shape]
        function.restype = _int
    declarations = {
        "korvex3_open": ([_text, _u16, _text_out], _int),
        "korvex3_close": ([_int], _int),
        "korvex3_version": ([ctypes.POINTER(_int)] * 4, None),
        "korvex3_set_log_level": ([_int], _int),
        "korvex3_log_path": ([], _text),
        "korvex3_describe": ([_int], _text),
        "korvex3_describe_response": ([_u32, _u32], _text),
        "korvex3_call_name": ([_text], _text),
        "korvex3_set_trace": ([_text], _int),
        "korvex3_read_trace": ([_text, TRACE_TAKER, ctypes.c_void_p, _text_out], _int),
        "korvex3_protocol_tables": ([], _text),
        "korvex3_set_next_task": ([_int, _u32], _int),
        "korvex3_free_texts": ([_int], _int),
        "korvex3_follow_task": ([_int, _u16, _u32, _u32, _u32, _text_out], _int),
        "korvex3_receipt_run": ([_int, _u16, _text, _u32, ctypes.c_void_p, _text_out], _int),
    }
    for name, (parameters, result) in declarations.items():
        function = getattr(library, name)
        function.argtypes = parameters
        function.restype = result


def _beside_package() -> List[Path]:
    """The package's own folder, the folder it is installed in, and the library folder of the
    prefix it is installed under (prefix/lib/python3/dist-packages/korvex3 -> prefix/lib)."""
    package = Path(__file__).resolve().parent
    folders = [package, package.parent]
    if package.parent.name in ("dist-packages", "site-packages") and len(package.parents) > 2:
        lib = package.parents[2]
        folders.append(lib)
        multiarch = sysconfig.get_config_var("MULTIARCH")
        if multiarch:
            folders.append(lib / multiarch)
    return [folder / SONAME for folder in folders]


def _open_first(places: List[str]) -> ctypes.CDLL:
    failures = []
    for place in places:
        try:
            return ctypes.CDLL(place)
        except OSError as error:
            failures.append(f"{place}: {error}")
    raise LibraryNotFound("the korvex3 library could not be loaded; tried " + "; ".join(failures)
                          + f". Set KORVEX3_LIBRARY to the path of {SONAME}, or install the library"
                          " where the loader finds it (then run ldconfig)")


def library() -> ctypes.CDLL:
    """The loaded library: from KORVEX3_LIBRARY when set, else beside the installed package,
    else by the loader's usual search. Loaded once per process, on first use."""
    global _loaded
    with _loading:
        if _loaded is None:
            chosen = os.environ.get("KORVEX3_LIBRARY")
            if chosen:
                places = [chosen]
            else:
                places = [str(p) for p in _beside_package() if p.is_file()] + [SONAME]
            loaded = _open_first(places)
            try:
                _declare(loaded)
            except AttributeError as error:
                raise LibraryNotFound(f"{loaded._name} lacks a function of this package: {error}") from None
            _loaded = loaded
        return _loaded


def text_of(raw: Optional[bytes]) -> Optional[str]:
    return None if raw is None else raw.decode("utf-8", errors="replace")


@dataclass(frozen=True)
class Reply:
    """One raw call: the result code, the text handed out (copied), the task id reported."""

    code: int
    text: Optional[str]
    task_id: Optional[int]


def call(name: str, handle: int, timeout_ms: int, json: bytes = b"{}", task: int = 0) -> Reply:
    """Calls the device function `name` and copies its text out; then frees the texts of the
    handle, so that a long-lived connection does not grow. One call at a time per handle."""
    lib = library()
    shape = SHAPES[name]
    out = ctypes.c_char_p()
    task_id = ctypes.c_uint32(0)
    arguments: Dict[str, List[object]] = {
        NO_INPUT: [ctypes.byref(out)],
        JSON: [json, ctypes.byref(out)],
        TASK_JSON: [ctypes.byref(task_id), json, ctypes.byref(out)],
        TASK: [ctypes.byref(task_id), ctypes.byref(out)],
        SILENT: [],
        QUERY: [task, ctypes.byref(out)],
    }
    code = getattr(lib, name)(handle, timeout_ms, *arguments[shape])
    text = text_of(out.value)
    lib.korvex3_free_texts(handle)
    reported = task_id.value if shape in (TASK_JSON, TASK) else None
    return Reply(code, text, reported)
