"""Crowd: the same numbers as papercrowd-trace, crowds that do not disturb each other, numpy
views of the state and the GIL released while stepping."""
import threading
import time

import numpy as np
import pytest

from conftest import read_trace

MODE_PAIRS = [(0, 1), (1, -1)]


@pytest.mark.parametrize("limb_mode,torso_mode", MODE_PAIRS)
def test_step_gives_the_trace_to_the_last_bit(papercrowd, limb_mode, torso_mode):
    crowd = papercrowd.Crowd()
    crowd.step(400, limb_mode=limb_mode, torso_mode=torso_mode)
    q, p = read_trace(limb_mode, torso_mode, 400)
    # Exact: %.17g reads back to the same double.
    assert np.array_equal(crowd.q, q)
    assert np.array_equal(crowd.p, p)


def test_another_time_step_gives_the_trace_too(papercrowd):
    crowd = papercrowd.Crowd()
    crowd.step(50, limb_mode=1, torso_mode=0, time_step=0.005)
    q, p = read_trace(1, 0, 50, time_step=0.005)
    assert np.array_equal(crowd.q, q) and np.array_equal(crowd.p, p)


def test_step_in_pieces_equals_one_call(papercrowd):
    whole, pieces = papercrowd.Crowd(), papercrowd.Crowd()
    whole.step(30, 0, -1)
    for _ in range(30):
        pieces.step(1, 0, -1)
    assert np.array_equal(whole.q, pieces.q) and np.array_equal(whole.p, pieces.p)
    unchanged = whole.q.copy()
    whole.step(0)
    assert np.array_equal(whole.q, unchanged)


def test_two_crowds_on_two_threads_each_step_as_if_alone(papercrowd):
    # Different modes on each, one tick per call so that the two threads interleave.
    runs = [(0, 1), (1, -1)]
    alone = []
    for limb_mode, torso_mode in runs:
        crowd = papercrowd.Crowd()
        crowd.step(300, limb_mode, torso_mode)
        alone.append(crowd)

    together = [papercrowd.Crowd() for _ in runs]
    start = threading.Barrier(len(runs))

    def run(crowd, limb_mode, torso_mode):
        start.wait()
        for _ in range(300):
            crowd.step(1, limb_mode, torso_mode)

    threads = [threading.Thread(target=run, args=(crowd, *modes))
               for crowd, modes in zip(together, runs)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    for crowd, reference in zip(together, alone):
        assert np.array_equal(crowd.q, reference.q)
        assert np.array_equal(crowd.p, reference.p)


def test_step_lets_other_python_threads_run(papercrowd):
    crowd = papercrowd.Crowd()
    span = {}

    def step():
        span["start"] = time.perf_counter()
        crowd.step(2000)
        span["end"] = time.perf_counter()

    worker = threading.Thread(target=step)
    samples = []
    worker.start()
    while worker.is_alive():
        samples.append(time.perf_counter())
    worker.join()
    # With the GIL held for the whole call this thread could run only once step had returned
    # (before the worker reads the clock again): never in the first half of the span.
    half = span["start"] + 0.5 * (span["end"] - span["start"])
    during = [t for t in samples if span["start"] < t < half]
    assert len(during) > 100, f"{len(during)} samples while step ran"


def test_q_and_p_are_views_of_the_crowds_own_state(papercrowd):
    crowd, reference = papercrowd.Crowd(), papercrowd.Crowd()
    q, p = crowd.q, crowd.p
    assert q.shape == p.shape == (100, 13) and q.dtype == p.dtype == np.float64
    assert not q.flags.owndata and not p.flags.owndata
    # A write reaches the next step, and only its figure.
    crowd.q[42, 3] += 0.25
    crowd.p[42, 0] = 1.5
    reference.q[42, 3] += 0.25  # the same start, through a different view
    reference_p = reference.p
    reference_p[42, 0] = 1.5
    crowd.step(5)
    reference.step(5)
    assert np.array_equal(crowd.q, reference.q)
    untouched = papercrowd.Crowd()
    untouched.step(5)
    changed = np.any(crowd.q != untouched.q, axis=1)
    assert changed.tolist() == [i == 42 for i in range(100)]
    # The views taken before the step show its result.
    assert np.array_equal(q, crowd.q) and np.array_equal(p, crowd.p)


def test_a_view_keeps_its_crowd_alive(papercrowd):
    crowd = papercrowd.Crowd()
    crowd.step(3)
    q = crowd.q
    expected = q.copy()
    del crowd
    papercrowd.Crowd().step(3, 1, 1)  # reuses memory if the first crowd had gone
    assert np.array_equal(q, expected)


def test_nan_propagates_within_its_own_figure(papercrowd):
    crowd = papercrowd.Crowd()
    crowd.q[7, 2] = np.nan
    crowd.step(2)
    assert np.isnan(crowd.q[7]).any() and np.isnan(crowd.p[7]).any()
    others = np.delete(np.arange(100), 7)
    assert np.isfinite(crowd.q[others]).all() and np.isfinite(crowd.p[others]).all()


def test_a_forked_child_steps_its_crowd_after_the_parent_used_its_threads(papercrowd):
    # Python's multiprocessing forks: the child has none of the parent's stepping threads.
    import os
    crowd = papercrowd.Crowd()
    crowd.step(5)
    expected = papercrowd.Crowd()
    expected.step(25)
    pid = os.fork()
    if pid == 0:
        crowd.step(20)
        os._exit(0 if np.array_equal(crowd.q, expected.q) else 1)
    # A child waiting for threads it does not have would hang: give it a minute, then fail.
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            break
        time.sleep(0.05)
    else:
        os.kill(pid, 9)
        os.waitpid(pid, 0)
        pytest.fail("the forked child never finished its step")
    assert os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0
