"""Points of the bodies, the mass matrix, and pushes: on one figure through derivatives, on a
crowd through apply_force, and the refusals of what names no body, point or force."""
import copy
import pickle

import numpy as np
import pytest


def moved_state(papercrowd):
    """A figure some way into its driven motion: every angle and momentum away from zero."""
    crowd = papercrowd.Crowd()
    crowd.step(60, 0, 1)
    return crowd.q[47].copy(), crowd.p[47].copy()


def test_mass_matrix_takes_the_joint_rates_to_the_momenta(papercrowd):
    q, p = moved_state(papercrowd)
    qdot, _ = papercrowd.derivatives(q, p, 4, 7)
    m = papercrowd.mass_matrix(q)
    assert m.shape == (13, 13) and m.dtype == np.float64
    assert np.array_equal(m, m.T)
    assert np.all(np.linalg.eigvalsh(m) > 0.0)
    np.testing.assert_allclose(m @ qdot, p, rtol=0, atol=1e-10 * np.abs(p).max())
    kinetic, _ = papercrowd.energy(q, p)
    assert qdot @ m @ qdot / 2 == pytest.approx(kinetic, rel=1e-12)
    demo = papercrowd.Model()
    heavier = demo.replace(mass=demo.mass * 2.0, rotational_inertia=demo.rotational_inertia * 2.0)
    np.testing.assert_allclose(papercrowd.mass_matrix(q, model=heavier), 2.0 * m, rtol=1e-12)


# The demo's bodies each reach 1 m along their x axis; the limbs hang from the Torso's far end.
@pytest.mark.parametrize("body,q_changes,point,expected", [
    ("Torso", {}, (0.5, 0.25), (0.5, 0.25)),
    ("RightHand", {}, (0.5, 0.25), (3.5, 0.25)),
    (3, {2: np.pi / 2}, (0.5, 0.25), (1.75, 1.5)),
    (np.int64(1), {0: -np.pi / 2}, (0.0, 0.0), (0.0, -1.0)),
    ("LeftFoot", {}, [1.0, 0.0], (4.0, 0.0)),
])
def test_body_point_follows_the_figures_geometry(papercrowd, body, q_changes, point, expected):
    q = np.zeros(13)
    for joint, angle in q_changes.items():
        q[joint] = angle
    x, y = papercrowd.body_point(q, body, point)
    assert (x, y) == pytest.approx(expected, abs=1e-5)


def test_a_push_adds_the_moment_of_the_force_about_each_joint_to_its_chain(papercrowd):
    q, p = moved_state(papercrowd)
    point, force = (0.5, 0.1), (3.0, -8.0)
    qdot, pdot = papercrowd.derivatives(q, p, 4, 7, 0, 1)
    pushed_qdot, pushed_pdot = papercrowd.derivatives(q, p, 4, 7, 0, 1,
                                                      force=("RightHand", point, force))
    assert np.array_equal(pushed_qdot, qdot)
    x = np.array(papercrowd.body_point(q, "RightHand", point))
    # Joint j turns about its origin, the point (0, 0) of body j: it gains (x - o_j) x F.
    for joint in range(13):
        gained = pushed_pdot[joint] - pdot[joint]
        if joint in (0, 1, 2, 3):  # the Torso, the right upper and lower arm and the hand
            origin = np.array(papercrowd.body_point(q, joint, (0.0, 0.0)))
            r = x - origin
            assert gained == pytest.approx(r[0] * force[1] - r[1] * force[0], abs=1e-9)
        else:
            assert pushed_pdot[joint] == pdot[joint], joint


def demo_tick(papercrowd, q, p, record, force, h):
    """One tick of the demo scheme over derivatives, in the C++ order of operations."""
    def f(q, p):
        return papercrowd.derivatives(q, p, record // 10, record % 10, 0, 1, force=force)

    dq1, dp1 = f(q, p)
    dq2, dp2 = f(q + h * dq1, p + h * dp1)
    p = p + (dp2 + dp1) * h * 0.5
    q = q + (dq2 + dq1) * h * 0.5
    dq3, dp3 = f(q, p)
    p = p + (dp3 + dp2) * h * 0.5
    q = q + (dq3 + dq2) * h * 0.5
    return q, p


def test_apply_force_pushes_its_figure_as_derivatives_does_and_no_other(papercrowd):
    crowd = papercrowd.Crowd()
    crowd.step(20, 0, 1)
    untouched = copy.copy(crowd)
    record, push = 34, ("LeftLowerArm", (0.7, -0.2), (-6.0, 4.0))
    q, p = demo_tick(papercrowd, crowd.q[record], crowd.p[record], record, push, crowd.time_step)
    crowd.apply_force(record, *push)
    crowd.step(1, 0, 1)
    untouched.step(1, 0, 1)
    assert np.array_equal(crowd.q[record], q) and np.array_equal(crowd.p[record], p)
    others = np.arange(100) != record
    assert np.array_equal(crowd.q[others], untouched.q[others])
    assert np.array_equal(crowd.p[others], untouched.p[others])
    assert not np.array_equal(crowd.q[record], untouched.q[record])


def test_forces_are_held_until_replaced_or_cleared(papercrowd):
    crowd = papercrowd.Crowd()
    replaced = copy.copy(crowd)
    crowd.apply_force(12, "Torso", (1.0, 0.0), (0.0, 50.0))
    crowd.apply_force(12, 9, (0.5, 0.0), (20.0, 0.0))  # replaces the first on record 12
    replaced.apply_force(12, "RightFoot", (0.5, 0.0), (20.0, 0.0))
    crowd.step(5)
    replaced.step(5)
    assert np.array_equal(crowd.q, replaced.q) and np.array_equal(crowd.p, replaced.p)
    # Cleared, the crowd steps as a copy of it that was never pushed.
    never = papercrowd.Crowd()
    never.q[:], never.p[:] = crowd.q, crowd.p
    crowd.clear_forces()
    crowd.step(5)
    never.step(5)
    assert np.array_equal(crowd.q, never.q) and np.array_equal(crowd.p, never.p)


def test_copies_and_pickles_carry_the_forces_and_old_pickles_load(papercrowd):
    crowd = papercrowd.Crowd(scheme="rk4")
    crowd.apply_force(0, "LeftHand", (0.2, 0.1), (1.0, -2.0))
    crowd.apply_force(99, 0, (0.0, 0.5), (-4.0, 0.0))
    branches = [copy.copy(crowd), copy.deepcopy(crowd), pickle.loads(pickle.dumps(crowd))]
    crowd.step(3)
    for branch in branches:
        branch.step(3)
        assert np.array_equal(branch.q, crowd.q) and np.array_equal(branch.p, crowd.p)
    # The states of crowds pickled before forces (8 entries) and before threads (7) still load,
    # with no force held.
    unpushed = papercrowd.Crowd(scheme="rk4")
    unpushed.q[:], unpushed.p[:] = crowd.q, crowd.p
    unpushed.step(2)
    for entries in (8, 7):
        old = papercrowd.Crowd.__new__(papercrowd.Crowd)
        old.__setstate__(crowd.__getstate__()[:entries])
        old.step(2)
        assert np.array_equal(old.q, unpushed.q) and np.array_equal(old.p, unpushed.p)


# Each row: a call with one bad argument, the argument the message must name.
BAD_PUSHES = [
    ({"body": 13}, "body"),
    ({"body": -1}, "body"),
    ({"body": "Head"}, "body"),
    ({"point": (np.nan, 0.0)}, "point"),
    ({"point": (0.0, 1.0, 2.0)}, "point"),
    ({"force": (np.inf, 0.0)}, "force"),
    ({"force": (0.0, -np.inf)}, "force"),
]


@pytest.mark.parametrize("change,named", BAD_PUSHES)
def test_bad_pushes_raise_naming_the_argument_and_change_nothing(papercrowd, change, named):
    push = {"body": "RightHand", "point": (0.5, 0.0), "force": (1.0, 1.0)} | change
    q, p = moved_state(papercrowd)
    with pytest.raises(ValueError, match=named):
        papercrowd.derivatives(q, p, 0, 0, force=(push["body"], push["point"], push["force"]))
    if named != "force":
        with pytest.raises(ValueError, match=named):
            papercrowd.body_point(q, push["body"], push["point"])
    crowd = papercrowd.Crowd()
    crowd.apply_force(50, "Torso", (1.0, 0.0), (5.0, 0.0))
    held = copy.copy(crowd)
    with pytest.raises(ValueError, match=named):
        crowd.apply_force(50, **push)
    crowd.step(2)
    held.step(2)
    assert np.array_equal(crowd.q, held.q), "the force held before is still the one held"


@pytest.mark.parametrize("record", [100, -1, 1 << 40])
def test_a_record_outside_the_crowd_raises(papercrowd, record):
    crowd = papercrowd.Crowd()
    with pytest.raises(ValueError, match="record"):
        crowd.apply_force(record, 0, (0.0, 0.0), (1.0, 0.0))
