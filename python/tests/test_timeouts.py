import math

import pytest

import korvex3

# Nothing listens here; the time-outs below are refused before any connection is tried.
NOWHERE = "127.0.0.1:9"


@pytest.mark.parametrize("timeout, error", [
    (65.536, ValueError),   # 65536 ms would wrap to 0 in the library's 16 bits
    (100, ValueError),
    (-0.001, ValueError),
    (math.nan, ValueError),
    (math.inf, ValueError),
    ("5", TypeError),
    (True, TypeError),
])
def test_a_time_out_that_does_not_fit_is_refused_before_connecting(timeout, error):
    with pytest.raises(error):
        korvex3.Register(NOWHERE, timeout=timeout)


@pytest.mark.parametrize("timeout, taken", [(0, 0.0), (0.0004, 0.0), (0.0006, 0.001), (65.535, 65.535)])
def test_time_outs_from_0_to_65535_ms_are_taken(register, timeout, taken):
    register.timeout = timeout
    assert register.timeout == taken


def test_the_longest_time_out_reaches_the_library_unwrapped(register):
    register.timeout = 65.535
    assert register.info().accepted


def test_a_refused_time_out_leaves_the_register_as_it_was(register):
    register.timeout = 2.5
    with pytest.raises(ValueError):
        register.timeout = 70
    assert register.timeout == 2.5


@pytest.mark.parametrize("wait", [-1, math.nan])
def test_the_time_to_wait_for_a_task_is_checked(register, wait):
    with pytest.raises(ValueError):
        register.wait(1, timeout=wait)
