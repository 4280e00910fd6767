"""The Python module's cost against the C++ it calls: Crowd.step(1000) per tick against the same
1000 C++ crowd ticks (papercrowd-bench's BM_OwnCrowdThousandTicks: a fresh crowd, 500 ticks in),
and one derivatives() call against one C++ evaluation (BM_EvaluateDerivatives, figure 57 of the
crowd 500 ticks into its driven motion).

    /usr/bin/python3 bench/python_vs_cpp.py [BUILD_DIR]      (default: build)

Both sides count CPU time (Google Benchmark's cpu_time, Python's process_time), the best of
several runs taken in turns, so that a machine shared with other work shows less.
"""
import json
import os
import subprocess
import sys
import time
import timeit

BUILD = sys.argv[1] if len(sys.argv) > 1 else "build"
sys.path.insert(0, os.path.join(BUILD, "python"))
import papercrowd  # noqa: E402

ROUNDS = 5


def cpp_times():
    """Best ns per tick and per evaluation from papercrowd-bench."""
    run = subprocess.run(
        [os.path.join(BUILD, "papercrowd-bench"),
         "--benchmark_filter=^BM_OwnCrowdThousandTicks$|^BM_EvaluateDerivatives$",
         "--benchmark_format=json", "--benchmark_min_time=0.5"],
        capture_output=True, text=True, check=True)
    found = {}
    for entry in json.loads(run.stdout)["benchmarks"]:
        scale = {"ns": 1.0, "us": 1e3, "ms": 1e6}[entry["time_unit"]]
        found[entry["name"]] = entry["cpu_time"] * scale
    return found["BM_OwnCrowdThousandTicks"] / 1000, found["BM_EvaluateDerivatives"]


def python_times():
    """Best ns per tick of Crowd.step(1000), per derivatives() call and per step(0) call."""
    ticks = []
    for _ in range(3):
        crowd = papercrowd.Crowd()
        crowd.step(500)  # as the C++ benchmark: the same 1000 ticks
        ticks.append(timeit.timeit(lambda: crowd.step(1000), number=1, timer=time.process_time)
                     / 1000 * 1e9)
    tick = min(ticks)
    crowd = papercrowd.Crowd()
    crowd.step(500)
    q, p = crowd.q[57].copy(), crowd.p[57].copy()
    calls = 200000
    call = min(timeit.repeat(lambda: papercrowd.derivatives(q, p, 5, 7, 0, 0), number=calls,
                             repeat=3, timer=time.process_time)) / calls * 1e9
    # What the Python call itself costs: Crowd.step with nothing to step.
    empty = min(timeit.repeat(lambda: crowd.step(0), number=calls, repeat=3,
                              timer=time.process_time)) / calls * 1e9
    return tick, call, empty


def main():
    cpp_tick = cpp_eval = py_tick = py_call = py_empty = float("inf")
    for _ in range(ROUNDS):
        t, e = cpp_times()
        cpp_tick, cpp_eval = min(cpp_tick, t), min(cpp_eval, e)
        t, c, z = python_times()
        py_tick, py_call, py_empty = min(py_tick, t), min(py_call, c), min(py_empty, z)
    print(f"crowd tick:      C++ {cpp_tick / 1e3:8.1f} us   Python Crowd.step(1000) "
          f"{py_tick / 1e3:8.1f} us per tick   ({100 * (py_tick / cpp_tick - 1):+.1f} %)")
    print(f"the Python call: Crowd.step(0) {py_empty:.0f} ns, {py_empty / 1000:.2f} ns per tick "
          f"of step(1000) ({100 * py_empty / 1000 / cpp_tick:.4f} % of a tick)")
    print(f"one evaluation:  C++ {cpp_eval:8.0f} ns   Python derivatives() {py_call:8.0f} ns"
          f"   (overhead {py_call - cpp_eval:.0f} ns per call)")


if __name__ == "__main__":
    main()
