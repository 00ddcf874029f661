"""The JSON text of a call's fields, checked before anything is sent."""
from __future__ import annotations

import json
from decimal import Decimal
from typing import Any, Dict, Mapping, Optional

Fields = Optional[Mapping[str, Any]]


def _refuse_inexact(value: Any, where: str) -> None:
    # The library truncates a float toward zero: 19.99 * 10000 would go out as 199899.
    if isinstance(value, (float, Decimal)):
        raise TypeError(
            f"{where} is a {type(value).__name__} ({value!r}); money and quantities are integers "
            "in the register's units (1/10000): convert with korvex3.to_units(Decimal(...))")
    if isinstance(value, Mapping):
        for key, member in value.items():
            _refuse_inexact(member, f"{where}.{key}" if where else str(key))
    elif isinstance(value, (list, tuple)):
        for index, element in enumerate(value):
            _refuse_inexact(element, f"{where}[{index}]")


def fields_object(fields: Fields, values: Mapping[str, Any]) -> Dict[str, Any]:
    """The fields given as one mapping or as keyword arguments (not both)."""
    if fields is not None and values:
        raise TypeError("give the fields as keyword arguments or as one dict, not both")
    if fields is not None and not isinstance(fields, Mapping):
        raise TypeError(f"the fields are a dict, not {type(fields).__name__}")
    return dict(fields if fields is not None else values)


def json_text(value: Mapping[str, Any]) -> bytes:
    """UTF-8 JSON as the library reads it; floats and decimals are refused first."""
    _refuse_inexact(value, "")
    return json.dumps(value, ensure_ascii=False, separators=(",", ":")).encode("utf-8")
