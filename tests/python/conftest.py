"""Databases written by merovin-mkdb, and the command line to compare with.

CTest passes the built programs' paths in MEROVIN_CLI and MEROVIN_MKDB, and
the built module's folder in PYTHONPATH.
"""

import json
import os
import pathlib
import subprocess

import pytest


def _program(name: str) -> str:
    path = os.environ.get(name)
    if not path:
        pytest.skip(f"{name} names no program (run the tests through ctest)")
    return path


def run_cli(*args: str) -> dict:
    """merovin-cli with the arguments; its JSON output (the exit status may be non-zero)."""
    done = subprocess.run([_program("MEROVIN_CLI"), *args, "--format", "json"], capture_output=True, text=True,
                          env={**os.environ, "TZ": "UTC"})
    assert done.returncode in (0, 1), done.stderr
    return json.loads(done.stdout)


def make_database(root: pathlib.Path, *args: str) -> pathlib.Path:
    subprocess.run([_program("MEROVIN_MKDB"), str(root), *args], check=True, capture_output=True)
    return root


@pytest.fixture(scope="session")
def damaged(tmp_path_factory: pytest.TempPathFactory) -> pathlib.Path:
    """Two streams with pauses, an overlap and damaged block files."""
    return make_database(tmp_path_factory.mktemp("damaged"), "--streams", "2", "--blocks", "3", "--nodes", "12",
                         "--damage", "--gaps", "--seed", "7")
