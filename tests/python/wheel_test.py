#!/usr/bin/env python3
"""The one wheel, as users get it: installed with pip --no-index into a fresh venv of Debian's
Python (which sees Debian's pandas and Dask) where the package's tests run, and into a venv of
every other CPython from 3.9 on that the machine has (pyenv's), where it must import and read
as mintid-parse does. Its extension is built on the limited API: one .abi3.so.

Usage: wheel_test.py WHEEL MINTID_PARSE [PYTEST_ARGS...]"""
import glob
import json
import os
import subprocess
import sys
import tempfile
import zipfile

wheel, mintid_parse = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
here = os.path.dirname(os.path.abspath(__file__))
failures = []

names = zipfile.ZipFile(wheel).namelist()
extensions = [name for name in names if name.endswith(".so")]
if extensions != ["mintid/_mintid.abi3.so"]:
    failures.append(f"the wheel's extension is {extensions}, not one mintid/_mintid.abi3.so")
for typed in ("mintid/py.typed", "mintid/_mintid.pyi"):
    if typed not in names:
        failures.append(f"the wheel lacks {typed}")

IDS = ["01ARZ3NDEKTSV4RRFFQ69G5FAV", "c232ab05-9414-11ec-b3c8-9f6bdeced846", "2024-03-15_14-25-30", "junk",
       "user_01h455vb4pex5vsknk084sn02q"]
expected = [json.loads(line) for line in subprocess.run(
    [mintid_parse, "--json", "--"] + IDS, capture_output=True, check=False).stdout.splitlines()]
CHECK = ("import json, sys, mintid; "
         "print(json.dumps([mintid.read(i).as_dict() for i in sys.argv[1:]]))")


def venv(python, folder, system_site_packages=False):
    """A venv of `python` in `folder` with the wheel installed; its python, or None."""
    command = [python, "-m", "venv", folder] + (["--system-site-packages"] if system_site_packages else [])
    done = subprocess.run(command, capture_output=True, check=False)
    if done.returncode != 0:
        failures.append(f"{python}: no venv: {done.stderr.decode()[-500:]}")
        return None
    venv_python = os.path.join(folder, "bin", "python")
    done = subprocess.run([venv_python, "-m", "pip", "install", "--quiet", "--no-index", wheel],
                          capture_output=True, check=False)
    if done.returncode != 0:
        failures.append(f"{python}: pip install --no-index: {done.stderr.decode()[-1500:]}")
        return None
    return venv_python


with tempfile.TemporaryDirectory() as scratch:
    pythons = ["/usr/bin/python3"] + sorted(
        glob.glob(os.path.expanduser("~/.pyenv/versions/3.*/bin/python3")),
        key=lambda p: [int(x) for x in p.split("/versions/")[1].split("/")[0].split(".")])
    tried = []
    for n, python in enumerate(pythons):
        version = subprocess.run([python, "-c", "import sys; print('%d.%d' % sys.version_info[:2])"],
                                 capture_output=True, check=False).stdout.decode().strip()
        if not version or tuple(int(x) for x in version.split(".")) < (3, 9):
            continue
        venv_python = venv(python, os.path.join(scratch, f"venv{n}"), system_site_packages=n == 0)
        if venv_python is None:
            continue
        # Away from the source tree, so that only the installed package can be imported.
        done = subprocess.run([venv_python, "-c", CHECK] + IDS, capture_output=True, check=False, cwd=scratch)
        if done.returncode != 0 or json.loads(done.stdout or "null") != expected:
            failures.append(f"Python {version} ({python}): {done.stdout.decode()[:500]} {done.stderr.decode()[-1500:]}")
        tried.append(version)
        if n == 0:
            test_files = sorted(glob.glob(os.path.join(here, "test_*.py")))
            tests = subprocess.run([venv_python, "-m", "pytest", "-q", "-p", "no:cacheprovider"] + test_files + sys.argv[3:],
                                   cwd=scratch, env=dict(os.environ, MINTID_PARSE=mintid_parse), check=False)
            if tests.returncode != 0:
                failures.append(f"pytest under Debian's Python {version} failed")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print(f"the wheel installs with pip --no-index and reads as mintid-parse under Python {', '.join(tried)}")
