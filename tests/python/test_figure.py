"""One figure: derivatives are the evaluation inside Crowd.step, energy and joint torques agree
with the model they are built from."""
import numpy as np
import pytest


def tick_from_derivatives(papercrowd, q, p, row, column, limb_mode, torso_mode, h):
    """One tick of the stepping scheme, written out over derivatives() in the same order of
    operations as the C++ one (numpy's float64 arithmetic is the same IEEE arithmetic)."""
    def f(q, p):
        return papercrowd.derivatives(q, p, row, column, limb_mode, torso_mode)

    dq1, dp1 = f(q, p)
    dq2, dp2 = f(q + h * dq1, p + h * dp1)
    p = p + (dp2 + dp1) * h * 0.5
    q = q + (dq2 + dq1) * h * 0.5
    dq3, dp3 = f(q, p)
    p = p + (dp3 + dp2) * h * 0.5
    q = q + (dq3 + dq2) * h * 0.5
    return q, p


@pytest.fixture(scope="module")
def moving_crowd(papercrowd):
    """A crowd some way into its driven motion."""
    crowd = papercrowd.Crowd()
    crowd.step(150, 0, 1)
    return crowd


# Figures on both sides of the limb drives' diagonal 10, with every torso mode.
CASES = [(0, 0, 0, 1), (2, 7, 1, -1), (5, 5, 0, 0), (9, 9, 1, 1), (3, 8, 0, -1)]


@pytest.mark.parametrize("row,column,limb_mode,torso_mode", CASES)
def test_derivatives_are_the_evaluation_the_crowd_steps_with(
        papercrowd, moving_crowd, row, column, limb_mode, torso_mode):
    record = 10 * row + column
    q0, p0 = moving_crowd.q[record].copy(), moving_crowd.p[record].copy()
    q, p = tick_from_derivatives(papercrowd, q0, p0, row, column, limb_mode, torso_mode,
                                 papercrowd.TIME_STEP)
    crowd = papercrowd.Crowd()
    crowd.q[:] = moving_crowd.q
    crowd.p[:] = moving_crowd.p
    crowd.step(1, limb_mode, torso_mode)
    assert np.array_equal(crowd.q[record], q) and np.array_equal(crowd.p[record], p)


def test_derivatives_return_fresh_float64_arrays(papercrowd, moving_crowd):
    q, p = moving_crowd.q[57], moving_crowd.p[57]
    qdot, pdot = papercrowd.derivatives(q, p, 5, 7)
    assert qdot.shape == pdot.shape == (13,) and qdot.dtype == pdot.dtype == np.float64
    again, _ = papercrowd.derivatives(q.copy(), p.copy(), 5, 7, 0, 0)
    assert np.array_equal(qdot, again)
    # A column of the crowd (strided) reads the same as a contiguous copy.
    strided = moving_crowd.q.T.copy().T[57]
    assert np.array_equal(papercrowd.derivatives(strided, p, 5, 7)[0], qdot)


def test_joint_torques_are_the_pd_law_and_the_drives_of_the_model(papercrowd, moving_crowd):
    model = papercrowd.Model()
    for row, column, limb_mode, torso_mode in CASES:
        record = 10 * row + column
        q, p = moving_crowd.q[record], moving_crowd.p[record]
        qdot, pdot = papercrowd.derivatives(q, p, row, column, limb_mode, torso_mode)
        pd, drive = papercrowd.joint_torques(q, p, row, column, limb_mode, torso_mode)
        damping = model.damping.copy()
        damping[0] += model.torso_damping_slope * (row + column)
        np.testing.assert_allclose(
            pd, model.stiffness * (model.target_angle - q) - damping * qdot, rtol=1e-12,
            atol=1e-9)
        diagonal = row + column
        limbs_on = (limb_mode == 1 and diagonal <= 9) or (limb_mode == 0 and diagonal >= 10)
        expected = (model.drive_torque * model.limb_drive_sign * (1.0 if limbs_on else 0.0)
                    + model.drive_torque * model.torso_drive_sign * torso_mode)
        assert np.array_equal(drive, expected)
        # What is left of pdot (gravity and the velocity term) does not depend on the modes.
        qdot_off, pdot_off = papercrowd.derivatives(q, p, row, column, 1 - limb_mode, 0)
        pd_off, drive_off = papercrowd.joint_torques(q, p, row, column, 1 - limb_mode, 0)
        np.testing.assert_allclose(pdot - pd - drive, pdot_off - pd_off - drive_off,
                                   rtol=1e-12, atol=1e-9)


def world_centres_of_mass(model, q):
    """Each body's centre of mass in the base frame, from the model's arrays and library
    trigonometry: the joint sits at its parent's far end, the bodies turn in the x-y plane."""
    angle, joint, centre = np.zeros(13), np.zeros((13, 2)), np.zeros((13, 2))
    for k in range(13):
        parent = model.parents[k]
        if parent >= 0:
            angle[k] = angle[parent] + q[k]
            a = model.joint_offset[k]
            joint[k] = joint[parent] + a * np.array([np.cos(angle[parent]), np.sin(angle[parent])])
        else:
            angle[k] = q[k]
        c = model.centre_of_mass[k]
        rotation = np.array([[np.cos(angle[k]), -np.sin(angle[k])],
                             [np.sin(angle[k]), np.cos(angle[k])]])
        centre[k] = joint[k] + rotation @ c[:2]
    return centre


def test_energy_is_the_kinetic_and_gravitational_energy_of_the_bodies(papercrowd, moving_crowd):
    model = papercrowd.Model()
    for record in (0, 57, 99):
        q, p = moving_crowd.q[record], moving_crowd.p[record]
        kinetic, potential = papercrowd.energy(q, p)
        qdot, _ = papercrowd.derivatives(q, p, record // 10, record % 10)
        assert kinetic == pytest.approx(0.5 * p @ qdot, rel=1e-12)
        heights = world_centres_of_mass(model, q)
        expected = -np.sum(model.mass * (heights @ model.gravity_vector[:2]))
        # The dynamics' table sine is flat between samples 6.3e-6 rad apart.
        assert potential == pytest.approx(expected, abs=1e-3)
    at_rest = papercrowd.Crowd()
    assert papercrowd.energy(at_rest.q[0], at_rest.p[0])[0] == 0.0


def test_gravity_alone_keeps_the_energy_over_a_small_step(papercrowd, moving_crowd):
    """dE/dt = (pd + drive) . qdot: the torques' power is all that changes the energy."""
    q, p = moving_crowd.q[57].copy(), moving_crowd.p[57].copy()
    qdot, pdot = papercrowd.derivatives(q, p, 5, 7, 0, 1)
    pd, drive = papercrowd.joint_torques(q, p, 5, 7, 0, 1)
    # Wide enough that the table sine's flat steps (6.3e-6 rad) average out.
    dt = 1e-4
    e_plus = sum(papercrowd.energy(q + dt * qdot, p + dt * pdot))
    e_minus = sum(papercrowd.energy(q - dt * qdot, p - dt * pdot))
    power = (pd + drive) @ qdot
    assert (e_plus - e_minus) / (2 * dt) == pytest.approx(power, rel=1e-3, abs=1e-2)
