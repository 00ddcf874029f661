from decimal import Decimal

import pytest

import korvex3


@pytest.mark.parametrize("amount, units", [
    (Decimal("150.00"), 1500000),
    (Decimal("89.90"), 899000),
    (Decimal("0.0001"), 1),
    ("19.99", 199900),
    (2, 20000),
    (Decimal("-1.5"), -15000),
    (Decimal("12345678901234.5678"), 123456789012345678),  # beyond the default 28 digits once scaled
])
def test_to_units_is_exact_and_from_units_gives_it_back(amount, units):
    assert korvex3.to_units(amount) == units
    assert korvex3.from_units(units) == Decimal(amount)


@pytest.mark.parametrize("amount, error", [
    (19.99, TypeError),                # a float cannot hold it: 19.99 * 10000 is 199899.99...
    (True, TypeError),
    (None, TypeError),
    (Decimal("0.00001"), ValueError),  # finer than the register's unit: never rounded
    ("1.5 roubles", ValueError),
    (Decimal("NaN"), ValueError),
    (Decimal("Infinity"), ValueError),
])
def test_to_units_refuses(amount, error):
    with pytest.raises(error):
        korvex3.to_units(amount)


@pytest.mark.parametrize("units", [1.5, "150", True])
def test_from_units_takes_only_integers(units):
    with pytest.raises(TypeError):
        korvex3.from_units(units)
