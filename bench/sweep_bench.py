"""Cells per second of papercrowd.sweep on a fixed grid: in this process on one core, on an
embedded LocalCluster of one and of two workers, and on an external dask-scheduler with two
dask-worker processes on 127.0.0.1; the scaling from one worker to two, and the engine's overhead
against the C++ crowd's own rate for the same figure-ticks (papercrowd-bench's BM_CrowdTick/8: one
thread, at the widest lanes this machine runs, the width a sweep's tasks step at; and BM_CellBatch/8,
a sweep's task run from C++).

    /usr/bin/python3 bench/sweep_bench.py [BUILD_DIR] [--ticks 2000]     (default: build)

Two grids of the demo scheme, each about 20 s on one worker at 2,000 ticks, so that start-up and the
last task's tail weigh little in the scaling: "records", every record of the crowd at 300 steps;
and "map", as in a stability map, 4 gain scales x 100 steps, at 75 records. The cells of one gain
scale share lanes across their steps and records; cells of different gain scales never do. Times
are wall-clock, best of --rounds, cluster start-up not counted (it is printed apart). A busy
machine shows less: note its load beside the figures. --ticks 200 is a quick check that it runs.
"""
import argparse
import json
import os
import subprocess
import sys
import time

PARSER = argparse.ArgumentParser(description="papercrowd.sweep's cells per second")
PARSER.add_argument("build", nargs="?", default="build")
PARSER.add_argument("--ticks", type=int, default=2000)
PARSER.add_argument("--rounds", type=int, default=2)
PARSER.add_argument("--cpp-bench", help="papercrowd-bench to take the crowd's rate from "
                    "(default: the build's)")
OPTIONS = PARSER.parse_args()
# This process and every worker, the external ones too, import the build's module.
MODULE_DIR = os.path.abspath(os.path.join(OPTIONS.build, "python"))
sys.path.insert(0, MODULE_DIR)
os.environ["PYTHONPATH"] = os.pathsep.join(
    [MODULE_DIR] + [p for p in [os.environ.get("PYTHONPATH")] if p])
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))

import numpy as np  # noqa: E402

import papercrowd  # noqa: E402

# Bounded cells only: a blown-up cell's NaN angles take the table's slow lookups.
GRIDS = {
    "records": {"time_step": list(np.linspace(0.002, 0.006, 300)), "record": list(range(100))},
    "map": {"gain_scale": list(np.linspace(0.2, 1.5, 4)),
            "time_step": list(np.linspace(0.002, 0.006, 100)), "record": list(range(75))},
}


def cells_per_second(grid, client, cpu=None):
    """Best cells per second of a sweep of the grid on the client over the rounds. Where cpu is a
    dict, it gets the least CPU seconds per figure-tick that the workers spent on a round (all
    their threads, Dask's own included; the idle gaps between tasks not), and the least that the
    C++ crowd spent just before each round, on one thread here: this machine's speed swings by a
    quarter from one minute to the next, so the two are taken side by side."""
    best = 0.0
    cells = int(np.prod([len(values) for values in grid.values()]))
    crowd = papercrowd.Crowd(threads=1)
    crowd.step(500)  # into its motion, as BM_CrowdTick's crowd
    for _ in range(OPTIONS.rounds):
        if cpu is not None:
            start = time.process_time()
            crowd.step(1000)
            crowd_cpu = (time.process_time() - start) / (1000 * papercrowd.FIGURES)
            cpu["crowd"] = min(cpu.get("crowd", crowd_cpu), crowd_cpu)
            before = workers_cpu_seconds(client)
        start = time.perf_counter()
        papercrowd.sweep.sweep(grid, OPTIONS.ticks, client=client, progress=False)
        best = max(best, cells / (time.perf_counter() - start))
        if cpu is not None:
            spent = (workers_cpu_seconds(client) - before) / (cells * OPTIONS.ticks)
            cpu["worker"] = min(cpu.get("worker", spent), spent)
    return best


def workers_cpu_seconds(client):
    """CPU seconds the client's worker processes have spent, together."""
    return sum(client.run(time.process_time).values())


def cpp_figure_ticks_per_second():
    """Figure-ticks per second on one thread at the widest lanes (asking for 8 runs the widest
    this machine has): the C++ crowd's, and a sweep's task run from C++; and that width."""
    program = OPTIONS.cpp_bench or os.path.join(OPTIONS.build, "papercrowd-bench")
    run = subprocess.run([program,
                          "--benchmark_filter=^BM_(CrowdTick|CellBatch)/8$",
                          "--benchmark_format=json", "--benchmark_min_time=1"],
                         capture_output=True, text=True, check=True)
    entries = {entry["name"]: entry for entry in json.loads(run.stdout)["benchmarks"]}
    crowd = entries["BM_CrowdTick/8"]
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3}[crowd["time_unit"]]
    return (papercrowd.FIGURES / (crowd["real_time"] * scale),
            entries["BM_CellBatch/8"]["figure_ticks_per_s"], crowd["label"])


def main():
    import distributed
    from dask_cluster import DaskCluster

    print(f"{OPTIONS.ticks} ticks per cell, demo scheme; load average {os.getloadavg()[0]:.1f} "
          f"on {os.cpu_count()} cores")
    rates = {name: {} for name in GRIDS}
    worker_cpu = {name: {} for name in GRIDS}
    for name, grid in GRIDS.items():
        rates[name]["in-process, 1 core"] = cells_per_second(grid, "in-process")
    for workers in (1, 2):
        start = time.perf_counter()
        cluster = distributed.LocalCluster(n_workers=workers, threads_per_worker=1,
                                           processes=True, dashboard_address=":0")
        client = distributed.Client(cluster)
        print(f"LocalCluster of {workers} up in {time.perf_counter() - start:.1f} s")
        for name, grid in GRIDS.items():
            rates[name][f"LocalCluster, {workers} worker(s)"] = cells_per_second(
                grid, client, worker_cpu[name] if workers == 1 else None)
        client.close()
        cluster.close()
    start = time.perf_counter()
    with DaskCluster(workers=2) as cluster:
        client = cluster.client()
        print(f"external scheduler and 2 workers up in {time.perf_counter() - start:.1f} s")
        for name, grid in GRIDS.items():
            rates[name]["external scheduler, 2 workers"] = cells_per_second(grid, client)
    crowd, batch, width = cpp_figure_ticks_per_second()
    print(f"C++ crowd, one thread, {width}: {crowd / 1e3:.1f} k figure-ticks/s; "
          f"a sweep's task from C++: {batch / 1e3:.1f} k ({1 - batch / crowd:.1%} below)")
    for name, found in rates.items():
        print(f"\ngrid '{name}' ({OPTIONS.ticks} ticks per cell):")
        for how, rate in found.items():
            print(f"  {how:34s} {rate:8.1f} cells/s  {rate * OPTIONS.ticks / 1e3:8.1f} k "
                  "figure-ticks/s")
        one, two = found["LocalCluster, 1 worker(s)"], found["LocalCluster, 2 worker(s)"]
        print(f"  scaling from 1 worker to 2: {two / one:.2f}x")
        overhead = 1 - found["in-process, 1 core"] * OPTIONS.ticks / crowd
        dask_overhead = 1 - one / found["in-process, 1 core"]
        print(f"  overhead against the C++ crowd: {overhead:.1%} in process, "
              f"{1 - one * OPTIONS.ticks / crowd:.1%} on one Dask worker "
              f"(Dask's own share: {dask_overhead:.1%})")
        worker, alone = worker_cpu[name]["worker"], worker_cpu[name]["crowd"]
        print(f"  CPU per figure-tick on one Dask worker: {worker * 1e9:.0f} ns against "
              f"{alone * 1e9:.0f} ns for the crowd on one thread, side by side, best of "
              f"{OPTIONS.rounds} ({worker / alone - 1:+.1%})")


if __name__ == "__main__":
    main()
