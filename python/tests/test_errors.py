import os
import subprocess
import sys

import pytest

import korvex3
from sample import OPERATOR, TEA, requests_of


def test_an_invalid_address_is_a_library_error_without_a_handle():
    with pytest.raises(korvex3.LibraryError) as caught:
        korvex3.Register("127.0.0.1:99999")
    assert caught.value.code == -10
    assert caught.value.message == korvex3.describe(-10)
    assert caught.value.message in str(caught.value)


def test_no_register_listening_is_a_library_error(start_simulator):
    simulator = start_simulator()
    address = simulator.address
    simulator.stop()
    with pytest.raises(korvex3.LibraryError) as caught:
        korvex3.Register(address, timeout=1.0)
    assert caught.value.code == -2


@pytest.mark.parametrize("fault, code", [("close", -4), ("bad-crc", -6), ("bad-magic", -7)])
def test_a_lost_reply_names_the_task_that_went_out(start_simulator, fault, code):
    # open and enter answer normally; the opening of the shift loses its reply.
    simulator = start_simulator(fault=["delay:0@2", fault])
    with korvex3.Register(simulator.address, timeout=2.0) as register:
        register.enter()
        register.set_next_task_id(41)
        with pytest.raises(korvex3.LibraryError) as caught:
            register.open_shift(OPERATOR)
        assert (caught.value.code, caught.value.task_id, caught.value.function) == (code, 41, "open_shift")
        assert register.wait(41).accepted  # the register did it all the same


@pytest.mark.parametrize("call, keys", [
    (lambda register: register.open_doc(doc_kind=1, user_id=1, client_inn="123"), ["client_inn"]),
    (lambda register: register.report_xe(), []),  # this function does not say which
])
def test_refused_fields_are_input_refused_with_their_keys(register, simulator, call, keys):
    with pytest.raises(korvex3.InputRefused) as caught:
        call(register)
    assert isinstance(caught.value, korvex3.LibraryError)
    assert (caught.value.code, caught.value.keys) == (-8, keys)
    assert requests_of(simulator, "open_doc") == []


def test_a_refusal_by_the_register_is_raised_or_returned_with_check_false(register):
    # receipt commands outside the emulation mode: response 10
    with pytest.raises(korvex3.RegisterRefused) as caught:
        register.open_shift(OPERATOR)
    assert (caught.value.response, caught.value.function) == (10, "open_shift")
    assert caught.value.result.response == 10
    result = register.open_shift(OPERATOR, check=False)
    assert (result.response, result.accepted) == (10, False)
    assert result.task_id is not None and result.text is not None


def test_wait_raises_the_refusal_a_task_ended_with(register):
    with pytest.raises(korvex3.RegisterRefused) as caught:
        register.wait(999)  # a task the register never saw: response 20
    assert caught.value.response == 20
    assert register.wait(999, check=False).response == 20


def test_wait_gives_up_on_a_task_still_running(start_simulator):
    simulator = start_simulator(task_delay=60000)
    with korvex3.Register(simulator.address) as register:
        register.enter()
        task = register.open_shift(OPERATOR).task_id
        with pytest.raises(korvex3.TaskStillRunning) as caught:
            register.wait(task, timeout=0.3)
    assert isinstance(caught.value, TimeoutError)
    assert caught.value.task_id == task and caught.value.result.running


@pytest.mark.parametrize("fields, values", [
    ({**TEA, "price": 150.0}, {}),                      # a float would be truncated
    ({**TEA, "quant": 1.999}, {}),
    ({}, {**TEA, "price": korvex3.from_units(1500000)}),  # a Decimal is not the register's unit
    ({"list": [{"price": 0.5}]}, {}),                   # nested
    (TEA, {"name": "Tea"}),                             # fields twice
])
def test_bad_fields_are_refused_before_anything_is_sent(shift, simulator, fields, values):
    with pytest.raises(TypeError):
        shift.add_item(fields or None, **values)
    assert requests_of(simulator, "add_item") == []


def test_a_closed_register_refuses_calls(simulator):
    register = korvex3.Register(simulator.address)
    register.close()
    register.close()
    with pytest.raises(ValueError):
        register.info()


@pytest.mark.parametrize("options, error", [
    ({"no_such_option": 1}, korvex3.SimulatorError),
    ({"program": "/nonexistent/korvex3-sim"}, korvex3.SimulatorError),
    ({"port": 8080}, ValueError),  # it always takes a free loopback port of its own
])
def test_a_simulator_that_cannot_start_says_so(options, error):
    with pytest.raises(error):
        korvex3.Simulator(**options)


def test_a_library_that_cannot_be_loaded_is_library_not_found():
    environment = dict(os.environ, KORVEX3_LIBRARY="/nonexistent/libkorvex3.so.3")
    script = "import korvex3\ntry:\n    korvex3.version()\nexcept korvex3.LibraryNotFound as e:\n    print(e)"
    shown = subprocess.run([sys.executable, "-c", script], env=environment, capture_output=True, text=True,
                           cwd=os.path.dirname(os.path.dirname(korvex3.__file__)), check=True)
    assert "/nonexistent/libkorvex3.so.3" in shown.stdout
    assert "Set KORVEX3_LIBRARY" in shown.stdout
