import pytest

import korvex3
from sample import OPERATOR


def test_version_and_result_codes_in_words():
    assert korvex3.version() == (3, 9, 56, 361)
    assert korvex3.describe(-4) != korvex3.describe(-6)
    assert korvex3.describe(-4)


def test_the_log_level_is_one_of_the_two():
    korvex3.set_log_level(korvex3.LOG_OFF)
    with pytest.raises(ValueError):
        korvex3.set_log_level(5)
    assert korvex3.log_path() is None or korvex3.log_path().endswith("libkorvex.log")


def test_task_ids_continue_from_the_number_given(register):
    register.enter()
    register.set_next_task_id(0xFFFFFFFE)
    assert register.open_shift(OPERATOR).task_id == 0xFFFFFFFE
    assert register.report_x().task_id == 0xFFFFFFFF


@pytest.mark.parametrize("number, error", [(0, ValueError), (2**32, ValueError), (-1, ValueError), ("7", TypeError)])
def test_a_next_task_id_out_of_range_is_refused_unwrapped(register, number, error):
    with pytest.raises(error):
        register.set_next_task_id(number)


@pytest.mark.parametrize("task", [-1, 2**32])
def test_a_task_to_ask_about_out_of_range_is_refused_unwrapped(register, task):
    with pytest.raises(ValueError):
        register.query(task)


def test_the_register_is_known_by_its_serial_from_the_opening(register):
    assert register.serial and register.serial == register.info().data["serial"]
    assert register.opened.accepted
    assert register.serial in repr(register)


def test_a_trace_recorded_is_read_back_frame_by_frame(simulator, register, tmp_path):
    path = tmp_path / "run.pcapng"
    korvex3.set_trace(path)
    try:
        register.enter()
    finally:
        korvex3.set_trace(None)
    frames = korvex3.read_trace(path)
    assert [(frame["direction"], frame["name"]) for frame in frames][-2:] == [("request", "enter"), ("reply", "enter")]
    assert frames[-1]["response"] == 0 and frames[-1]["response_words"]
    assert frames[-2]["to"] == simulator.address


@pytest.mark.parametrize("content, why", [(None, "cannot read"), (b"hello, register\n", "pcapng")])
def test_a_file_that_is_no_trace_is_refused_in_words(tmp_path, content, why):
    path = tmp_path / "not-a-trace"
    if content is not None:
        path.write_bytes(content)
    with pytest.raises(korvex3.LibraryError, match=why):
        korvex3.read_trace(path)
