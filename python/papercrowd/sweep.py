"""papercrowd.sweep: a grid of single-figure runs, one per cell, on Dask or in this process.

    from papercrowd.sweep import sweep
    table = sweep({"time_step": [0.005, 0.01, 0.02], "scheme": ["demo", "rk4"]},
                  ticks=2000, store="study.sqlite")

Every key of the grid is an axis with a list of values; the cells are every combination. A key is
a field of papercrowd.Model (the model's value replaced by each of the axis's values; an array
field takes whole arrays), or one of the run settings (scheme one of papercrowd.SCHEMES)
RUN SETTINGS
Each cell's figure starts in the demo's start-up state (at rest) and runs `ticks` ticks in C++,
exactly as that record of papercrowd.Crowd stepped alone would. The table has one row per cell
(in the grid's order, the first key slowest): the axes, then
    finite          every angle and momentum stayed finite
    max_abs_q       rad, the largest |q| over the run (inf when not finite)
    max_abs_p       kg m^2/s, the largest |p| over the run (inf when not finite)
    kinetic_energy  J, at the end (NaN when not finite)
    settled         kinetic energy below Outcome.settle_energy after every tick of the last tenth

A store (an SQLite file) keeps each task's cells as they arrive: a study stopped by Ctrl-C or a
crash goes on where it stopped when it is run again on the same store, and read_store(path) reads
the table back without running anything.

Run from a shell, `python3 -m papercrowd.sweep --help` tells how to sweep a grid from a file.
"""
import math
import numbers
import os
import shutil
import signal
import sys
import tempfile
import threading
import time
from dataclasses import dataclass

import numpy as np

import papercrowd
from papercrowd import _papercrowd, _sweep_grid, _sweep_store, _sweep_tasks
from papercrowd._sweep_grid import Grid, SCHEMES
from papercrowd._sweep_picture import cell_state, draw_table  # noqa: F401 (part of the module)
from papercrowd._sweep_store import StoreMismatch
from papercrowd._sweep_tasks import VersionMismatch

# The run settings' lines of the docstring, from the module's table.
__doc__ = __doc__.replace("RUN SETTINGS\n", "".join(
    f"    {name:<12} {setting['doc']} (default {setting['default']})\n"
    for name, setting in _sweep_grid._SETTINGS.items()))

IN_PROCESS = "in-process"
# A task runs about this long, so that the engine's cost per task (about a millisecond) stays small.
TASK_SECONDS = 0.3


@dataclass(frozen=True)
class Outcome:
    """How a cell's run is summed up: settled means kinetic energy below settle_energy (J)."""

    settle_energy: float = 1e-3


class Interrupted(KeyboardInterrupt):
    """Ctrl-C stopped the sweep. table holds the rows of the cells finished by then (in the
    store too, where there is one); done and cells count them and the grid's."""

    def __init__(self, table, cells):
        super().__init__(f"sweep interrupted: {len(table)} of {cells} cells done")
        self.table = table
        self.done = len(table)
        self.cells = cells


def _seconds_per_evaluation():
    """What one evaluation of one figure costs here, measured on a short run of a group of figures
    side by side in the lanes, as a task's cells step. The run takes about a millisecond, so one
    descheduling can make it several times longer: the fastest of a few runs is the cost."""
    lanes = _sweep_grid.LANES
    # The demo's figure at the first records, every other setting at its default.
    grid = Grid({"record": list(range(lanes))})
    cells = _sweep_grid.task_arguments(grid, range(lanes))
    ticks = 200
    fastest = math.inf
    for _ in range(5):
        start = time.perf_counter()
        _papercrowd._run_cells(ticks=ticks, settle_energy=0.0, **cells)
        fastest = min(fastest, time.perf_counter() - start)
    evaluations = _sweep_grid.EVALUATIONS_PER_TICK[_sweep_grid.CELL_DEFAULTS["scheme"]]
    return fastest / (lanes * ticks * evaluations)


def _check_workers(client):
    """Refuses a cluster with a worker whose papercrowd is not this one, naming both versions."""
    versions = client.run(eval, "__import__('papercrowd').__version__", on_error="return")
    for worker, version in sorted(versions.items()):
        if isinstance(version, BaseException):
            raise VersionMismatch(f"worker {worker} cannot import papercrowd ({version}); "
                                  f"this sweep needs papercrowd {papercrowd.__version__}")
        if version != papercrowd.__version__:
            raise VersionMismatch(f"worker {worker} has papercrowd {version}, "
                                  f"this sweep needs papercrowd {papercrowd.__version__}")


class _ProgressBar:
    """A bar on the terminal as tasks finish: [####    ] | 50% Completed |  1.2s"""

    WIDTH = 40

    def __init__(self, tasks, show):
        self.tasks, self.show, self.started = tasks, show, time.monotonic()

    def update(self, done):
        if self.show:
            filled = self.WIDTH * done // max(self.tasks, 1)
            print(f"\r[{'#' * filled}{' ' * (self.WIDTH - filled)}] | "
                  f"{100 * done // max(self.tasks, 1):3d}% Completed | "
                  f"{time.monotonic() - self.started:4.1f}s", end="", flush=True)

    def end(self):
        if self.show:
            print(flush=True)


def _run_on(client, tasks, on_result, bar):
    """Every task on the client's cluster, each result handed to on_result as it arrives. A
    worker that dies has its tasks run again elsewhere; each task's result comes back once. Any
    way out before the end (Ctrl-C among them) cancels the tasks not yet done, which stop on their
    workers within about 0.1 s."""
    import distributed

    _check_workers(client)
    futures = [client.submit(_sweep_tasks.run_task, *task, pure=False) for task in tasks]
    try:
        for done, future in enumerate(distributed.as_completed(futures), start=1):
            on_result(future.result())
            future.release()
            bar.update(done)
    except BaseException:
        client.cancel(futures)
        raise


def _run_in_process(tasks, on_result, bar):
    for done, task in enumerate(tasks, start=1):
        on_result(_sweep_tasks.run_task(*task))
        bar.update(done)


def _local_cluster(folder):
    """An embedded cluster on this machine: one single-threaded worker process per core. Its
    processes ignore Ctrl-C, which a terminal sends to every process of its group: this process
    answers it, cancels the tasks and closes the cluster, without the workers dying noisily."""
    import distributed

    main_thread = threading.current_thread() is threading.main_thread()
    previous = signal.signal(signal.SIGINT, signal.SIG_IGN) if main_thread else None
    try:
        return distributed.LocalCluster(n_workers=os.cpu_count() or 1, threads_per_worker=1,
                                        processes=True, dashboard_address=":0",
                                        local_directory=folder)
    finally:
        if main_thread:
            signal.signal(signal.SIGINT, previous)


def _close_quietly(*closables):
    """Closes the embedded cluster and its client without the log lines of workers and
    connections being torn down mid-task."""
    import logging

    loggers = [logging.getLogger(name) for name in ("distributed", "asyncio", "tornado")]
    levels = [logger.level for logger in loggers]
    for logger in loggers:
        logger.setLevel(logging.CRITICAL)
    try:
        for closable in closables:
            closable.close()
    finally:
        for logger, level in zip(loggers, levels):
            logger.setLevel(level)


def _checked_client(client):
    """None, IN_PROCESS or a distributed.Client; ValueError naming them for another string,
    TypeError for anything else."""
    if client is None:
        return None
    if isinstance(client, str):
        if client != IN_PROCESS:
            raise ValueError(f"client must be None, {IN_PROCESS!r} or a distributed.Client, "
                             f"not {client!r}")
        return client
    try:
        import distributed
    except ImportError:
        distributed = None
    if distributed is None or not isinstance(client, distributed.Client):
        raise TypeError(f"client must be None, {IN_PROCESS!r} or a distributed.Client, "
                        f"not {type(client).__name__}")
    return client


def _checked_ticks(ticks):
    if not isinstance(ticks, numbers.Integral) or isinstance(ticks, (bool, np.bool_)) or ticks < 1:
        raise ValueError(f"ticks must be an integer 1 or more, not {ticks!r}")
    return int(ticks)


def _checked_settle_energy(outcome):
    if not isinstance(outcome, Outcome):
        raise TypeError(f"outcome must be a papercrowd.sweep.Outcome, not {type(outcome).__name__}")
    energy = outcome.settle_energy
    if (not isinstance(energy, numbers.Real) or isinstance(energy, (bool, np.bool_))
            or not math.isfinite(energy) or energy < 0):
        raise ValueError(f"settle_energy must be finite and 0 or more (J), not {energy!r}")
    return float(energy)


def _table(grid, indices, columns):
    """The rows of the given cells (grid indices, ascending) as a pandas DataFrame: the axes, then
    the outcome columns."""
    import pandas

    table = pandas.DataFrame(grid.columns()).iloc[indices].reset_index(drop=True)
    for name, column in columns.items():
        table[name] = column
    return table


def sweep(grid, ticks, outcome=Outcome(), client=None, progress=None, store=None):
    """The table of the grid's cells, each run `ticks` ticks: a pandas DataFrame.

    client: None starts an embedded LocalCluster (one worker per core) and closes it after, or runs
    in this process where Dask is not installed; a distributed.Client runs on its cluster;
    "in-process" runs the cells here, one task after another.
    progress: a progress bar on the terminal; None shows it when standard output is one.
    store: a file (SQLite) that keeps each task's cells as they arrive. A store that holds cells of
    this very study (grid, ticks, settle energy, papercrowd version) has only its missing cells
    run; the table is the whole grid's, as a fresh run gives it.
    Ctrl-C stops the sweep within about a second and raises Interrupted (a KeyboardInterrupt)
    holding the cells finished by then; its tasks on a cluster are cancelled.
    Raises ValueError for a bad grid (naming the field) or argument before any task starts,
    StoreMismatch (a ValueError) for a store of another study, TypeError for a client that is no
    client, and VersionMismatch when a worker's papercrowd is another version.
    """
    ticks = _checked_ticks(ticks)
    settle_energy = _checked_settle_energy(outcome)
    client = _checked_client(client)
    checked = Grid(grid)
    count = len(checked.cells)
    opened = None
    columns = {name: np.empty(count, bool if name in ("finite", "settled") else float)
               for name, _ in _sweep_store.OUTCOMES}
    filled = np.zeros(count, np.int64)

    def fill(indices, values):
        for name, column in columns.items():
            column[indices] = values[name]
        filled[indices] += 1

    def take(result):
        indices, values = result
        fill(indices, values)
        if opened is not None:
            opened.write(indices, values)

    try:
        if store is not None:
            opened = _sweep_store.Store(os.fspath(store), _sweep_store.study_of(
                checked.axes, ticks, settle_energy, papercrowd.__version__))
            stored, values = opened.done()
            keep = (stored >= 0) & (stored < count)
            fill(stored[keep], {name: column[keep] for name, column in values.items()})
        missing = np.flatnonzero(filled == 0)
        if len(missing):
            _run_cells_of(checked, missing, ticks, settle_energy, client, progress, take)
    except KeyboardInterrupt:
        done = np.flatnonzero(filled > 0)
        raise Interrupted(_table(checked, done, {name: column[done] for name, column
                                                 in columns.items()}), count) from None
    finally:
        if opened is not None:
            opened.close()
    if not np.all(filled == 1):
        raise RuntimeError("a cell's outcome came back %d times" % filled[filled != 1][0])
    return _table(checked, np.arange(count), columns)


def _run_cells_of(grid, missing, ticks, settle_energy, client, progress, take):
    """Runs the grid's cells of the given indices in tasks of about TASK_SECONDS, handing each
    task's result to take as it arrives."""
    cells = [grid.cells[i] for i in missing]
    cut = _sweep_grid.cut_into_tasks(cells, ticks, _seconds_per_evaluation(), TASK_SECONDS)
    tasks = []
    for positions in cut:
        indices = [int(missing[position]) for position in positions]
        tasks.append((papercrowd.__version__, indices, _sweep_grid.task_arguments(grid, indices),
                      ticks, settle_energy))
    bar = _ProgressBar(len(tasks), sys.stdout.isatty() if progress is None else progress)
    if client is None:
        try:
            import distributed  # noqa: F401
        except ImportError:
            client = IN_PROCESS
    try:
        if client == IN_PROCESS:
            _run_in_process(tasks, take, bar)
        elif client is None:
            import distributed

            # The workers' scratch in a folder of this cluster's own, not among stale ones.
            folder = tempfile.mkdtemp(prefix="papercrowd-sweep-")
            try:
                cluster = _local_cluster(folder)
                local = distributed.Client(cluster)
                try:
                    _run_on(local, tasks, take, bar)
                finally:
                    _close_quietly(local, cluster)
            finally:
                shutil.rmtree(folder, ignore_errors=True)
        else:
            _run_on(client, tasks, take, bar)
    finally:
        bar.end()


def read_store(path):
    """The table a store holds, without running anything: the rows of its finished cells, in the
    grid's order, as sweep() gives them. ValueError naming the file when it is missing or not a
    store."""
    study, indices, columns = _sweep_store.read_study(os.fspath(path))
    import json

    try:
        grid = Grid(json.loads(study["grid"]))
    except (KeyError, ValueError) as error:
        raise ValueError(f"{path}: not a sweep store ({error})") from None
    keep = indices < len(grid.cells)
    return _table(grid, indices[keep], {name: column[keep] for name, column in columns.items()})


def main(argv=None):
    """python3 -m papercrowd.sweep: the command line; its exit status."""
    from papercrowd import _sweep_command

    return _sweep_command.main(argv)


if __name__ == "__main__":
    sys.exit(main())
