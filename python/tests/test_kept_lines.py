import subprocess
import sys

from korvex3._kept_lines import KeptLines

# Writes a line to its error stream, then tells its parent so on its output, and waits.
CHILD = """
import sys
for i in range(300):
    print(f"line {i}", file=sys.stderr, flush=True)
    print(i, flush=True)
    sys.stdin.readline()
print("partial", end="", file=sys.stderr, flush=True)
"""


def test_a_line_written_before_its_writer_answers_is_there_when_the_answer_is():
    child = subprocess.Popen([sys.executable, "-c", CHILD], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True)
    kept = KeptLines(child.stderr.fileno(), limit=5)
    for i in range(300):
        assert child.stdout.readline() == f"{i}\n"
        assert kept.current()[-1] == f"line {i}"
        child.stdin.write("\n")
        child.stdin.flush()
    assert child.wait() == 0
    kept.join()
    assert kept.current() == ["line 296", "line 297", "line 298", "line 299", "partial"]
    for stream in (child.stdin, child.stdout, child.stderr):
        stream.close()
