import subprocess
import sys
from pathlib import Path

PACKAGE_FOLDER = Path(__file__).resolve().parents[1]


def test_the_package_type_checks_strictly():
    checked = subprocess.run([sys.executable, "-m", "mypy", "--strict", "--no-incremental", "korvex3"],
                             cwd=PACKAGE_FOLDER, capture_output=True, text=True)
    assert checked.returncode == 0, checked.stdout + checked.stderr
