"""Every bad input: a Python exception with a clear message, and nothing changed; every good one
accepted, however it arrived."""
import pickle

import numpy as np
import pytest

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
    (dict(ticks=1.5), TypeError, "incompatible function arguments"),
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
]


@pytest.mark.parametrize("change,message", MODES_CASES)
def test_bad_modes_arguments_raise(papercrowd, change, message):
    with pytest.raises(ValueError, match=message):
        papercrowd.modes(**change)


@pytest.mark.parametrize("name", ["parents", "lengths", "joint_offsets", "masses",
                                  "centres_of_mass", "inertias", "gravity", "target_angles",
                                  "stiffness", "damping", "torso_damping", "drive_directions"])
def test_model_arrays_are_read_only(papercrowd, name):
    array = getattr(papercrowd.model, name)
    before = array.copy()
    with pytest.raises(ValueError, match="read-only"):
        array[...] = 0
    assert np.array_equal(getattr(papercrowd.model, name), before)
    with pytest.raises(AttributeError):
        setattr(papercrowd.model, name, before)


def test_crowd_state_cannot_be_replaced_only_written(papercrowd):
    crowd = papercrowd.Crowd()
    with pytest.raises(AttributeError):
        crowd.q = np.zeros((100, 13))
