"""papercrowd.sweep in this process: each cell's outcome is its figure's in a crowd stepped alone,
and a bad grid is refused with the field named, before any cell runs."""
import math

import numpy as np
import pytest

TICKS = 240
SETTLE = 2.0  # J, so that some of the cells below settle and some do not


def outcome_alone(papercrowd, cell):
    """The cell's figure in a whole crowd stepped tick by tick from Python, summed up here:
    finite, the largest |q| and |p|, the kinetic energy at the end, and settled (below SETTLE
    after each of the last 10 % of the ticks)."""
    crowd = papercrowd.Crowd()
    record = cell["record"]
    largest_q = largest_p = 0.0
    settled = True
    for tick in range(TICKS):
        crowd.step(1, limb_mode=cell["limb_drive"], torso_mode=cell["torso_drive"],
                   time_step=cell["time_step"])
        q, p = crowd.q[record], crowd.p[record]
        if not (np.all(np.isfinite(q)) and np.all(np.isfinite(p))):
            return {"finite": False, "max_abs_q": math.inf, "max_abs_p": math.inf,
                    "kinetic_energy": math.nan, "settled": False}
        largest_q = max(largest_q, np.max(np.abs(q)))
        largest_p = max(largest_p, np.max(np.abs(p)))
        if tick >= TICKS - TICKS // 10:
            settled = settled and papercrowd.energy(q, p)[0] < SETTLE
    return {"finite": True, "max_abs_q": largest_q, "max_abs_p": largest_p,
            "kinetic_energy": papercrowd.energy(q, p)[0], "settled": settled}


GRID = {
    "time_step": [0.004, 0.0105, 0.03],
    "record": [0, 57, 99],
    "limb_drive": [0, 1],
    "torso_drive": [-1, 0],
}


def test_each_cell_is_its_figure_in_a_crowd_stepped_alone(papercrowd):
    from papercrowd.sweep import Outcome

    table = papercrowd.sweep(GRID, TICKS, outcome=Outcome(settle_energy=SETTLE),
                             client="in-process")
    assert len(table) == 3 * 3 * 2 * 2
    # Rows in the grid's order, the first field slowest.
    assert list(table["time_step"][:12]) == [0.004] * 12
    assert list(table["record"][:8]) == [0] * 4 + [57] * 4
    assert list(table["torso_drive"][:2]) == [-1, 0]
    for _, row in table.iterrows():
        cell = {key: row[key] for key in GRID}
        expected = outcome_alone(papercrowd, cell)
        got = {key: row[key] for key in expected}
        # Bit for bit, NaN where both are NaN.
        assert got == pytest.approx(expected, rel=0, abs=0, nan_ok=True), cell
        assert got["finite"] == expected["finite"] and got["settled"] == expected["settled"], cell
    # The table tells the cells apart: some blow up, some settle, some stay bounded and moving.
    assert 0 < table["finite"].sum() < len(table)
    assert 0 < table["settled"].sum() < table["finite"].sum()
    assert table["max_abs_p"][table["finite"]].nunique() == table["finite"].sum()


@pytest.mark.parametrize("grid,field", [
    ({"stiffnes": [1.0]}, "stiffnes"),
    ({"time_step": [0.01], "scheme": ["demo", "euler"]}, "scheme"),
    ({"time_step": [0.01, -0.01]}, "time_step"),
    ({"time_step": [0.01, math.nan]}, "time_step"),
    ({"gain_scale": [1.0, -2.0]}, "gain_scale"),
    ({"record": [99, 100]}, "record"),
    ({"record": [1.5]}, "record"),
    ({"limb_drive": [2]}, "limb_drive"),
    ({"torso_drive": [-2]}, "torso_drive"),
    ({"time_step": [0.01], "record": []}, "record"),
    ({"time_step": 0.01}, "time_step"),
])
def test_a_bad_grid_is_refused_naming_the_field(papercrowd, grid, field):
    with pytest.raises(ValueError, match=f"'{field}'"):
        papercrowd.sweep(grid, 10, client="in-process")


@pytest.mark.parametrize("ticks", [0, -1, 2.5])
def test_ticks_must_be_a_whole_positive_number(papercrowd, ticks):
    with pytest.raises(ValueError, match="ticks"):
        papercrowd.sweep({"record": [0]}, ticks, client="in-process")
