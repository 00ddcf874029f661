"""The operator, goods and payments the tests sell with (prices in the register's units)."""
OPERATOR = {"user_id": 1, "user_name": "Ivanova"}
TEA = {"dept_id": 1, "price": 1500000, "quant": 20000, "intcode": "A1", "name": "Tea"}  # 2 x 150.00
BISCUITS = {"dept_id": 1, "price": 899000, "quant": 10000, "intcode": "B7", "name": "Biscuits"}  # 89.90
TOTAL = 3899000  # 389.90
# Replies before the closing of a receipt on a fresh register: open, enter, open_shift,
# open_doc, add_item, the fiscal drive's state (a simulator fault after this many harmless ones
# hits the closing).
REPLIES_BEFORE_CLOSING = 6


def requests_of(simulator, command):
    """The simulator's verbose lines of the requests with this command name."""
    return [line for line in simulator.lines if line.startswith("request") and f" {command}:" in line]
