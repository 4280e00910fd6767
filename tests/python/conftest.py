"""What the papercrowd module's tests share: the build's programs and the source tree."""
import os
import pathlib
import subprocess

import numpy as np
import pytest

SOURCE_DIR = pathlib.Path(__file__).resolve().parents[2]


def program(variable):
    path = os.environ.get(variable)
    if not path or not os.path.exists(path):
        pytest.fail(f"{variable} does not name the built program (ctest sets it): {path!r}")
    return path


def read_trace(limb_mode, torso_mode, ticks, time_step=None):
    """papercrowd-trace's last tick as (q, p), each (100, 13); '#' lines are comments."""
    args = [program("PAPERCROWD_TRACE"), "--ticks", str(ticks), "--limb-mode", str(limb_mode),
            "--torso-mode", str(torso_mode)]
    if time_step is not None:
        args += ["--time-step", repr(time_step)]
    out = subprocess.run(args, check=True, capture_output=True, text=True).stdout
    rows = [line.split() for line in out.splitlines() if line and not line.startswith("#")]
    assert len(rows) == 100, f"expected 100 records, got {len(rows)}"
    values = np.array([[float(v) for v in row[2:]] for row in rows])
    assert [int(row[1]) for row in rows] == list(range(100))
    return values[:, :13], values[:, 13:]


@pytest.fixture(scope="session")
def papercrowd():
    import papercrowd as module
    return module
