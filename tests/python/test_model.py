"""Model: the demo's figure as fields that can be set, checked as the tools check a model file,
in the tools' file format; and the modes of any model under any scheme."""
import copy
import pickle

import numpy as np
import pytest

from conftest import SOURCE_DIR, changed_model, program, run_tool


def test_model_is_the_demos_figure(papercrowd):
    model = papercrowd.Model()
    assert model.joint_names == papercrowd.JOINT_NAMES
    assert model.joint_names[0] == "Torso" and len(model.joint_names) == papercrowd.JOINTS == 13
    # A tree: every parent before its children, four limbs of three from the Torso.
    parents = model.parents
    assert parents[0] == -1 and all(0 <= parents[k] < k for k in range(1, 13))
    assert [k for k in range(13) if parents[k] == 0] == [1, 4, 7, 10]
    assert model.mass.sum() == pytest.approx(10.8)
    assert model.mass[9] == 1.0 and model.mass[8] == 0.2  # the right leg's light body is its middle
    assert model.rotational_inertia.shape == (13, 3, 3)
    assert model.rotational_inertia[0, 2, 2] == 0.66
    assert model.centre_of_mass.shape == (13, 3) and np.all(model.centre_of_mass[:, 0] == 0.5)
    assert model.joint_offset[0] == 0.0 and np.all(model.joint_offset[1:] == 1.0)
    assert model.gravity == 9.80665 and model.gravity_vector.tolist() == [0.0, -9.80665, 0.0]
    assert model.target_angle[0] == -1.570796 and model.stiffness[1] == 60.0
    assert model.damping[0] == 3.0 and model.torso_damping_slope == 1.0 and model.damping[5] == 5.1
    assert model.drive_torque == papercrowd.DRIVE_TORQUE == 100.0
    assert np.flatnonzero(model.limb_drive_sign).tolist() == [1, 4, 7, 10]
    assert np.flatnonzero(model.torso_drive_sign).tolist() == [0]
    # Each limb drive pushes its joint towards its target.
    for k in (1, 4, 7, 10):
        assert model.limb_drive_sign[k] == np.sign(model.target_angle[k])
    assert repr(model) == "<papercrowd.Model: the demo's>"


DEMO_MASS = np.array([2.0, 1.0, 1.0, 0.2, 1.0, 1.0, 0.2, 1.0, 0.2, 1.0, 1.0, 1.0, 0.2])

# (field, a new value) for every field.
NEW_VALUES = [
    ("mass", DEMO_MASS * 1.05),
    ("centre_of_mass", np.tile([0.4, 0.1, 0.0], (13, 1))),
    ("rotational_inertia", np.tile(np.diag([0.02, 0.3, 0.7]), (13, 1, 1))),
    ("joint_offset", np.r_[0.0, np.full(12, 0.8)]),
    ("target_angle", np.linspace(-1, 1, 13)),
    ("stiffness", np.arange(13.0)),
    ("damping", np.full(13, 2.5)),
    ("limb_drive_sign", np.r_[0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1]),
    ("torso_drive_sign", np.r_[-1, np.zeros(12)]),
    ("torso_damping_slope", 0.25),
    ("drive_torque", -40.0),
    ("gravity", 1.62),
    ("gravity_vector", [0.5, -9.80665, 0.0]),
]


@pytest.mark.parametrize("name,value", NEW_VALUES)
def test_every_field_is_set_whole_and_read_back(papercrowd, name, value):
    model = papercrowd.Model()
    setattr(model, name, value)
    assert np.array_equal(getattr(model, name), value)
    assert f"but {name}" in repr(model)
    assert papercrowd.Model(**{name: value}) == model
    assert papercrowd.Model.from_json(model.to_json()) == model
    # What is read is a copy that cannot be written: an element set on it would be lost unseen.
    read = getattr(model, name)
    if isinstance(read, np.ndarray):
        assert read.dtype == np.float64
        with pytest.raises(ValueError, match="read-only"):
            read[...] = 0


# A field set to a bad value: the error names it and says why.
BAD_FIELDS = [
    ("mass", np.r_[DEMO_MASS[:12], -1.0], ValueError,
     "bodies.LeftFoot.mass: must be positive, not -1"),
    ("mass", np.r_[np.nan, np.ones(12)], ValueError, "bodies.Torso.mass: must be a finite number"),
    # Heavier with the inertia about the joint unchanged: below m c^2, not positive definite.
    ("mass", np.full(13, 4.0), ValueError, r"bodies.Torso.rotationalInertia.zz: must be above"),
    ("rotational_inertia", np.tile(np.diag([0.01, -0.3, 0.66]), (13, 1, 1)), ValueError,
     "bodies.Torso.rotationalInertia: must be positive definite"),
    ("rotational_inertia", np.tile([[0.1, 0.2, 0], [0, 0.3, 0], [0, 0, 0.7]], (13, 1, 1)),
     ValueError, r"rotational_inertia\[0\] must be symmetric"),
    ("centre_of_mass", np.tile([0.5, 0.0, 0.1], (13, 1)), ValueError,
     "bodies.Torso.centreOfMass.z: must be 0"),
    ("joint_offset", np.full(13, 1.0), ValueError, "bodies.Torso.jointOffset: must be 0"),
    ("stiffness", np.r_[np.ones(3), -1.0, np.ones(9)], ValueError,
     "joints.RightHand.stiffness: must be 0 or more"),
    ("damping", np.r_[np.inf, np.ones(12)], ValueError, "joints.Torso.damping: must be a finite"),
    ("limb_drive_sign", np.r_[0, 2.0, np.zeros(11)], ValueError,
     "joints.RightUpperArm.limbDriveSign: must be -1, 0 or 1, not 2"),
    ("limb_drive_sign", np.r_[0, 0.5, np.zeros(11)], ValueError,
     r"limb_drive_sign\[1\] must be -1, 0 or 1, not 0.5"),
    ("torso_drive_sign", np.r_[np.zeros(4), 1.0, np.zeros(8)], ValueError,
     "joints.LeftUpperArm.torsoDriveSign: must be 0 where limbDriveSign is not 0"),
    ("torso_damping_slope", -1.0, ValueError, "torsoDampingSlope: makes the Torso's damping"),
    ("drive_torque", float("nan"), ValueError, "driveTorque: must be a finite number"),
    ("gravity", float("inf"), ValueError, "gravity.y: must be a finite number"),
    ("gravity_vector", [0.0, -9.8, 1.0], ValueError, "gravity.z: must be 0"),
    ("mass", np.ones(12), ValueError, r"mass must have shape \(13,\), not \(12,\)"),
    ("centre_of_mass", np.ones(13), ValueError, r"centre_of_mass must have shape \(13, 3\)"),
    # Numbers only: numpy would read strings of digits, bools and the real part of a complex.
    ("mass", "heavy", TypeError, "mass must be real numbers, not strings"),
    ("mass", ["10"] * 13, TypeError, "mass must be real numbers, not strings"),
    ("stiffness", np.full(13, 50 + 0j), TypeError, "stiffness must be real numbers, not complex"),
    ("damping", [True] * 13, TypeError, "damping must be real numbers, not bools"),
    ("gravity", "lunar", TypeError, "gravity must be a real number, not str"),
    ("gravity", True, TypeError, "gravity must be a real number, not bool"),
    ("drive_torque", 40 + 1j, TypeError, "drive_torque must be a real number, not complex"),
]


@pytest.mark.parametrize("name,value,error,message", BAD_FIELDS)
def test_a_bad_field_raises_naming_it_and_nothing_changes(papercrowd, name, value, error, message):
    model = changed_model(papercrowd)
    before = model.to_json()
    with pytest.raises(error, match=message):
        setattr(model, name, value)
    assert model.to_json() == before
    # The same refusal from the constructor, replace() and every other way in.
    with pytest.raises(error, match=message):
        papercrowd.Model(**{name: value})
    with pytest.raises(error, match=message):
        model.replace(**{name: value})
    assert model.to_json() == before


def test_fields_that_must_change_together_are_set_together(papercrowd):
    model = papercrowd.Model()
    mass, inertia = model.mass * 4.0, model.rotational_inertia * 4.0
    with pytest.raises(ValueError, match="rotationalInertia.zz"):
        model.mass = mass
    heavy = model.replace(mass=mass, rotational_inertia=inertia)
    assert np.array_equal(heavy.mass, mass) and model == papercrowd.Model()
    with pytest.raises(TypeError, match="Model has no field masses"):
        papercrowd.Model(masses=mass)


def test_scaled_gains_scale_the_gains_and_nothing_else(papercrowd):
    model = changed_model(papercrowd)
    half = model.scaled_gains(0.5)
    assert np.array_equal(half.stiffness, model.stiffness * 0.5)
    assert np.array_equal(half.damping, model.damping * 0.5)
    assert half.torso_damping_slope == model.torso_damping_slope * 0.5
    assert half.replace(stiffness=model.stiffness, damping=model.damping,
                        torso_damping_slope=model.torso_damping_slope) == model
    assert model.scaled_gains(0.0).stiffness.max() == 0.0
    for factor in (-1.0, float("nan")):
        with pytest.raises(ValueError, match="factor must be finite and 0 or more"):
            model.scaled_gains(factor)


def test_the_file_format_is_the_tools(papercrowd, tmp_path):
    printed = run_tool([program("PAPERCROWD_TRACE"), "--print-model"])
    assert papercrowd.Model().to_json() == printed
    assert papercrowd.Model.from_json(printed) == papercrowd.Model()
    # A model written here is read by the tools: they print it back to the same text.
    model = changed_model(papercrowd)
    path = tmp_path / "model.json"
    path.write_text(model.to_json())
    assert run_tool([program("PAPERCROWD_TRACE"), "--print-model", "--model", str(path)]) == \
        model.to_json()


BAD_FILES = [
    ("{", "not JSON"),
    ('{"bodies": {}}', "joints: is missing"),
    ("[]", ""),
]


@pytest.mark.parametrize("text,message", BAD_FILES)
def test_a_bad_file_text_raises_value_error(papercrowd, text, message):
    with pytest.raises(ValueError, match=message):
        papercrowd.Model.from_json(text)
    text = papercrowd.Model().to_json().replace('"mass": 0.2', '"mass": -0.2', 1)
    with pytest.raises(ValueError, match=r"bodies\.RightHand\.mass: must be positive"):
        papercrowd.Model.from_json(text)


def test_copies_and_pickles_keep_every_bit_and_are_their_own(papercrowd):
    model = changed_model(papercrowd)
    for other in (copy.copy(model), copy.deepcopy(model), pickle.loads(pickle.dumps(model))):
        assert other == model and other.to_json() == model.to_json()
        other.gravity = 3.0
        assert model.gravity == 1.62
    assert model != papercrowd.Model() and model != "a model"


def test_version_is_the_projects(papercrowd):
    out = run_tool([program("PAPERCROWD_TRACE"), "--version"])
    assert papercrowd.__version__ and papercrowd.__version__ in out


def test_everything_has_a_docstring(papercrowd):
    text = papercrowd.Crowd.__doc__ + papercrowd.Crowd.step.__doc__ + papercrowd.Crowd.run.__doc__
    for word in ("(100, 13)", "rad", "limb_mode", "torso_mode", "GIL", "NaN", "KeyboardInterrupt",
                 "pickle", "rk4", "semi-implicit-euler"):
        assert word in text, word
    for name in ("derivatives", "energy", "joint_torques", "modes", "Model", "Modes"):
        assert len(getattr(papercrowd, name).__doc__) > 100, name
    for cls in (papercrowd.Model, papercrowd.Crowd):
        for name in dir(cls):
            if not name.startswith("_"):
                assert getattr(cls, name).__doc__, name
    for name in ("derivatives", "joint_torques", "energy", "modes"):
        assert "model: a Model" in getattr(papercrowd, name).__doc__, name


def tool_modes(limb_mode, torso_mode, diagonal, time_step, extra=()):
    out = run_tool(
        [program("PAPERCROWD_MODES"), "--limb-mode", str(limb_mode), "--torso-mode",
         str(torso_mode), "--diagonal", str(diagonal), "--time-step", repr(time_step),
         *extra]).splitlines()
    residual = float(out[0].split()[1])
    rows = [line.split() for line in out[1:] if line.startswith("mode ")]
    return residual, rows


MODES_CASES = [
    (0, 0, 0, 0.0105, "demo", False),
    (1, -1, 12, 0.0105, "heun", False),
    (0, 1, 18, 0.005, "semi-implicit-euler", True),
    (1, 1, 7, 0.012, "rk4", True),
]


@pytest.mark.parametrize("limb_mode,torso_mode,diagonal,time_step,scheme,changed", MODES_CASES)
def test_modes_are_what_the_modes_tool_prints(papercrowd, tmp_path, limb_mode, torso_mode,
                                              diagonal, time_step, scheme, changed):
    model = changed_model(papercrowd) if changed else None
    extra = ["--scheme", scheme]
    if changed:
        path = tmp_path / "model.json"
        path.write_text(model.to_json())
        extra += ["--model", str(path)]
    modes = papercrowd.modes(limb_mode, torso_mode, diagonal, time_step, model=model, scheme=scheme)
    residual, rows = tool_modes(limb_mode, torso_mode, diagonal, time_step, extra)
    assert modes.residual == pytest.approx(residual, rel=1e-5, abs=1e-12)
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

    stub = ast.parse((SOURCE_DIR / "python" / "papercrowd" / "__init__.pyi").read_text())
    declared, members = set(), {}
    for node in stub.body:
        if isinstance(node, (ast.ClassDef, ast.FunctionDef)):
            declared.add(node.name)
        elif isinstance(node, ast.AnnAssign):
            declared.add(node.target.id)
        if isinstance(node, ast.ClassDef):
            members[node.name] = {item.name for item in node.body
                                  if isinstance(item, ast.FunctionDef)}
        if isinstance(node, ast.ImportFrom) and node.module == "papercrowd":
            declared.update(alias.asname for alias in node.names)
    declared.discard("FloatArray")
    # papercrowd.sweep is imported on first use, so dir() lists it only after.
    public = ({name for name in dir(papercrowd) if not name.startswith("_")} |
              {"__version__", "sweep"})
    assert declared == public
    for cls in ("Crowd", "Model", "Modes"):
        have = {name for name in dir(getattr(papercrowd, cls)) if not name.startswith("_")}
        assert members[cls] - {"__init__"} == have, cls
