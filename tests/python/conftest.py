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


def run_tool(args):
    """One of the build's programs, its standard output. A sanitized build's programs carry their
    own sanitizer runtime: the one preloaded into this Python for the module is not for them."""
    env = dict(os.environ)
    preload = [entry for entry in env.get("LD_PRELOAD", "").split(":")
               if entry and "libclang_rt.asan" not in entry]
    env["LD_PRELOAD"] = ":".join(preload)
    return subprocess.run(args, check=True, capture_output=True, text=True, env=env).stdout


def read_trace(limb_mode, torso_mode, ticks, time_step=None, scheme=None, model_file=None):
    """papercrowd-trace's last tick as (q, p), each (100, 13); '#' lines are comments."""
    args = [program("PAPERCROWD_TRACE"), "--ticks", str(ticks), "--limb-mode", str(limb_mode),
            "--torso-mode", str(torso_mode)]
    if time_step is not None:
        args += ["--time-step", repr(time_step)]
    if scheme is not None:
        args += ["--scheme", scheme]
    if model_file is not None:
        args += ["--model", str(model_file)]
    out = run_tool(args)
    rows = [line.split() for line in out.splitlines() if line and not line.startswith("#")]
    assert len(rows) == 100, f"expected 100 records, got {len(rows)}"
    values = np.array([[float(v) for v in row[2:]] for row in rows])
    assert [int(row[1]) for row in rows] == list(range(100))
    return values[:, :13], values[:, 13:]


@pytest.fixture(scope="session")
def papercrowd():
    import papercrowd as module
    return module


def changed_model(papercrowd):
    """A figure unlike the demo's in every kind of field: lunar gravity, a heavier left hand with
    the inertia to match, softer gains, a stronger drive on the right arm."""
    model = papercrowd.Model()
    mass, inertia = model.mass.copy(), model.rotational_inertia.copy()
    mass[6] *= 3.0
    inertia[6] *= 3.0
    stiffness = model.stiffness * 0.5
    sign = model.limb_drive_sign.copy()
    sign[1] = 0.0
    return model.replace(gravity=1.62, mass=mass, rotational_inertia=inertia, stiffness=stiffness,
                         limb_drive_sign=sign, drive_torque=140.0, torso_damping_slope=0.5)
