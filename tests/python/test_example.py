"""examples/timeline_plot.py runs on a damaged database; mypy --strict passes it against the stubs, which match the
module."""

import os
import pathlib
import shutil
import struct
import subprocess
import sys

import pytest

SOURCE = pathlib.Path(__file__).resolve().parents[2]
EXAMPLE = SOURCE / "examples" / "timeline_plot.py"


def test_timeline_plot_writes_a_png(damaged, tmp_path):
    pytest.importorskip("matplotlib")
    png = tmp_path / "timeline.png"
    done = subprocess.run([sys.executable, str(EXAMPLE), str(damaged), str(png)], capture_output=True, text=True,
                          env={**os.environ, "MPLBACKEND": "Agg", "MPLCONFIGDIR": str(tmp_path / "mpl")})
    assert done.returncode == 0, done.stderr
    assert " errors, " in done.stdout and "wrote" in done.stdout
    data = png.read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR"
    width, height = struct.unpack(">II", data[16:24])
    assert (width, height) == (1200, 270)  # 12 x (1.5 + 0.6 per stream) inches at 100 dpi, two streams
    assert 10_000 < len(data) < 1_000_000
    assert data.endswith(b"IEND\xaeB`\x82")


def test_mypy_strict_passes_the_example_against_the_stubs(tmp_path):
    if shutil.which("mypy") is None:
        pytest.skip("mypy is not installed (Debian mypy)")
    # matplotlib before 3.8 has no type hints: only it is taken as untyped.
    config = tmp_path / "mypy.ini"
    config.write_text("[mypy]\n[mypy-matplotlib.*]\nignore_missing_imports = True\n")
    done = subprocess.run(["mypy", "--strict", "--no-incremental", "--cache-dir", os.devnull, "--config-file",
                           str(config), str(EXAMPLE)], capture_output=True, text=True,
                          env={**os.environ, "MYPYPATH": str(SOURCE / "python")})
    assert done.returncode == 0, done.stdout + done.stderr


def test_the_stubs_match_the_module():
    try:
        import mypy.stubtest  # noqa: F401
    except ImportError:
        pytest.skip("mypy is not installed (Debian mypy)")
    done = subprocess.run([sys.executable, "-m", "mypy.stubtest", "merovin", "--allowlist",
                           str(pathlib.Path(__file__).with_name("stubtest_allowlist.txt"))],
                          capture_output=True, text=True)
    assert done.returncode == 0, done.stdout + done.stderr
