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
    model = papercrowd.Model(**{key: value for key, value in cell.items() if key in MODEL_FIELDS})
    model = model.scaled_gains(cell.get("gain_scale", 1.0))
    crowd = papercrowd.Crowd(model, cell.get("scheme", "demo"), cell.get("time_step", 0.0105))
    record = cell.get("record", 0)
    largest_q = largest_p = 0.0
    settled = True
    for tick in range(TICKS):
        crowd.step(1, limb_mode=cell.get("limb_drive", 0), torso_mode=cell.get("torso_drive", 0))
        q, p = crowd.q[record], crowd.p[record]
        if not (np.all(np.isfinite(q)) and np.all(np.isfinite(p))):
            return {"finite": False, "max_abs_q": math.inf, "max_abs_p": math.inf,
                    "kinetic_energy": math.nan, "settled": False}
        largest_q = max(largest_q, np.max(np.abs(q)))
        largest_p = max(largest_p, np.max(np.abs(p)))
        if tick >= TICKS - math.ceil(TICKS / 10):
            settled = settled and papercrowd.energy(q, p, model)[0] < SETTLE
    return {"finite": True, "max_abs_q": largest_q, "max_abs_p": largest_p,
            "kinetic_energy": papercrowd.energy(q, p, model)[0], "settled": settled}


MODEL_FIELDS = ("gravity", "drive_torque", "stiffness")
# The steps, places and drives of the demo's figure; the twelve cells of each pair of drive modes
# share lanes across their steps and records.
PLACES = {"time_step": [0.004, 0.0105, 0.03], "record": [0, 1, 57, 99], "limb_drive": [0, 1],
          "torso_drive": [-1, 0]}
# Every scheme, gain scale and model fields, on a driven figure.
SCHEMES_AND_MODELS = {"scheme": ["demo", "heun", "semi-implicit-euler", "rk4"],
                      "gain_scale": [0.3, 2.0], "gravity": [9.80665, 2.5],
                      "drive_torque": [40.0], "record": [56, 57], "time_step": [0.008]}


@pytest.mark.parametrize("grid,cells", [(PLACES, 48), (SCHEMES_AND_MODELS, 32)])
def test_each_cell_is_its_figure_in_a_crowd_stepped_alone(papercrowd, grid, cells):
    from papercrowd.sweep import Outcome

    table = papercrowd.sweep(grid, TICKS, outcome=Outcome(settle_energy=SETTLE),
                             client="in-process")
    assert len(table) == cells
    # Rows in the grid's order, the first field slowest.
    first = list(grid)[0]
    block = cells // len(grid[first])
    assert list(table[first]) == [value for value in grid[first] for _ in range(block)]
    for _, row in table.iterrows():
        cell = {key: row[key] for key in grid}
        expected = outcome_alone(papercrowd, cell)
        got = {key: row[key] for key in expected}
        # Bit for bit, NaN where both are NaN.
        assert got == pytest.approx(expected, rel=0, abs=0, nan_ok=True), cell
        assert got["finite"] == expected["finite"] and got["settled"] == expected["settled"], cell
    # The table tells the cells apart.
    assert table["max_abs_p"][table["finite"]].nunique() == table["finite"].sum()


def test_the_table_has_cells_of_every_outcome(papercrowd):
    from papercrowd.sweep import Outcome

    table = papercrowd.sweep(PLACES, TICKS, outcome=Outcome(settle_energy=SETTLE),
                             client="in-process")
    # Some blow up, some settle, some stay bounded and moving.
    assert 0 < table["finite"].sum() < len(table)
    assert 0 < table["settled"].sum() < table["finite"].sum()


@pytest.mark.parametrize("grid,field", [
    ({"stiffnes": [1.0]}, "stiffnes"),
    ({"time_step": [0.01], "scheme": ["demo", "euler"]}, "scheme"),
    ({"time_step": [0.01, -0.01]}, "time_step"),
    ({"time_step": [0.01, math.nan]}, "time_step"),
    ({"gain_scale": [1.0, -2.0]}, "gain_scale"),
    ({"record": [99, 100]}, "record"),
    ({"record": [1.5]}, "record"),
    ({"stiffness": [np.full(13, 50.0), np.full(13, -1.0)]}, "stiffness"),
    ({"gravity": [9.8, math.inf]}, "gravity"),
    ({"mass": [np.full(13, 50.0)]}, "mass"),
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


def run_cli(*args, cwd):
    import subprocess
    import sys

    return subprocess.run([sys.executable, "-m", "papercrowd.sweep", *args], cwd=cwd,
                          capture_output=True, text=True, timeout=600)


@pytest.mark.parametrize("name,text", [
    ("grid.json", '{"grid": {"time_step": [0.005, 0.03], "record": [0, 57]}, "ticks": 40}'),
    ("grid.toml", 'ticks = 40\n[grid]\ntime_step = [0.005, 0.03]\nrecord = [0, 57]\n'),
])
def test_the_command_line_writes_the_table_and_a_picture(papercrowd, tmp_path, name, text):
    import pandas

    (tmp_path / name).write_text(text)
    run = run_cli(name, "--in-process", "--csv", "out.csv", "--picture", "out.png", cwd=tmp_path)
    assert run.returncode == 0, run.stderr
    written = pandas.read_csv(tmp_path / "out.csv")
    expected = papercrowd.sweep({"time_step": [0.005, 0.03], "record": [0, 57]}, 40,
                                client="in-process")
    assert list(written.columns) == list(expected.columns)
    assert list(written["finite"]) == [True, True, False, False]
    assert np.array_equal(written["max_abs_p"], expected["max_abs_p"])
    assert (tmp_path / "out.png").read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"


@pytest.mark.parametrize("args,files,says", [
    (["--help"], {}, None),
    (["--bogus"], {}, "--bogus"),
    (["missing.json"], {}, "missing.json: No such file"),
    (["list.json"], {"list.json": "[1, 2]"}, "list.json: give the grid"),
    (["bad.json"], {"bad.json": "{not json"}, "bad.json: not JSON"),
    (["--axis", "time_step=0.01,-1"], {}, "'time_step'"),
    (["--axis", "stiffnes=1"], {}, "'stiffnes'"),
    ([], {}, "no grid"),
])
def test_the_command_line_answers_help_and_refuses_bad_input_in_one_line(tmp_path, args, files,
                                                                         says):
    for name, text in files.items():
        (tmp_path / name).write_text(text)
    run = run_cli(*args, "--in-process", cwd=tmp_path)
    if says is None:
        assert run.returncode == 0 and "--scheduler" in run.stdout and "--axis" in run.stdout
        return
    assert run.returncode == 2, run.stdout
    assert says in run.stderr
    assert "Traceback" not in run.stderr
    assert not (tmp_path / "sweep.csv").exists()
