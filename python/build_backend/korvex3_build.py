"""The package's build backend: the wheel and the source archive made with the standard library
alone, so that `pip install --no-build-isolation --no-index ./python` works under any python3,
whether or not it has setuptools and the wheel package (a plain venv has neither of the pair)."""
import base64
import hashlib
import io
import re
import tarfile
import zipfile
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[1]
PACKAGE = "korvex3"


def _project():
    text = (SOURCE / "pyproject.toml").read_text(encoding="utf-8")
    table = text.split("[project]", 1)[1].split("\n[", 1)[0]
    return dict(re.findall(r'^([\w-]+) = "([^"]*)"$', table, re.M)), re.findall(r'^    "([^"]+)",$', table, re.M)


def _metadata():
    fields, classifiers = _project()
    lines = [
        "Metadata-Version: 2.1",
        f"Name: {fields['name']}",
        f"Version: {fields['version']}",
        f"Summary: {fields['description']}",
        f"Requires-Python: {fields['requires-python']}",
        *(f"Classifier: {classifier}" for classifier in classifiers),
        "Description-Content-Type: text/markdown",
    ]
    readme = (SOURCE / fields["readme"]).read_text(encoding="utf-8")
    return fields["name"], fields["version"], "\n".join(lines) + "\n\n" + readme


def _package_files():
    return sorted(path for path in (SOURCE / PACKAGE).iterdir() if path.suffix == ".py" or path.name == "py.typed")


def _digest(data):
    return "sha256=" + base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    name, version, metadata = _metadata()
    info = f"{name}-{version}.dist-info"
    entries = [(f"{PACKAGE}/{path.name}", path.read_bytes()) for path in _package_files()]
    entries += [
        (f"{info}/METADATA", metadata.encode()),
        (f"{info}/WHEEL", b"Wheel-Version: 1.0\nGenerator: korvex3_build\nRoot-Is-Purelib: true\nTag: py3-none-any\n"),
    ]
    record = "".join(f"{path},{_digest(data)},{len(data)}\n" for path, data in entries) + f"{info}/RECORD,,\n"
    entries.append((f"{info}/RECORD", record.encode()))
    filename = f"{name}-{version}-py3-none-any.whl"
    with zipfile.ZipFile(Path(wheel_directory) / filename, "w", zipfile.ZIP_DEFLATED) as wheel:
        for path, data in entries:
            wheel.writestr(path, data)
    return filename


def build_sdist(sdist_directory, config_settings=None):
    name, version, metadata = _metadata()
    root = f"{name}-{version}"
    files = [SOURCE / "pyproject.toml", SOURCE / "README.md", Path(__file__).resolve(), *_package_files()]
    filename = f"{root}.tar.gz"
    with tarfile.open(Path(sdist_directory) / filename, "w:gz", format=tarfile.PAX_FORMAT) as archive:
        for path in files:
            archive.add(path, f"{root}/{path.relative_to(SOURCE)}")
        data = metadata.encode()
        member = tarfile.TarInfo(f"{root}/PKG-INFO")
        member.size = len(data)
        archive.addfile(member, io.BytesIO(data))
    return filename
