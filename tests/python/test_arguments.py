"""Every bad input: a Python exception with a clear message, and nothing changed; every good one
accepted, however it arrived."""
import pickle

import numpy as np
import pytest

from conftest import SOURCE_DIR

GOOD = dict(ticks=1, limb_mode=0, torso_mode=0, time_step=0.0105)

STEP_CASES = [
    (dict(ticks=-1), ValueError, "ticks must be 0 or more"),
    (dict(limb_mode=2), ValueError, "limb_mode must be 0 or 1"),
    (dict(limb_mode=-1), ValueError, "limb_mode must be 0 or 1"),
    (dict(torso_mode=2), ValueError, "torso_mode must be -1, 0 or 1"),
    (dict(torso_mode=-2), ValueError, "torso_mode must be -1, 0 or 1"),
    (dict(time_step=0.0), ValueError, "time_step must be finite and positive"),
    (dict(time_step=-0.01), ValueError, "time_step must be finite and positive"),
    (dict(time_step=float("nan")), ValueError, "time_step must be finite and positive"),
    (dict(time_step=float("inf")), ValueError, "time_step must be finite and positive"),
    (dict(ticks=1.5), TypeError, "ticks must be an integer, not float"),
    (dict(ticks="3"), TypeError, "ticks must be an integer, not str"),
    (dict(limb_mode=True), TypeError, "limb_mode must be an integer, not bool"),
    (dict(torso_mode=2**40), ValueError, "torso_mode is out of range"),
    (dict(time_step="0.01"), TypeError, "time_step must be a real number, not str"),
]


@pytest.mark.parametrize("change,error,message", STEP_CASES)
def test_bad_step_raises_and_leaves_the_crowd_alone(papercrowd, change, error, message):
    crowd = papercrowd.Crowd()
    crowd.step(2)
    q, p = crowd.q.copy(), crowd.p.copy()
    with pytest.raises(error, match=message):
        crowd.step(**{**GOOD, **change})
    assert np.array_equal(crowd.q, q) and np.array_equal(crowd.p, p)


def figure_arrays():
    crowd = __import__("papercrowd").Crowd()
    return crowd.q[0].copy(), crowd.p[0].copy()


FIGURE_CASES = [
    (dict(q=np.zeros(12)), ValueError, r"q must have shape \(13,\), not \(12,\)"),
    (dict(p=np.zeros((1, 13))), ValueError, r"p must have shape \(13,\), not \(1, 13\)"),
    (dict(q=np.zeros(13, dtype=np.float32)), TypeError, "q must be a float64 array, not float32"),
    (dict(p=np.zeros(13, dtype=int)), TypeError, "p must be a float64 array, not int64"),
    (dict(row=10), ValueError, "row must be 0..9, not 10"),
    (dict(row=-1), ValueError, "row must be 0..9, not -1"),
    (dict(column=10), ValueError, "column must be 0..9, not 10"),
    (dict(limb_mode=3), ValueError, "limb_mode must be 0 or 1"),
    (dict(torso_mode=-3), ValueError, "torso_mode must be -1, 0 or 1"),
]


@pytest.mark.parametrize("function", ["derivatives", "joint_torques"])
@pytest.mark.parametrize("change,error,message", FIGURE_CASES)
def test_bad_figure_arguments_raise(papercrowd, function, change, error, message):
    q, p = figure_arrays()
    args = dict(q=q, p=p, row=3, column=4, limb_mode=0, torso_mode=0)
    args.update(change)
    before = (args["q"].copy(), args["p"].copy())
    with pytest.raises(error, match=message):
        getattr(papercrowd, function)(**args)
    assert np.array_equal(args["q"], before[0]) and np.array_equal(args["p"], before[1])


@pytest.mark.parametrize("change,error,message", FIGURE_CASES[:4])
def test_bad_energy_arguments_raise(papercrowd, change, error, message):
    q, p = figure_arrays()
    args = dict(q=q, p=p)
    args.update(change)
    with pytest.raises(error, match=message):
        papercrowd.energy(**args)


# float64 as it arrives from elsewhere, each an equal dtype that is not numpy's own object: through
# pickle (from another process: multiprocessing, Dask), in the other byte order (from a file),
# with metadata.
FLOAT64_FROM_ELSEWHERE = [
    pytest.param(lambda a: pickle.loads(pickle.dumps(a)), id="through pickle"),
    pytest.param(lambda a: a.astype(a.dtype.newbyteorder()), id="other byte order"),
    pytest.param(lambda a: a.astype(np.dtype(np.float64, metadata={"unit": "rad"})),
                 id="with metadata"),
]


@pytest.mark.parametrize("arrive", FLOAT64_FROM_ELSEWHERE)
def test_a_float64_from_elsewhere_gives_the_same_results(papercrowd, arrive):
    crowd = papercrowd.Crowd()
    crowd.step(20, 0, 1)
    q, p = crowd.q[43].copy(), crowd.p[43].copy()
    q_elsewhere, p_elsewhere = arrive(q), arrive(p)
    assert q_elsewhere.dtype is not q.dtype and np.array_equal(q_elsewhere, q)
    calls = [lambda q, p: papercrowd.energy(q, p),
             lambda q, p: papercrowd.derivatives(q, p, 4, 3, 0, 1),
             lambda q, p: papercrowd.joint_torques(q, p, 4, 3, 0, 1)]
    for call in calls:
        for here, elsewhere in zip(call(q, p), call(q_elsewhere, p_elsewhere)):
            assert np.array_equal(here, elsewhere)


MODES_CASES = [
    (dict(limb_mode=2), "limb_mode must be 0 or 1"),
    (dict(torso_mode=5), "torso_mode must be -1, 0 or 1"),
    (dict(diagonal=19), "diagonal must be 0..18"),
    (dict(diagonal=-1), "diagonal must be 0..18"),
    (dict(time_step=0.0), "time_step must be finite and positive"),
    (dict(scheme="euler"),
     "scheme must be one of demo, heun, semi-implicit-euler, rk4, implicit, not 'euler'"),
    (dict(diagonal=1.0), "diagonal must be an integer, not float"),
    (dict(scheme=None), "scheme must be a str, not NoneType"),
]


@pytest.mark.parametrize("change,message", MODES_CASES)
def test_bad_modes_arguments_raise(papercrowd, change, message):
    with pytest.raises((ValueError, TypeError), match=message):
        papercrowd.modes(**change)


def test_numpy_integers_and_floats_are_taken_wherever_ints_and_floats_are(papercrowd):
    """Values that come out of numpy arrays (a grid, a loop over np.arange) work as plain ones."""
    i, f = np.int64, np.float64
    plain, numpy = papercrowd.Crowd(), papercrowd.Crowd(time_step=f(0.0105), threads=i(2))
    plain.step(3, limb_mode=1, torso_mode=-1)
    numpy.step(i(3), limb_mode=np.int32(1), torso_mode=i(-1))
    assert np.array_equal(plain.q, numpy.q)
    got = numpy.run(i(4), every=np.uint8(2), records=np.array([57, 3]), time_step=np.float32(0.01))
    want = plain.run(4, every=2, records=[57, 3], time_step=float(np.float32(0.01)))
    assert all(np.array_equal(a, b) for a, b in zip(got, want))
    q, p = plain.q[57].copy(), plain.p[57].copy()
    for function in (papercrowd.derivatives, papercrowd.joint_torques):
        assert all(np.array_equal(a, b) for a, b in zip(
            function(q, p, 5, 7, 1, -1), function(q, p, i(5), np.int16(7), i(1), i(-1))))
    assert papercrowd.modes(diagonal=i(12)).residual == papercrowd.modes(diagonal=12).residual
    model = papercrowd.Model(gravity=np.float32(1.5), drive_torque=i(40))
    assert model.gravity == 1.5 and model.drive_torque == 40.0
    assert model.scaled_gains(i(2)) == model.scaled_gains(2.0)


def test_crowd_state_cannot_be_replaced_only_written(papercrowd):
    crowd = papercrowd.Crowd()
    with pytest.raises(AttributeError):
        crowd.q = np.zeros((100, 13))


CROWD_CASES = [
    (dict(scheme="RK4"), ValueError, "scheme must be one of demo, heun, semi-implicit-euler, rk4"),
    (dict(time_step=0.0), ValueError, "time_step must be finite and positive"),
    (dict(time_step=float("nan")), ValueError, "time_step must be finite and positive"),
    (dict(model="demo"), TypeError, "model must be a papercrowd.Model, not str"),
    (dict(scheme=4), TypeError, "scheme must be a str, not int"),
    (dict(time_step=1j), TypeError, "time_step must be a real number, not complex"),
    (dict(threads=0), ValueError, r"threads must be 1 or more \(or None for every core\)"),
    (dict(threads=1.0), TypeError, "threads must be an integer, not float"),
]


@pytest.mark.parametrize("change,error,message", CROWD_CASES)
def test_bad_crowd_settings_raise_and_leave_the_crowd_alone(papercrowd, change, error, message):
    with pytest.raises(error, match=message):
        papercrowd.Crowd(**change)
    crowd = papercrowd.Crowd(papercrowd.Model(gravity=3.0), "heun", 0.007)
    before = repr(crowd)
    (name, value), = change.items()
    with pytest.raises(error, match=message):
        setattr(crowd, name, value)
    assert repr(crowd) == before


RUN_CASES = [
    (dict(ticks=-1), ValueError, "ticks must be 0 or more"),
    (dict(every=0), ValueError, "every must be 1 or more, not 0"),
    (dict(records=[3, 100]), ValueError, "records must each be 0..99, not 100"),
    (dict(records=-1), ValueError, "records must each be 0..99, not -1"),
    (dict(records=[1.5]), TypeError, "records must be an integer, not float"),
    (dict(every=2.0), TypeError, "every must be an integer, not float"),
    (dict(energies="yes"), TypeError, "energies must be True or False, not str"),
    (dict(limb_mode=2), ValueError, "limb_mode must be 0 or 1"),
    (dict(time_step=-1.0), ValueError, "time_step must be finite and positive"),
]


@pytest.mark.parametrize("change,error,message", RUN_CASES)
def test_bad_run_raises_and_leaves_the_crowd_alone(papercrowd, change, error, message):
    crowd = papercrowd.Crowd()
    crowd.step(2)
    q, p = crowd.q.copy(), crowd.p.copy()
    with pytest.raises(error, match=message):
        crowd.run(**{"ticks": 3, **change})
    assert np.array_equal(crowd.q, q) and np.array_equal(crowd.p, p) and crowd.ticks == 2


@pytest.mark.parametrize("function", ["derivatives", "joint_torques", "energy"])
def test_a_figure_call_refuses_what_is_not_a_model(papercrowd, function):
    q, p = figure_arrays()
    args = (q, p) if function == "energy" else (q, p, 0, 0)
    with pytest.raises(TypeError, match="model must be a papercrowd.Model, not dict"):
        getattr(papercrowd, function)(*args, model={"gravity": 1.0})


def test_the_stubs_defaults_are_the_run_settings_table(papercrowd):
    """Every keyword of the typed stub named after a run setting defaults to the table's value."""
    import ast

    stubs = sorted((SOURCE_DIR / "python").rglob("*.pyi"))
    assert stubs, "no stub under python/"
    defaults = {setting["name"]: setting["default"]
                for setting in papercrowd._papercrowd._RUN_SETTINGS}
    checked = set()
    for stub in stubs:
        for node in ast.walk(ast.parse(stub.read_text(encoding="utf-8"))):
            if not isinstance(node, ast.FunctionDef):
                continue
            arguments = node.args.args + node.args.kwonlyargs
            values = [None] * (len(node.args.args) - len(node.args.defaults)) + node.args.defaults
            values += node.args.kw_defaults
            for argument, value in zip(arguments, values):
                if value is None or argument.arg not in defaults:
                    continue
                given = ast.literal_eval(value)
                if given is not None:  # None: the crowd's own, as step's time_step
                    assert given == defaults[argument.arg], (stub.name, node.name, argument.arg)
                    checked.add(argument.arg)
    assert checked >= {"scheme", "time_step", "limb_mode", "torso_mode"}
