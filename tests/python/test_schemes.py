"""The five schemes are what they say: each tick is its formula over derivatives() to the bit, and
each converges at its order. scripts/scheme_study.py measures the same at length for the docs."""
import math

import numpy as np
import pytest

from conftest import changed_model


def demo_tick(f, q, p, h):
    """A Heun step, then a second step whose slope averages the corrected state's with the first
    step's predicted one (three evaluations)."""
    dq1, dp1 = f(q, p)
    dq2, dp2 = f(q + h * dq1, p + h * dp1)
    p = p + (dp2 + dp1) * h * 0.5
    q = q + (dq2 + dq1) * h * 0.5
    dq3, dp3 = f(q, p)
    return q + (dq3 + dq2) * h * 0.5, p + (dp3 + dp2) * h * 0.5


def heun_tick(f, q, p, h):
    for _ in range(2):
        dq1, dp1 = f(q, p)
        dq2, dp2 = f(q + h * dq1, p + h * dp1)
        q, p = q + (dq2 + dq1) * h * 0.5, p + (dp2 + dp1) * h * 0.5
    return q, p


def semi_implicit_euler_tick(f, q, p, h):
    for _ in range(2):
        p = p + h * f(q, p)[1]
        q = q + h * f(q, p)[0]
    return q, p


def rk4_tick(f, q, p, h):
    for _ in range(2):
        dq1, dp1 = f(q, p)
        dq2, dp2 = f(q + 0.5 * h * dq1, p + 0.5 * h * dp1)
        dq3, dp3 = f(q + 0.5 * h * dq2, p + 0.5 * h * dp2)
        dq4, dp4 = f(q + h * dq3, p + h * dp3)
        q = q + h / 6.0 * (dq1 + 2.0 * dq2 + 2.0 * dq3 + dq4)
        p = p + h / 6.0 * (dp1 + 2.0 * dp2 + 2.0 * dp3 + dp4)
    return q, p


def implicit_tick(f, q, p, h):
    """Two steps with the joint springs and dampers at the step's end: with M = M(q), F the rates
    less the PD torques, (M + h D + h^2 K) qdot' = p + h (F + K (target - q)) solved by Cholesky,
    then q' = q + h qdot' and p' = p + h (F + K (target - q') - D qdot'). Plain floats, summed in
    the order of the solve written out, so that the bits can match."""
    n = len(q)
    for _ in range(2):
        pdot = f(q, p)[1]
        pd = f.pd_torques(q, p)
        m = [list(row) for row in f.mass_matrix(q)]
        others = [float(pdot[k]) - float(pd[k]) for k in range(n)]
        rhs = []
        for k in range(n):
            m[k][k] = m[k][k] + (h * f.damping[k] + (h * h) * f.stiffness[k])
            rhs.append(float(p[k]) + h * (others[k] + f.stiffness[k] * (f.target[k] - float(q[k]))))
        for j in range(n):
            d = m[j][j]
            for k in range(j):
                d = d - m[j][k] * m[j][k]
            m[j][j] = math.sqrt(d)
            for i in range(j + 1, n):
                s = m[i][j]
                for k in range(j):
                    s = s - m[i][k] * m[j][k]
                m[i][j] = s / m[j][j]
        y = [0.0] * n
        for i in range(n):
            s = rhs[i]
            for k in range(i):
                s = s - m[i][k] * y[k]
            y[i] = s / m[i][i]
        rates = [0.0] * n
        for i in reversed(range(n)):
            s = y[i]
            for k in range(i + 1, n):
                s = s - m[k][i] * rates[k]
            rates[i] = s / m[i][i]
        q = np.array([float(q[k]) + h * rates[k] for k in range(n)])
        p = np.array([float(p[k]) + h * ((others[k] + f.stiffness[k] * (f.target[k] - q[k]))
                                         - f.damping[k] * rates[k]) for k in range(n)])
    return q, p


TICKS = {"demo": demo_tick, "heun": heun_tick, "semi-implicit-euler": semi_implicit_euler_tick,
         "rk4": rk4_tick, "implicit": implicit_tick}


class Figure:
    """One figure of the crowd as the ticks see it: its derivatives, and for the implicit tick
    its PD torques, mass matrix and gains (the Torso's damping grows along the diagonals)."""

    def __init__(self, papercrowd, model, row, column, limb_mode, torso_mode):
        self.papercrowd, self.model = papercrowd, model
        self.place = (row, column, limb_mode, torso_mode)
        self.stiffness = [float(x) for x in model.stiffness]
        self.damping = [float(x) for x in model.damping]
        self.damping[0] = self.damping[0] + model.torso_damping_slope * float(row + column)
        self.target = [float(x) for x in model.target_angle]

    def __call__(self, q, p):
        return self.papercrowd.derivatives(q, p, *self.place, model=self.model)

    def pd_torques(self, q, p):
        return self.papercrowd.joint_torques(q, p, *self.place, model=self.model)[0]

    def mass_matrix(self, q):
        return self.papercrowd.mass_matrix(q, model=self.model)


@pytest.mark.parametrize("scheme", TICKS)
def test_each_tick_is_its_formula_over_derivatives_to_the_bit(papercrowd, scheme):
    model = changed_model(papercrowd)
    h = 0.006
    crowd = papercrowd.Crowd(model, scheme, h)
    crowd.step(40, 0, 1)
    before_q, before_p = crowd.q.copy(), crowd.p.copy()
    crowd.step(1, 1, -1)
    # Both sides of the limb drives' diagonal 10, the first and last records.
    for row, column in [(0, 0), (2, 7), (5, 5), (9, 9)]:
        record = 10 * row + column

        f = Figure(papercrowd, model, row, column, 1, -1)
        q, p = TICKS[scheme](f, before_q[record], before_p[record], h)
        assert np.array_equal(crowd.q[record], q), (scheme, record)
        assert np.array_equal(crowd.p[record], p), (scheme, record)


def free_model(papercrowd):
    """The figure under gravity alone: every gain and drive at 0."""
    return papercrowd.Model(stiffness=np.zeros(13), damping=np.zeros(13), torso_damping_slope=0.0,
                            drive_torque=0.0)


def mean_error(papercrowd, model, scheme, h, duration, reference):
    """The error of the figures' mean angles after `duration` s at step h. The figures start a
    little apart: the truncation error is the same in all, while the dynamics' table sine (steps
    of 6.3e-6 rad) adds to each a part of its own that the mean averages down."""
    crowd = papercrowd.Crowd(model, scheme, h)
    crowd.q[:] = model.target_angle + np.linspace(0.0, 1e-3, 100)[:, None]
    crowd.step(round(duration / (2 * h)))
    if reference is None:
        return crowd.q.copy()
    return np.max(np.abs(np.mean(crowd.q - reference, axis=0)))


# Each scheme's steps lie where its error is well above the table sine's floor and the step is
# well inside its stability bound; a tick is two steps, so 0.4 s is a whole number of ticks.
ORDERS = [("rk4", 0.1, 3.5, 4.6), ("heun", 0.05, 1.7, 2.3),
          ("semi-implicit-euler", 0.025, 0.8, 1.3), ("demo", 0.025, 0.8, 1.3),
          ("implicit", 0.025, 0.8, 1.3)]


@pytest.mark.parametrize("scheme,largest,low,high", ORDERS)
def test_each_scheme_converges_at_its_order(papercrowd, scheme, largest, low, high):
    model = free_model(papercrowd)
    reference = mean_error(papercrowd, model, "rk4", 0.1 / 256, 0.4, None)
    errors = [mean_error(papercrowd, model, scheme, largest / 2**i, 0.4, reference)
              for i in range(3)]
    slopes = np.log2(np.array(errors[:-1]) / np.array(errors[1:]))
    assert np.all((low < slopes) & (slopes < high)), (scheme, errors, slopes)


def test_energy_errors_under_gravity_alone_rank_as_the_schemes_do(papercrowd):
    """4000 steps of 0.005 s of the free figure released from its PD pose: rk4 keeps its energy
    best, then heun, then semi-implicit Euler, whose error wanders both ways, while the demo's
    scheme gains energy steadily (its |R(iy)| > 1)."""
    model = free_model(papercrowd)
    largest = {}
    for scheme in ("rk4", "heun", "semi-implicit-euler", "demo"):
        crowd = papercrowd.Crowd(model, scheme, 0.005)
        crowd.q[:] = model.target_angle
        start = sum(papercrowd.energy(crowd.q[0], crowd.p[0], model))
        _, q, p = crowd.run(2000, every=100, records=0)
        error = np.array([sum(papercrowd.energy(q[i, 0], p[i, 0], model)) - start
                          for i in range(len(q))])
        largest[scheme] = np.max(np.abs(error))
        if scheme == "demo":
            assert error[-1] > 5.0 and error[-1] > error[len(error) // 2] > 0.0, error
        if scheme == "semi-implicit-euler":
            assert error.min() < 0.0 < error.max(), error
    assert largest["rk4"] < largest["heun"] < largest["semi-implicit-euler"] < largest["demo"]
    assert largest["rk4"] < 5e-3, largest
