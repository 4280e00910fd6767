"""The module's threads over a process's life: an interpreter that exits while a daemon thread
steps, a child forked while another thread steps, and Ctrl-C during a long step or run."""
import os
import select
import signal
import subprocess
import sys
import textwrap
import threading
import time

import numpy as np
import pytest

# Long enough that only a hang reaches it, on one core and on a busy machine.
DEADLINE = 60


def run_python(script, what):
    """The script in a Python of its own, as this one runs (same interpreter and module)."""
    try:
        return subprocess.run([sys.executable, "-c", textwrap.dedent(script)],
                              capture_output=True, text=True, timeout=DEADLINE)
    except subprocess.TimeoutExpired:
        pytest.fail(f"{what}: still running after {DEADLINE} s")


def wait_for_child(pid):
    """The exit status of a forked child, killed and failed if it is still running at the
    deadline."""
    deadline = time.monotonic() + DEADLINE
    while time.monotonic() < deadline:
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            return os.waitstatus_to_exitcode(status)
        time.sleep(0.01)
    os.kill(pid, signal.SIGKILL)
    os.waitpid(pid, 0)
    pytest.fail(f"the forked child was still running after {DEADLINE} s")


# The daemon thread at the highest priority and the main thread at the lowest, so that the
# interpreter shuts down while the daemon thread is inside a tick or just returning from one.
DAEMON_EXIT = """
    import os, threading, papercrowd

    def set_priority(value):
        try:
            os.setpriority(os.PRIO_PROCESS, threading.get_native_id(), value)
        except PermissionError:
            pass  # the race is rarer without the right to raise a priority, not gone

    crowd = papercrowd.Crowd()
    stepped = threading.Event()

    def keep_stepping():
        set_priority(-20)
        crowd.step(1)
        stepped.set()
        {stepping}

    threading.Thread(target=keep_stepping, daemon=True).start()
    stepped.wait()
    set_priority(19)
"""


@pytest.mark.parametrize("stepping", ["crowd.step(10**9)",
                                      "while True: crowd.step(1)"],
                         ids=["inside one long step", "between short steps"])
def test_the_interpreter_exits_while_a_daemon_thread_steps(stepping):
    # Neither a hang (workers gone while a tick waits for them) nor an abort (the thread ended
    # by Python while taking the GIL back), in any of six runs.
    for run in range(1, 7):
        result = run_python(DAEMON_EXIT.format(stepping=stepping), f"run {run}")
        assert result.returncode == 0, f"run {run}: status {result.returncode}\n{result.stderr}"


def test_a_child_forked_while_another_thread_steps_steps_on_from_a_whole_tick(papercrowd):
    # What multiprocessing's fork does while a thread of the parent steps a crowd: the child has
    # the crowd at a whole tick, with nothing of it locked, and steps it on.
    crowd = papercrowd.Crowd()
    stop = threading.Event()

    def keep_stepping():
        while not stop.is_set():
            crowd.step(200)

    stepper = threading.Thread(target=keep_stepping)
    stepper.start()
    try:
        for fork in range(1, 5):
            while crowd.ticks < 150 * fork:
                time.sleep(0.001)
            pid = os.fork()
            if pid == 0:
                status = 1
                try:
                    crowd.step(1)
                    reference = papercrowd.Crowd()
                    reference.step(crowd.ticks)
                    if np.array_equal(crowd.q, reference.q) and np.array_equal(crowd.p,
                                                                                reference.p):
                        status = 0
                finally:
                    os._exit(status)
            assert wait_for_child(pid) == 0, f"fork {fork}: the child's crowd is not at a whole tick"
    finally:
        stop.set()
        stepper.join()


CTRL_C = """
    import threading, time, numpy as np

    IMPORT
    crowd = papercrowd.Crowd()

    def say_when_stepping():
        while crowd.ticks < 3:
            time.sleep(0.001)
        print("stepping", flush=True)

    threading.Thread(target=say_when_stepping, daemon=True).start()
    try:
        CALL
    except KeyboardInterrupt:
        reference = papercrowd.Crowd()
        reference.step(crowd.ticks)
        whole = np.array_equal(crowd.q, reference.q) and np.array_equal(crowd.p, reference.p)
        print("interrupted", crowd.ticks, whole, flush=True)
"""


# The module imported on the main thread, or on another (Ctrl-C is still the main thread's).
ON_MAIN_THREAD = "import papercrowd"
ON_ANOTHER_THREAD = ("loader = threading.Thread(target=lambda: globals().update("
                     "papercrowd=__import__('papercrowd'))); loader.start(); loader.join()")


@pytest.mark.parametrize("call, imported", [("crowd.step(10**9)", ON_MAIN_THREAD),
                                            ("crowd.run(10**9, every=10**9)", ON_MAIN_THREAD),
                                            ("crowd.step(10**9)", ON_ANOTHER_THREAD)])
def test_ctrl_c_stops_a_long_step_or_run_at_a_whole_tick(call, imported):
    script = textwrap.dedent(CTRL_C).replace("IMPORT", imported).replace("CALL", call)
    child = subprocess.Popen([sys.executable, "-c", script],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        ready, _, _ = select.select([child.stdout], [], [], DEADLINE)
        assert ready and child.stdout.readline() == "stepping\n", child.stderr.read()
        child.send_signal(signal.SIGINT)
        out, err = child.communicate(timeout=DEADLINE)
    except subprocess.TimeoutExpired:
        pytest.fail(f"Ctrl-C did not stop the step within {DEADLINE} s")
    finally:
        child.kill()
        child.communicate()
    word, ticks, whole = out.split()
    assert (word, whole) == ("interrupted", "True"), out + err
    assert int(ticks) >= 3


# A child forked on another thread than the main one: there the forking thread is the main one,
# which answers Ctrl-C. The alarm ends a child that never answers.
FORKED_CTRL_C = """
    import os, signal, threading, time, papercrowd

    def interrupt_when_stepping(crowd):
        while crowd.ticks < 3:
            time.sleep(0.001)
        os.kill(os.getpid(), signal.SIGINT)

    def fork_and_step():
        pid = os.fork()
        if pid == 0:
            signal.alarm(DEADLINE)
            crowd = papercrowd.Crowd()
            threading.Thread(target=interrupt_when_stepping, args=(crowd,), daemon=True).start()
            try:
                crowd.step(10**9)
            except KeyboardInterrupt:
                os._exit(0)
            os._exit(1)
        print(os.waitstatus_to_exitcode(os.waitpid(pid, 0)[1]), flush=True)

    forker = threading.Thread(target=fork_and_step)
    forker.start()
    forker.join()
"""


# ThreadSanitizer starts no thread in a child forked from a process with threads: it ends the child.
@pytest.mark.skipif(os.path.basename(sys.executable) == "python3-tsan",
                    reason="ThreadSanitizer cannot start threads after a multi-threaded fork")
def test_ctrl_c_stops_a_step_in_a_child_forked_on_another_thread():
    run = run_python(FORKED_CTRL_C.replace("DEADLINE", str(DEADLINE)), "the forking script")
    assert run.stdout == "0\n", run.stdout + run.stderr
