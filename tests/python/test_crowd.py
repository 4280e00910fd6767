"""Crowd: the same numbers as papercrowd-trace, crowds that do not disturb each other, numpy
views of the state and the GIL released while stepping."""
import threading
import time

import numpy as np
import pytest

from conftest import changed_model, read_trace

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


@pytest.mark.parametrize("scheme", ["demo", "heun", "semi-implicit-euler", "rk4", "implicit"])
def test_a_crowd_of_its_own_model_and_scheme_gives_the_tools_trace(papercrowd, tmp_path, scheme):
    model = changed_model(papercrowd)
    path = tmp_path / "model.json"
    path.write_text(model.to_json())
    crowd = papercrowd.Crowd(model, scheme, 0.008)
    crowd.step(40, limb_mode=1, torso_mode=1)
    q, p = read_trace(1, 1, 40, time_step=0.008, scheme=scheme, model_file=path)
    assert np.array_equal(crowd.q, q) and np.array_equal(crowd.p, p)
    # The demo's crowd with the same scheme and step is elsewhere: the model reached the steps.
    demo = papercrowd.Crowd(scheme=scheme, time_step=0.008)
    demo.step(40, limb_mode=1, torso_mode=1)
    assert not np.array_equal(demo.q, q)


def test_ticks_and_time_count_what_was_stepped(papercrowd):
    crowd = papercrowd.Crowd(time_step=0.004)
    assert (crowd.ticks, crowd.time, crowd.time_step) == (0, 0.0, 0.004)
    crowd.step(10)
    assert crowd.ticks == 10 and crowd.time == pytest.approx(0.08, rel=1e-15)
    crowd.step(5, time_step=0.001)  # this call's step only
    assert crowd.ticks == 15 and crowd.time == pytest.approx(0.09, rel=1e-15)
    assert crowd.time_step == 0.004
    crowd.time_step = 0.002
    t, _, _ = crowd.run(4, every=2)
    assert t.tolist() == pytest.approx([0.098, 0.106], rel=1e-15)
    assert crowd.ticks == 19 and crowd.time == t[-1]


def test_run_returns_the_states_step_would_reach(papercrowd):
    crowd, reference = papercrowd.Crowd(scheme="heun"), papercrowd.Crowd(scheme="heun")
    t, q, p = crowd.run(14, every=4, records=[57, 3], limb_mode=1, torso_mode=-1)
    assert t.shape == (3,) and q.shape == p.shape == (3, 2, 13)
    assert q.dtype == p.dtype == t.dtype == np.float64
    for sample in range(3):
        reference.step(4, limb_mode=1, torso_mode=-1)
        assert t[sample] == reference.time
        assert np.array_equal(q[sample], reference.q[[57, 3]])
        assert np.array_equal(p[sample], reference.p[[57, 3]])
    # The two ticks after the last sample are stepped too.
    reference.step(2, limb_mode=1, torso_mode=-1)
    assert crowd.ticks == 14 and np.array_equal(crowd.q, reference.q)
    # Every record by default, in order; one record as an int.
    t, q, _ = papercrowd.Crowd().run(3)
    assert q.shape == (3, 100, 13) and np.array_equal(q[-1], read_trace(0, 0, 3)[0])
    assert papercrowd.Crowd().run(2, records=42)[1].shape == (2, 1, 13)
    assert papercrowd.Crowd().run(0)[1].shape == (0, 100, 13)


def test_run_with_energies_gives_each_samples_energy_under_the_crowds_model(papercrowd):
    model = changed_model(papercrowd)
    t, q, p, kinetic, potential = papercrowd.Crowd(model).run(12, every=3, records=[57, 0],
                                                              torso_mode=1, energies=True)
    assert kinetic.shape == potential.shape == (4, 2)
    for sample in range(4):
        for column in range(2):
            assert (kinetic[sample, column], potential[sample, column]) == papercrowd.energy(
                q[sample, column], p[sample, column], model)
    assert len(papercrowd.Crowd().run(3)) == 3


def cpu_seconds_of_other_threads():
    """CPU time (user and system) of this process's threads other than the calling one."""
    import os
    import threading

    ticks_per_second = os.sysconf("SC_CLK_TCK")
    total = 0
    for task in os.listdir("/proc/self/task"):
        if int(task) == threading.get_native_id():
            continue
        try:
            with open(f"/proc/self/task/{task}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue  # a thread that ended meanwhile
        total += int(fields[11]) + int(fields[12])
    return total / ticks_per_second


def test_threads_set_how_many_threads_step_and_never_the_bits(papercrowd):
    import copy
    import pickle

    crowds = {threads: papercrowd.Crowd(scheme="rk4", threads=threads)
              for threads in (None, 1, 2, 3)}
    for crowd in crowds.values():
        crowd.step(40, limb_mode=1, torso_mode=-1)
    for threads, crowd in crowds.items():
        assert crowd.threads == threads
        assert np.array_equal(crowd.q, crowds[None].q) and np.array_equal(crowd.p, crowds[None].p)
    for branch in (copy.copy(crowds[2]), pickle.loads(pickle.dumps(crowds[2]))):
        assert branch.threads == 2
    # One thread: the pool's threads do none of the work, where on every core they do about
    # half of it (the ranges are fixed, so even on a busy machine). Other threads of the process
    # (a sanitizer's) count in both.
    import os

    spent = {}
    for threads in (1, None):
        before = cpu_seconds_of_other_threads()
        crowds[threads].step(3000)
        spent[threads] = cpu_seconds_of_other_threads() - before
    if len(os.sched_getaffinity(0)) > 1:
        assert spent[None] > 0.05, "a step long enough to be seen on a clock"
        assert spent[1] < spent[None] / 4, spent
    crowds[1].threads = None
    assert crowds[1].threads is None


def test_copies_and_pickles_branch_from_the_same_state(papercrowd):
    import copy
    import pickle

    crowd = papercrowd.Crowd(changed_model(papercrowd), "semi-implicit-euler", 0.006)
    crowd.step(7, 0, 1)
    crowd.q[5, 2] = np.nan  # a figure that blew up travels too
    branches = [copy.copy(crowd), copy.deepcopy(crowd), pickle.loads(pickle.dumps(crowd))]
    for branch in branches:
        assert repr(branch) == repr(crowd)
        assert (branch.ticks, branch.time, branch.scheme, branch.time_step) == (
            7, crowd.time, "semi-implicit-euler", 0.006)
        assert branch.model == crowd.model
        assert branch.q is not crowd.q and np.array_equal(branch.q, crowd.q, equal_nan=True)
    crowd.step(9, 1, -1)
    for branch in branches:
        branch.step(9, 1, -1)
        assert np.array_equal(branch.q, crowd.q, equal_nan=True)
        assert np.array_equal(branch.p, crowd.p, equal_nan=True)
        assert branch.time == crowd.time and branch.ticks == 16
    branches[0].q[0, 0] += 1.0
    assert branches[1].q[0, 0] == crowd.q[0, 0]


def test_model_scheme_and_step_changed_between_ticks_apply_from_the_next(papercrowd):
    model = changed_model(papercrowd)
    crowd = papercrowd.Crowd()
    crowd.step(5, 0, 1)
    # The same state in a crowd made with the new settings, stepped on.
    fresh = papercrowd.Crowd(model, "rk4", 0.003)
    fresh.q[:] = crowd.q
    fresh.p[:] = crowd.p
    crowd.model, crowd.scheme, crowd.time_step = model, "rk4", 0.003
    assert repr(crowd).startswith("<papercrowd.Crowd: model <papercrowd.Model: the demo's but")
    crowd.step(6, 0, 1)
    fresh.step(6, 0, 1)
    assert np.array_equal(crowd.q, fresh.q) and np.array_equal(crowd.p, fresh.p)
    # The crowd keeps its own copy: the Model changed afterwards does not reach it.
    model.gravity = 20.0
    assert crowd.model.gravity == 1.62
    crowd.model = None
    assert crowd.model == papercrowd.Model()


def test_energies_are_every_figures_energy_under_the_crowds_model(papercrowd):
    model = changed_model(papercrowd)
    crowd = papercrowd.Crowd(model)
    crowd.step(30, 1, 1)
    energies = crowd.energies()
    assert energies.shape == (100, 2) and energies.dtype == np.float64
    for record in (0, 57, 99):
        assert tuple(energies[record]) == papercrowd.energy(crowd.q[record], crowd.p[record], model)
    assert not np.array_equal(energies[57],
                              papercrowd.energy(crowd.q[57], crowd.p[57]))


def test_a_blow_up_is_counted_not_a_crash(papercrowd):
    # Far beyond every stable step: the light bodies' modes grow until the state is not finite.
    crowd = papercrowd.Crowd(time_step=0.05)
    t, q, _ = crowd.run(400, every=100)
    assert not np.isfinite(q[-1]).all()
    lost = int(np.sum(~np.isfinite(crowd.q).all(axis=1) | ~np.isfinite(crowd.p).all(axis=1)))
    assert lost > 0 and f"{lost} of 100 figures no longer finite" in repr(crowd)
    assert "no longer finite" not in repr(papercrowd.Crowd())
    assert np.isnan(crowd.energies()).any() and crowd.ticks == 400
