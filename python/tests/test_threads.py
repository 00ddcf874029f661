import threading
import time

import korvex3
from sample import OPERATOR, TEA, requests_of

RECEIPTS = 3


def test_two_threads_on_two_registers(start_simulator):
    simulators = [start_simulator(task_delay=0) for _ in range(2)]
    numbers = {}
    failures = []

    def sell(index):
        try:
            with korvex3.Register(simulators[index].address, timeout=5.0) as register:
                register.enter()
                register.open_shift(OPERATOR)
                numbers[index] = [register.receipt(OPERATOR, [TEA], {"cash": TEA["price"] * 2}).number
                                  for _ in range(RECEIPTS)]
        except Exception as error:  # reported below, with the thread it happened on
            failures.append((index, error))

    threads = [threading.Thread(target=sell, args=(index,)) for index in range(2)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert failures == []
    # each register numbered its own documents: the shift opening, then the receipts
    assert numbers[0] == numbers[1] and len(set(numbers[0])) == RECEIPTS


def test_a_call_waiting_for_its_reply_lets_other_threads_run(start_simulator):
    # The first register's second reply comes 3 s late; if the call held the interpreter
    # lock, no other thread could run until it returned.
    slow = start_simulator(verbose=True, fault=["delay:0@1", "delay:3000"])
    quick = start_simulator()
    slow_register = korvex3.Register(slow.address, timeout=10.0)
    returned = threading.Event()

    def wait_for_the_slow_reply():
        slow_register.state()
        returned.set()

    thread = threading.Thread(target=wait_for_the_slow_reply)
    thread.start()
    while not requests_of(slow, "get_state") and not returned.is_set():
        time.sleep(0.01)
    with korvex3.Register(quick.address) as quick_register:
        for _ in range(5):
            quick_register.info()
    finished_first = not returned.is_set()
    thread.join()
    slow_register.close()
    assert finished_first


def test_threads_sharing_one_register_are_taken_in_turn(register):
    # The library forbids two calls at once on one handle; the Register keeps them apart.
    answers = []

    def ask():
        answers.extend(register.info().data["serial"] for _ in range(20))

    threads = [threading.Thread(target=ask) for _ in range(4)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert answers == [register.serial] * 80
