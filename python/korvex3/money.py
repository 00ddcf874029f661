"""Money and quantities: the library takes and gives integers in the register's units,
1/10000 of a currency unit or of a piece (price 1500000 is 150.00, quantity 10000 one piece)."""
from __future__ import annotations

from decimal import Decimal, InvalidOperation, localcontext
from typing import Union

UNITS = 10000


def to_units(amount: Union[Decimal, int, str]) -> int:
    """The register's integer for an amount or quantity: ``to_units(Decimal("150.00"))`` is
    1500000. Floats are refused (TypeError): they cannot hold most amounts exactly. An amount
    finer than 1/10000 is refused with ValueError instead of being rounded."""
    if isinstance(amount, (bool, float)) or not isinstance(amount, (Decimal, int, str)):
        raise TypeError(f"an amount is a Decimal, an int or a str, not {type(amount).__name__}")
    try:
        exact = Decimal(amount)
    except InvalidOperation:
        raise ValueError(f"not an amount: {amount!r}") from None
    if not exact.is_finite():
        raise ValueError(f"not a finite amount: {amount!r}")
    with localcontext() as exactly:
        exactly.prec = len(exact.as_tuple().digits) + 8  # no rounding by the context
        units = exact.scaleb(4)
    if units != units.to_integral_value():
        raise ValueError(f"{amount!r} is finer than the register's unit of 1/{UNITS}")
    return int(units)


def from_units(units: int) -> Decimal:
    """The amount or quantity of the register's integer: ``from_units(1500000)`` is
    ``Decimal("150.0000")``."""
    if isinstance(units, bool) or not isinstance(units, int):
        raise TypeError(f"units are an int, not {type(units).__name__}")
    return Decimal(units).scaleb(-4)
