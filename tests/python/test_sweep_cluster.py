"""papercrowd.sweep on real Dask clusters on 127.0.0.1: an external dask-scheduler with two
dask-worker processes, the embedded LocalCluster, a worker killed mid-sweep, a worker of another
version, a cluster over TLS, and clients stopped with Ctrl-C. Every table must equal the one run in
this process, bit for bit, row for row."""
import os
import signal
import subprocess
import sys
import threading
import time

import numpy as np
import pytest

sys.path.insert(0, os.environ["PAPERCROWD_HARNESS"])
from dask_cluster import DEADLINE_SECONDS, DaskCluster, make_certificates  # noqa: E402

GRID = {"time_step": [0.002, 0.006, 0.0105, 0.02, 0.03], "record": [0, 9, 57, 99],
        "torso_drive": [-1, 0, 1]}
TICKS = 300
# Tasks far shorter than a sweep's own, so that a small grid still spreads over many tasks.
SMALL_TASK_SECONDS = 0.001
# A sweep long enough that a worker is still busy with it when the test kills that worker, however
# fast the machine: cells of 100,000 ticks, each a task of its own with the small tasks above.
KILL_GRID = {"time_step": [0.002, 0.006, 0.0105, 0.02], "record": [0, 57], "torso_drive": [-1, 1]}
KILL_TICKS = 100_000
# Cells that would keep a worker busy for about half an hour each: only a stopped task ends soon.
ENDLESS = {"time_step": [0.002, 0.006, 0.0105], "record": [0, 57]}
ENDLESS_TICKS = 10**8


@pytest.fixture(scope="module")
def in_process(papercrowd):
    return papercrowd.sweep.sweep(GRID, TICKS, client="in-process")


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
    table = papercrowd.sweep.sweep(GRID, TICKS, client=client)
    assert_same_table(table, in_process)
    assert 0 < in_process["finite"].sum() < len(in_process)


def test_the_embedded_local_cluster_gives_the_same_table(papercrowd, in_process, small_tasks):
    assert_same_table(papercrowd.sweep.sweep(GRID, TICKS), in_process)


def wait_for(condition, what):
    deadline = time.monotonic() + DEADLINE_SECONDS
    while not condition():
        assert time.monotonic() < deadline, f"no {what} within {DEADLINE_SECONDS} s"
        time.sleep(0.02)


def test_a_worker_killed_mid_sweep_loses_nothing_and_counts_nothing_twice(papercrowd, small_tasks):
    expected = papercrowd.sweep.sweep(KILL_GRID, KILL_TICKS, client="in-process")
    with DaskCluster(workers=2) as cluster:
        client = cluster.client()
        doomed = cluster.worker_address(0, client)
        outcome = {}

        def run():
            try:
                outcome["table"] = papercrowd.sweep.sweep(KILL_GRID, KILL_TICKS, client=client)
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
            papercrowd.sweep.sweep(GRID, TICKS, client=client)
    message = str(refusal.value)
    assert stranger in message and "0.0.1-other" in message
    assert papercrowd.__version__ in message


def test_a_bad_grid_is_refused_before_any_task_reaches_the_cluster(papercrowd, cluster):
    import distributed

    client = cluster.client()
    with distributed.get_task_stream(client) as tasks:
        with pytest.raises(ValueError, match="'scheme'"):
            papercrowd.sweep.sweep({"time_step": [0.01] * 50, "scheme": ["rk4", "rk5"]}, TICKS,
                                   client=client)
        # The same grid, mended, does reach it: the stream sees tasks.
        papercrowd.sweep.sweep({"time_step": [0.01] * 2, "scheme": ["rk4"]}, 5, client=client)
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
    expected = papercrowd.sweep.sweep({"time_step": [0.005, 0.03], "record": [0, 57]}, 40,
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


def sweep_command(*args, cwd, **popen):
    return subprocess.Popen([sys.executable, "-m", "papercrowd.sweep", *args], cwd=cwd,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, **popen)


def wait_for_value(make, what):
    found = []

    def made():
        value = make()
        if value is not None:
            found.append(value)
        return bool(found)

    wait_for(made, what)
    return found[0]


def embedded_scheduler(process):
    """A client of the scheduler that a process runs on one of its listening ports, or None."""
    import distributed
    import psutil

    try:
        # The dashboard listens on every address, the scheduler on the loopback only.
        ports = sorted(connection.laddr.port for connection in process.connections("tcp")
                       if connection.status == psutil.CONN_LISTEN
                       and connection.laddr.ip == "127.0.0.1")
    except psutil.Error:
        return None
    for port in ports:
        address = f"tcp://127.0.0.1:{port}"
        if server_type(address) == "Scheduler":
            client = distributed.Client(address, timeout=DEADLINE_SECONDS, set_as_default=False)
            if client.scheduler_info()["workers"]:
                return client
            client.close()
    return None


def server_type(address):
    """What Dask server listens there ("Scheduler", "Nanny", ...), asked with a message every
    kind answers; None where none does."""
    import asyncio

    import distributed

    async def identity():
        async with distributed.rpc(address, timeout=5) as server:
            return await server.identity()

    try:
        return asyncio.run(asyncio.wait_for(identity(), 10)).get("type")
    except (OSError, asyncio.TimeoutError):
        return None


def busy_threads(client):
    """Task threads running on each worker, by worker address."""
    return client.run(lambda dask_worker: len(dask_worker.active_threads))


def test_an_interrupted_client_leaves_no_worker_computing(papercrowd, cluster, tmp_path):
    """Ctrl-C of the command line cancels its tasks, and the tasks running on the workers give
    up: without that, each worker would go on with its cell for half an hour."""
    watcher = cluster.client()
    command = sweep_command("--scheduler", cluster.address, "--ticks", str(ENDLESS_TICKS),
                            "--axis", "time_step=0.002,0.006,0.0105", "--axis", "record=0,57",
                            cwd=tmp_path)
    try:
        wait_for(lambda: sum(busy_threads(watcher).values()) == 2, "both workers running a cell")
        command.send_signal(signal.SIGINT)
        _, errors = command.communicate(timeout=DEADLINE_SECONDS)
    finally:
        command.kill()
    assert command.returncode == 130, errors
    assert errors.strip() == "papercrowd.sweep: interrupted: 0 of 6 cells done", errors
    wait_for(lambda: sum(busy_threads(watcher).values()) == 0, "workers idle")
    assert watcher.processing() == {address: () for address in watcher.processing()}


def test_ctrl_c_closes_the_embedded_cluster_in_one_line(papercrowd, tmp_path):
    """A terminal's Ctrl-C reaches the command line and every worker process of its embedded
    cluster: one line, status 130, and no process left behind."""
    import psutil

    command = sweep_command("--ticks", str(ENDLESS_TICKS), "--axis", "record=0,57,99",
                            cwd=tmp_path, start_new_session=True)
    try:
        parent = psutil.Process(command.pid)
        watcher = wait_for_value(lambda: embedded_scheduler(parent), "the embedded scheduler")
        workers = len(watcher.scheduler_info()["workers"])
        wait_for(lambda: sum(busy_threads(watcher).values()) == workers, "every worker busy")
        family = parent.children(recursive=True)
        watcher.close()
        os.killpg(command.pid, signal.SIGINT)
        _, errors = command.communicate(timeout=DEADLINE_SECONDS)
    finally:
        command.kill()
    assert command.returncode == 130, errors
    assert len(errors.strip().splitlines()) == 1, errors
    assert errors.startswith("papercrowd.sweep: interrupted"), errors
    wait_for(lambda: not any(process.is_running() and process.status() != psutil.STATUS_ZOMBIE
                             for process in family), "the cluster's processes gone")


def test_a_sweep_over_tls_equals_the_in_process_table_and_strangers_are_refused(
        papercrowd, in_process, tmp_path):
    import socket
    import ssl

    import distributed
    import pandas
    from distributed.security import Security

    certificates = make_certificates(str(tmp_path))
    stranger_folder = tmp_path / "stranger"
    stranger_folder.mkdir()
    stranger = make_certificates(str(stranger_folder))
    with DaskCluster(workers=1, tls=certificates) as tls_cluster:
        assert tls_cluster.address.startswith("tls://127.0.0.1:")
        # As a user types it.
        command = sweep_command("--scheduler", tls_cluster.address,
                                "--tls-ca-file", certificates.ca, "--tls-cert", certificates.cert,
                                "--tls-key", certificates.key, "--ticks", str(TICKS),
                                *[f"--axis={key}={','.join(map(str, values))}"
                                  for key, values in GRID.items()], cwd=tmp_path)
        output, errors = command.communicate(timeout=DEADLINE_SECONDS)
        assert command.returncode == 0, errors
        assert_same_table(pandas.read_csv(tmp_path / "sweep.csv", float_precision="round_trip"),
                          in_process)
        # A TLS client without a certificate is refused by the scheduler.
        host, port = tls_cluster.address[len("tls://"):].rsplit(":", 1)
        context = ssl.create_default_context(cafile=certificates.ca)
        with socket.create_connection((host, int(port)), timeout=DEADLINE_SECONDS) as raw:
            with pytest.raises(ssl.SSLError, match="certificate required"):
                with context.wrap_socket(raw, server_hostname=host) as connection:
                    connection.recv(1)
        # So is one whose certificate another authority signed, and one on plain tcp.
        for address, security in ((tls_cluster.address, Security(
                tls_ca_file=certificates.ca, tls_client_cert=stranger.cert,
                tls_client_key=stranger.key, require_encryption=True)),
                (tls_cluster.address.replace("tls://", "tcp://"), None)):
            with pytest.raises(OSError):
                distributed.Client(address, security=security, timeout=3)


def test_an_unreachable_scheduler_is_one_line_and_status_2(tmp_path):
    import socket

    with socket.socket() as unused:
        unused.bind(("127.0.0.1", 0))
        port = unused.getsockname()[1]
    # Nothing listens there now.
    command = sweep_command("--scheduler", f"tcp://127.0.0.1:{port}", "--connect-timeout", "1",
                            "--axis", "record=0", cwd=tmp_path)
    _, errors = command.communicate(timeout=DEADLINE_SECONDS)
    assert command.returncode == 2
    assert errors.startswith(f"papercrowd.sweep: cannot reach the scheduler at "
                             f"tcp://127.0.0.1:{port} within 1 s"), errors
    assert len(errors.strip().splitlines()) == 1, errors
