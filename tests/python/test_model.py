"""The model and the modes as arrays: what the program builds and papercrowd-modes prints."""
import numpy as np
import pytest

from conftest import SOURCE_DIR, program, run_tool


def test_model_is_the_figure_the_program_builds(papercrowd):
    model = papercrowd.model
    assert model.joint_names == papercrowd.JOINT_NAMES
    assert model.joint_names[0] == "Torso" and len(model.joint_names) == papercrowd.JOINTS == 13
    # A tree: every parent before its children, four limbs of three from the Torso.
    parents = model.parents
    assert parents[0] == -1 and all(0 <= parents[k] < k for k in range(1, 13))
    assert [k for k in range(13) if parents[k] == 0] == [1, 4, 7, 10]
    assert model.masses.sum() == pytest.approx(10.8)
    assert model.inertias.shape == (13, 3, 3)
    assert np.array_equal(model.inertias, np.transpose(model.inertias, (0, 2, 1)))
    assert model.centres_of_mass.shape == (13, 3)
    # Children hang from their parent's far end.
    assert np.array_equal(model.joint_offsets[1:], model.lengths[parents[1:]])
    assert model.gravity[1] < 0 and model.gravity[0] == model.gravity[2] == 0
    assert model.torso_damping.shape == (19,) and model.damping[0] == model.torso_damping[0]
    assert model.drive_torque == papercrowd.DRIVE_TORQUE > 0
    assert np.flatnonzero(model.drive_directions).tolist() == [0, 1, 4, 7, 10]
    # Each limb drive pushes its joint towards its target.
    for k in (1, 4, 7, 10):
        assert np.sign(model.drive_directions[k]) == np.sign(model.target_angles[k])


def test_version_is_the_projects(papercrowd):
    out = run_tool([program("PAPERCROWD_TRACE"), "--version"])
    assert papercrowd.__version__ and papercrowd.__version__ in out


def test_everything_has_a_docstring(papercrowd):
    text = papercrowd.Crowd.__doc__ + papercrowd.Crowd.step.__doc__
    for word in ("(100, 13)", "rad", "limb_mode", "torso_mode", "GIL", "NaN"):
        assert word in text, word
    for name in ("derivatives", "energy", "joint_torques", "modes", "Model", "Modes"):
        assert len(getattr(papercrowd, name).__doc__) > 100, name
    for name in dir(papercrowd.Model):
        if not name.startswith("_"):
            assert getattr(papercrowd.Model, name).__doc__, name


def tool_modes(limb_mode, torso_mode, diagonal, time_step):
    out = run_tool(
        [program("PAPERCROWD_MODES"), "--limb-mode", str(limb_mode), "--torso-mode",
         str(torso_mode), "--diagonal", str(diagonal), "--time-step", repr(time_step)]).splitlines()
    residual = float(out[0].split()[1])
    rows = [line.split() for line in out[1:] if line.startswith("mode ")]
    return residual, rows


@pytest.mark.parametrize("limb_mode,torso_mode,diagonal,time_step",
                         [(0, 0, 0, 0.0105), (1, -1, 12, 0.0105), (0, 1, 18, 0.005)])
def test_modes_are_what_the_modes_tool_prints(papercrowd, limb_mode, torso_mode, diagonal,
                                              time_step):
    modes = papercrowd.modes(limb_mode, torso_mode, diagonal, time_step)
    residual, rows = tool_modes(limb_mode, torso_mode, diagonal, time_step)
    assert modes.residual == pytest.approx(residual, rel=1e-5)
    assert len(rows) == len(modes.eigenvalues) == 26
    for i, row in enumerate(rows):
        # The tool prints 6 significant digits.
        lam = complex(float(row[2]), float(row[3]))
        assert modes.eigenvalues[i] == pytest.approx(lam, rel=1e-5, abs=1e-4), i
        assert modes.amplification[i] == pytest.approx(float(row[6]), rel=1e-5), i
        assert papercrowd.JOINT_NAMES[modes.joints[i]] == row[7], i
    assert modes.equilibrium.shape == (13,) and modes.vectors.shape == (26, 26)


def test_stub_names_what_the_module_has(papercrowd):
    import ast

    stub = ast.parse((SOURCE_DIR / "python" / "papercrowd.pyi").read_text())
    declared = set()
    for node in stub.body:
        if isinstance(node, (ast.ClassDef, ast.FunctionDef)):
            declared.add(node.name)
        elif isinstance(node, ast.AnnAssign):
            declared.add(node.target.id)
    declared.discard("FloatArray")
    public = {name for name in dir(papercrowd) if not name.startswith("_")} | {"__version__"}
    assert declared == public
