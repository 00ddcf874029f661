import os
import shutil
import subprocess
import sys
from pathlib import Path

import pytest

import korvex3

SOURCE = Path(__file__).resolve().parents[1]


# A plain venv sees neither Debian's setuptools nor its wheel package, as under a python3 that
# is not Debian's: the package must build without them.
@pytest.mark.parametrize("site_packages", [["--system-site-packages"], []], ids=["debian-site", "plain-venv"])
def test_pip_installs_the_package_offline_into_a_fresh_environment(tmp_path, site_packages):
    # A copy, so that the build leaves nothing in the source folder.
    source = tmp_path / "source"
    shutil.copytree(SOURCE, source, ignore=shutil.ignore_patterns("tests", "build", "*.egg-info", "__pycache__"))
    environment = tmp_path / "venv"
    subprocess.run([sys.executable, "-m", "venv", *site_packages, str(environment)], check=True)
    python = str(environment / "bin" / "python")
    offline = dict(os.environ, PIP_NO_INDEX="1", PIP_DISABLE_PIP_VERSION_CHECK="1")
    subprocess.run([python, "-m", "pip", "install", "--no-build-isolation", "--quiet", str(source)],
                   env=offline, check=True, cwd=tmp_path)
    script = ("import korvex3, pathlib\n"
              "print(pathlib.Path(korvex3.__file__).parent)\n"
              "print((pathlib.Path(korvex3.__file__).parent / 'py.typed').is_file())\n"
              "print(korvex3.version())")
    shown = subprocess.run([python, "-c", script], env=offline, check=True, cwd=tmp_path,
                           capture_output=True, text=True).stdout.splitlines()
    assert Path(shown[0]).is_relative_to(environment)
    assert shown[1:] == ["True", str(korvex3.version())]
