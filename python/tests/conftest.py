import pytest

import korvex3
from sample import OPERATOR


@pytest.fixture
def start_simulator():
    """Starts simulators with the program's options; stops them after the test."""
    started = []

    def start(**options):
        simulator = korvex3.Simulator(**options)
        started.append(simulator)
        return simulator

    yield start
    for simulator in started:
        assert simulator.stop() == 0


@pytest.fixture
def simulator(start_simulator):
    return start_simulator(task_delay=0, verbose=True)


@pytest.fixture
def register(simulator):
    with korvex3.Register(simulator.address, timeout=5.0) as register:
        yield register


@pytest.fixture
def shift(register):
    """A register in emulation mode with an open shift."""
    register.enter()
    register.open_shift(OPERATOR)
    return register
