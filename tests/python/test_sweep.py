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

    table = papercrowd.sweep.sweep(grid, TICKS, outcome=Outcome(settle_energy=SETTLE),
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

    table = papercrowd.sweep.sweep(PLACES, TICKS, outcome=Outcome(settle_energy=SETTLE),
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
        papercrowd.sweep.sweep(grid, 10, client="in-process")


# Axes whose cells may step side by side in lanes (each lane its own step and record), and axes
# whose every value needs lanes of its own: the model, the gains, the scheme and the drive modes.
@pytest.mark.parametrize("axis,values,keys", [
    ("time_step", [0.004, 0.01, 0.03], 1),
    ("record", [0, 5, 99], 1),
    ("scheme", ["demo", "rk4"], 2),
    ("gain_scale", [0.5, 1.0, 2.0], 3),
    ("limb_drive", [0, 1], 2),
    ("torso_drive", [-1, 0, 1], 3),
    ("gravity", [9.8, 2.5], 2),
])
def test_cells_share_lanes_across_steps_and_records_alone(papercrowd, axis, values, keys):
    from papercrowd import _sweep_grid

    grid = _sweep_grid.Grid({axis: values, "time_step": [0.005, 0.01]} if axis != "time_step"
                            else {axis: values})
    assert len({_sweep_grid.lane_key(cell) for cell in grid.cells}) == keys


def test_a_task_takes_the_cells_of_a_lane_key_in_whole_groups_of_eight(papercrowd):
    from papercrowd import _sweep_grid

    grid = _sweep_grid.Grid({"record": list(range(20)), "limb_drive": [0, 1]})
    # Every cell costs a whole task's time but for a tiny share: tasks close at each group.
    tasks = _sweep_grid.cut_into_tasks(grid.cells, ticks=1, seconds_per_evaluation=1.0,
                                       task_seconds=5.0)
    assert [len(task) for task in tasks] == [8, 8, 4, 8, 8, 4]
    for task in tasks:
        assert len({_sweep_grid.lane_key(grid.cells[i]) for i in task}) == 1


@pytest.mark.parametrize("ticks", [0, -1, 2.5])
def test_ticks_must_be_a_whole_positive_number(papercrowd, ticks):
    with pytest.raises(ValueError, match="ticks"):
        papercrowd.sweep.sweep({"record": [0]}, ticks, client="in-process")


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
    expected = papercrowd.sweep.sweep({"time_step": [0.005, 0.03], "record": [0, 57]}, 40,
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
    (["grid.json"], {"grid.json": '{"grid": {"record": [0]}, "tick": 100}'}, "unknown key 'tick'"),
    (["grid.json"], {"grid.json": '{"grid": {"record": [0]}, "ticks": "9"}'},
     "ticks must be an integer 1 or more, not '9'"),
    (["--axis", "record=0", "--ticks", "many"], {}, "--ticks: invalid int value: 'many'"),
    (["--axis", "record=0", "--ticks", "0"], {}, "ticks must be an integer 1 or more, not 0"),
    (["--axis", "record=0", "--ticks", str(10**9), "--csv", "no/such/dir/x.csv"], {},
     "--csv no/such/dir/x.csv: No such file or directory"),
    (["--axis", "record=0", "--ticks", str(10**9), "--picture", "."], {}, "--picture .: Is a"),
    (["--axis", "record=0", "--store", "notes.txt"], {"notes.txt": "notes\n" * 500},
     "notes.txt: not a sweep store"),
    (["--axis", "record=0", "--tls-cert", "c.pem"], {}, "TLS needs --tls-ca-file, --tls-cert"),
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
    assert run.stderr.startswith("papercrowd.sweep: ") and run.stderr.count("\n") == 1, run.stderr
    assert says in run.stderr
    assert not (tmp_path / "sweep.csv").exists()


def test_numpy_integers_are_ticks_and_a_client_must_be_one_of_the_three(papercrowd):
    grid = {"record": [0, 57]}
    assert papercrowd.sweep.sweep(grid, np.int64(30), client="in-process").equals(
        papercrowd.sweep.sweep(grid, 30, client="in-process"))
    with pytest.raises(ValueError, match="client must be None, 'in-process' or a "
                                         "distributed.Client, not 'inprocess'"):
        papercrowd.sweep.sweep(grid, 30, client="inprocess")
    with pytest.raises(TypeError, match="client must be .* not int"):
        papercrowd.sweep.sweep(grid, 30, client=3)


# A small study for the store: twelve cells in several tasks, some blowing up (NaN energies).
STUDY = {"time_step": [0.004, 0.0105, 0.03], "record": [0, 57], "torso_drive": [-1, 1]}


def counting_tasks(papercrowd, monkeypatch):
    """The cells that the sweep's tasks run, counted; tasks of one cell each."""
    ran = []
    real = papercrowd.sweep._sweep_tasks.run_task

    def counted(version, indices, *rest):
        ran.extend(indices)
        return real(version, indices, *rest)

    monkeypatch.setattr(papercrowd.sweep._sweep_tasks, "run_task", counted)
    monkeypatch.setattr(papercrowd.sweep, "TASK_SECONDS", 0.0)
    return ran


def test_a_store_keeps_the_cells_and_a_rerun_runs_only_those_it_lacks(papercrowd, tmp_path,
                                                                      monkeypatch):
    import sqlite3

    store = tmp_path / "study.sqlite"
    fresh = papercrowd.sweep.sweep(STUDY, TICKS, client="in-process")
    assert fresh["kinetic_energy"].isna().any(), "a blown-up cell's NaN must survive the store"
    ran = counting_tasks(papercrowd, monkeypatch)
    first = papercrowd.sweep.sweep(STUDY, TICKS, client="in-process", store=store)
    assert sorted(ran) == list(range(12))
    assert first.equals(fresh)
    assert papercrowd.sweep.read_store(store).equals(fresh)
    # A study stopped part way: five cells lost.
    with sqlite3.connect(store) as connection:
        connection.execute("DELETE FROM cells WHERE cell IN (0, 3, 4, 9, 11)")
    assert len(papercrowd.sweep.read_store(store)) == 7
    ran.clear()
    again = papercrowd.sweep.sweep(STUDY, TICKS, client="in-process", store=store)
    assert sorted(ran) == [0, 3, 4, 9, 11]
    assert again.equals(fresh)
    ran.clear()
    assert papercrowd.sweep.sweep(STUDY, TICKS, client="in-process", store=store).equals(fresh)
    assert ran == []


@pytest.mark.parametrize("grid,ticks,settle,says", [
    (STUDY, TICKS + 1, 1e-3, "another ticks"),
    ({**STUDY, "record": [0, 58]}, TICKS, 1e-3, "another grid"),
    (dict(reversed(STUDY.items())), TICKS, 1e-3, "another grid"),
    (STUDY, TICKS, 2e-3, "another settle energy"),
])
def test_a_store_of_another_study_is_refused_and_left_alone(papercrowd, tmp_path, grid, ticks,
                                                            settle, says):
    from papercrowd.sweep import Outcome, StoreMismatch

    store = tmp_path / "study.sqlite"
    papercrowd.sweep.sweep(STUDY, TICKS, client="in-process", store=store)
    with pytest.raises(StoreMismatch, match=says):
        papercrowd.sweep.sweep(grid, ticks, Outcome(settle), client="in-process", store=store)
    assert len(papercrowd.sweep.read_store(store)) == 12


def test_a_store_of_another_version_or_no_store_at_all_is_refused(papercrowd, tmp_path):
    import sqlite3

    store = tmp_path / "study.sqlite"
    papercrowd.sweep.sweep(STUDY, 5, client="in-process", store=store)
    with sqlite3.connect(store) as connection:
        connection.execute("UPDATE study SET value = '0.0.1' WHERE key = 'version'")
    with pytest.raises(ValueError, match="another version"):
        papercrowd.sweep.sweep(STUDY, 5, client="in-process", store=store)
    text = tmp_path / "notes.txt"
    text.write_text("not a database, and it stays as it is\n" * 100)
    for path in (text, tmp_path / "missing" / "study.sqlite"):
        with pytest.raises(ValueError, match=str(path)):
            papercrowd.sweep.sweep(STUDY, 5, client="in-process", store=path)
        with pytest.raises(ValueError, match=str(path)):
            papercrowd.sweep.read_store(path)
    assert text.read_text() == "not a database, and it stays as it is\n" * 100


def test_ctrl_c_stops_an_in_process_sweep_and_keeps_what_was_done(papercrowd, tmp_path,
                                                                  monkeypatch):
    """Ctrl-C (the signal itself, sent as the third task starts) stops the sweep in that task:
    the two tasks done are in the exception's table and in the store."""
    import os
    import signal

    fresh = papercrowd.sweep.sweep(STUDY, TICKS, client="in-process")
    ran = counting_tasks(papercrowd, monkeypatch)
    counted = papercrowd.sweep._sweep_tasks.run_task

    def interrupting(version, indices, *rest):
        if len(ran) == 2:
            os.kill(os.getpid(), signal.SIGINT)
        return counted(version, indices, *rest)

    monkeypatch.setattr(papercrowd.sweep._sweep_tasks, "run_task", interrupting)
    store = tmp_path / "study.sqlite"
    with pytest.raises(papercrowd.sweep.Interrupted) as stop:
        papercrowd.sweep.sweep(STUDY, TICKS, client="in-process", store=store)
    assert isinstance(stop.value, KeyboardInterrupt)
    assert (stop.value.done, stop.value.cells) == (2, 12)
    done = sorted(ran[:2])
    assert stop.value.table.equals(fresh.iloc[done].reset_index(drop=True))
    assert papercrowd.sweep.read_store(store).equals(stop.value.table)


def wait_until(condition, what, process, seconds=120):
    import time

    deadline = time.monotonic() + seconds
    while not condition():
        assert process.poll() is None, f"the sweep ended before {what}"
        assert time.monotonic() < deadline, f"no {what} within {seconds} s"
        time.sleep(0.02)


def stored_cells(store):
    import sqlite3

    try:
        with sqlite3.connect(f"file:{store}?mode=ro", uri=True) as connection:
            return connection.execute("SELECT count(*) FROM cells").fetchone()[0]
    except sqlite3.Error:
        return 0


def sweep_process(*args, cwd):
    import subprocess
    import sys

    return subprocess.Popen([sys.executable, "-m", "papercrowd.sweep", *args], cwd=cwd,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def test_ctrl_c_stops_the_command_line_mid_cell_in_one_line(tmp_path):
    """Cells of a hundred million ticks (half an hour each): only a stop inside the cell's C++
    loop ends the run soon. The signal comes once the run has spent seconds of CPU, far more than
    starting takes."""
    import signal

    import psutil

    command = sweep_process("--in-process", "--ticks", str(10**8), "--axis", "record=0,57",
                            "--store", "study.sqlite", cwd=tmp_path)
    try:
        process = psutil.Process(command.pid)
        wait_until(lambda: (tmp_path / "study.sqlite").exists()
                   and process.cpu_times().user > 5.0, "a cell under way", command)
        command.send_signal(signal.SIGINT)
        _, errors = command.communicate(timeout=120)
    finally:
        command.kill()
    assert command.returncode == 130
    assert errors == ("papercrowd.sweep: interrupted: 0 of 2 cells done; kept in study.sqlite\n")
    assert not (tmp_path / "sweep.csv").exists()


def test_a_client_killed_mid_study_loses_only_the_cells_in_flight(papercrowd, tmp_path):
    import signal

    # Three tasks: cells that cannot share lanes, each of about a second.
    grid = {"torso_drive": [-1, 0, 1]}
    ticks = 1_500_000
    command = sweep_process("--in-process", "--ticks", str(ticks), "--axis", "torso_drive=-1,0,1",
                            "--store", "study.sqlite", cwd=tmp_path)
    try:
        wait_until(lambda: stored_cells(tmp_path / "study.sqlite") > 0, "stored cell", command)
        command.send_signal(signal.SIGKILL)
        command.wait(timeout=120)
    finally:
        command.kill()
    kept = papercrowd.sweep.read_store(tmp_path / "study.sqlite")
    fresh = papercrowd.sweep.sweep(grid, ticks, client="in-process")
    assert 0 < len(kept) < len(fresh)
    resumed = papercrowd.sweep.sweep(grid, ticks, client="in-process",
                                     store=tmp_path / "study.sqlite")
    assert resumed.equals(fresh)


def test_axes_from_the_command_line_replace_the_files_in_place_or_come_after(papercrowd,
                                                                             tmp_path):
    import pandas

    (tmp_path / "grid.json").write_text(
        '{"grid": {"time_step": [0.005, 0.03], "record": [0, 57]}, "ticks": 40}')
    run = run_cli("grid.json", "--axis", "record=1", "--axis", "torso_drive=-1,1",
                  "--in-process", cwd=tmp_path)
    assert run.returncode == 0, run.stderr
    expected = papercrowd.sweep.sweep({"time_step": [0.005, 0.03], "record": [1],
                                       "torso_drive": [-1, 1]}, 40, client="in-process")
    written = pandas.read_csv(tmp_path / "sweep.csv", float_precision="round_trip")
    assert list(written.columns) == list(expected.columns)
    assert written.equals(expected)
    help_text = run_cli("--help", cwd=tmp_path).stdout
    assert "replaces that axis's values in its place" in " ".join(help_text.split())


def test_the_command_line_reads_a_store_back_without_running(papercrowd, tmp_path):
    import pandas

    papercrowd.sweep.sweep(STUDY, TICKS, client="in-process", store=tmp_path / "study.sqlite")
    run = run_cli("--store", "study.sqlite", "--csv", "back.csv", cwd=tmp_path)
    assert run.returncode == 0, run.stderr
    assert run.stdout.startswith("12 cells read from study.sqlite")
    written = pandas.read_csv(tmp_path / "back.csv", float_precision="round_trip")
    assert written.equals(papercrowd.sweep.sweep(STUDY, TICKS, client="in-process"))
