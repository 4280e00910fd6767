"""papercrowd.sweep on real Dask clusters on 127.0.0.1: an external dask-scheduler with two
dask-worker processes, the embedded LocalCluster, a worker killed mid-sweep and a worker of
another version. Every table must equal the one run in this process, bit for bit, row for row."""
import os
import sys
import threading
import time

import numpy as np
import pytest

sys.path.insert(0, os.environ["PAPERCROWD_HARNESS"])
from dask_cluster import DEADLINE_SECONDS, DaskCluster  # noqa: E402

GRID = {"time_step": [0.002, 0.006, 0.0105, 0.02, 0.03], "record": [0, 9, 57, 99],
        "torso_drive": [-1, 0, 1]}
TICKS = 300
# Tasks far shorter than a sweep's own, so that a small grid still spreads over many tasks.
SMALL_TASK_SECONDS = 0.001
# A sweep long enough that a worker is still busy with it when the test kills that worker, however
# fast the machine: cells of 100,000 ticks, each a task of its own with the small tasks above.
KILL_GRID = {"time_step": [0.002, 0.006, 0.0105, 0.02], "record": [0, 57], "torso_drive": [-1, 1]}
KILL_TICKS = 100_000


@pytest.fixture(scope="module")
def in_process(papercrowd):
    return papercrowd.sweep(GRID, TICKS, client="in-process")


@pytest.fixture
def small_tasks(papercrowd, monkeypatch):
    monkeypatch.setattr(papercrowd.sweep, "TASK_SECONDS", SMALL_TASK_SECONDS)


def assert_same_table(got, expected):
    assert list(got.columns) == list(expected.columns)
    assert len(got) == len(expected)
    for column in expected.columns:
        # Bit for bit; NaN (a blown-up cell's energy) where it is NaN.
        assert np.array_equal(got[column].to_numpy(), expected[column].to_numpy(),
                              equal_nan=got[column].dtype.kind == "f"), column


@pytest.fixture(scope="module")
def cluster():
    with DaskCluster(workers=2) as cluster:
        yield cluster


def test_an_external_cluster_gives_the_in_process_table(papercrowd, cluster, in_process,
                                                        small_tasks):
    client = cluster.client()
    table = papercrowd.sweep(GRID, TICKS, client=client)
    assert_same_table(table, in_process)
    assert 0 < in_process["finite"].sum() < len(in_process)


def test_the_embedded_local_cluster_gives_the_same_table(papercrowd, in_process, small_tasks):
    assert_same_table(papercrowd.sweep(GRID, TICKS), in_process)


def wait_for(condition, what):
    deadline = time.monotonic() + DEADLINE_SECONDS
    while not condition():
        assert time.monotonic() < deadline, f"no {what} within {DEADLINE_SECONDS} s"
        time.sleep(0.02)


def test_a_worker_killed_mid_sweep_loses_nothing_and_counts_nothing_twice(papercrowd, small_tasks):
    expected = papercrowd.sweep(KILL_GRID, KILL_TICKS, client="in-process")
    with DaskCluster(workers=2) as cluster:
        client = cluster.client()
        doomed = cluster.worker_address(0, client)
        outcome = {}

        def run():
            try:
                outcome["table"] = papercrowd.sweep(KILL_GRID, KILL_TICKS, client=client)
            except BaseException as error:  # handed to the test's thread
                outcome["error"] = error

        sweeping = threading.Thread(target=run)
        sweeping.start()
        # The doomed worker holds finished results and is running another task: both are lost.
        wait_for(lambda: client.has_what().get(doomed) and client.processing().get(doomed),
                 "worker with results in memory and a task running")
        cluster.kill_worker(0)
        sweeping.join(DEADLINE_SECONDS)
        assert not sweeping.is_alive()
        assert doomed not in client.scheduler_info()["workers"]
    assert "error" not in outcome, outcome.get("error")
    assert_same_table(outcome["table"], expected)


def test_a_worker_of_another_version_is_refused_and_named(papercrowd, tmp_path):
    other = tmp_path / "other"
    other.mkdir()
    (other / "papercrowd.py").write_text('__version__ = "0.0.1-other"\n')
    with DaskCluster(workers=1) as cluster:
        cluster.add_worker(pythonpath=str(other))
        client = cluster.client()
        client.wait_for_workers(2, timeout=DEADLINE_SECONDS)
        stranger = cluster.worker_address(1, client)
        with pytest.raises(papercrowd.sweep.VersionMismatch) as refusal:
            papercrowd.sweep(GRID, TICKS, client=client)
    message = str(refusal.value)
    assert stranger in message and "0.0.1-other" in message
    assert papercrowd.__version__ in message


def test_a_bad_grid_is_refused_before_any_task_reaches_the_cluster(papercrowd, cluster):
    import distributed

    client = cluster.client()
    with distributed.get_task_stream(client) as tasks:
        with pytest.raises(ValueError, match="'scheme'"):
            papercrowd.sweep({"time_step": [0.01] * 50, "scheme": ["rk4", "rk5"]}, TICKS,
                             client=client)
        # The same grid, mended, does reach it: the stream sees tasks.
        papercrowd.sweep({"time_step": [0.01] * 2, "scheme": ["rk4"]}, 5, client=client)
    assert {task["key"].split("-")[0] for task in tasks.data} == {"run_task"}
    assert len(tasks.data) >= 1


def test_the_command_line_shows_a_progress_bar_on_a_terminal_only(papercrowd, tmp_path):
    """On its embedded cluster the command line draws Dask's bar where standard output is a
    terminal (script(1) gives it one) and not where it is redirected; the table is the same."""
    import shlex
    import subprocess

    import pandas

    command = [sys.executable, "-m", "papercrowd.sweep", "--axis", "time_step=0.005,0.03",
               "--axis", "record=0,57", "--ticks", "40"]
    expected = papercrowd.sweep({"time_step": [0.005, 0.03], "record": [0, 57]}, 40,
                                client="in-process")
    runs = {}
    for where in ("terminal", "redirected"):
        folder = tmp_path / where
        folder.mkdir()
        argv = (["script", "-qec", shlex.join(command), "/dev/null"] if where == "terminal"
                else command)
        runs[where] = subprocess.run(argv, cwd=folder, capture_output=True, text=True,
                                     timeout=DEADLINE_SECONDS)
        assert runs[where].returncode == 0, runs[where].stdout + runs[where].stderr
        assert_same_table(pandas.read_csv(folder / "sweep.csv", float_precision="round_trip"),
                          expected)
    assert "| 100% Completed |" in runs["terminal"].stdout, runs["terminal"].stdout
    assert "Completed" not in runs["redirected"].stdout + runs["redirected"].stderr
    assert "4 cells: 2 finite" in runs["terminal"].stdout
