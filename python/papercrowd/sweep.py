"""papercrowd.sweep: a grid of single-figure runs, one per cell, on Dask or in this process.

    import papercrowd
    table = papercrowd.sweep({"time_step": [0.005, 0.01, 0.02], "scheme": ["demo", "rk4"]},
                             ticks=2000)

Every key of the grid is an axis with a list of values; the cells are every combination. A key is
a field of papercrowd.Model (the model's value replaced by each of the axis's values; an array
field takes whole arrays), or one of
    gain_scale   every PD gain times this, 0 or more (default 1)
    scheme       demo, heun, semi-implicit-euler or rk4 (default demo)
    time_step    s per step, finite and positive (default 0.0105)
    record       the figure's place in the crowd, 10 * row + column, 0..99 (default 0)
    limb_drive   the limb drive mode, 0 or 1 (default 0)
    torso_drive  the torso drive mode, -1, 0 or 1 (default 0)
Each cell's figure starts in the demo's start-up state (at rest) and runs `ticks` ticks in C++,
exactly as that record of papercrowd.Crowd stepped alone would. The table has one row per cell
(in the grid's order, the first key slowest): the axes, then
    finite          every angle and momentum stayed finite
    max_abs_q       rad, the largest |q| over the run (inf when not finite)
    max_abs_p       kg m^2/s, the largest |p| over the run (inf when not finite)
    kinetic_energy  J, at the end (NaN when not finite)
    settled         kinetic energy below Outcome.settle_energy after every tick of the last tenth

Run from a shell, `python3 -m papercrowd.sweep --help` tells how to sweep a grid from a file.
"""
import argparse
import json
import math
import os
import sys
import time
import types
from dataclasses import dataclass

import numpy as np

import papercrowd
from papercrowd import _sweep_grid, _sweep_tasks
from papercrowd._sweep_grid import Grid, SCHEMES
from papercrowd._sweep_tasks import VersionMismatch

IN_PROCESS = "in-process"
# A task runs about this long, so that the engine's cost per task (about a millisecond) stays small.
TASK_SECONDS = 0.3


@dataclass(frozen=True)
class Outcome:
    """How a cell's run is summed up: settled means kinetic energy below settle_energy (J)."""

    settle_energy: float = 1e-3


def _seconds_per_evaluation():
    """What one evaluation of one figure costs here, measured on a short run of a group of figures
    side by side in the lanes, as a task's cells step. The run takes about a millisecond, so one
    descheduling can make it several times longer: the fastest of a few runs is the cost."""
    lanes = _sweep_grid.LANES
    cells = {"models": [None], "model": np.zeros(lanes, np.int64), "gain_scale": np.ones(lanes),
             "scheme": ["demo"] * lanes, "time_step": np.full(lanes, 0.0105),
             "record": np.arange(lanes, dtype=np.int64), "limb_mode": np.zeros(lanes, np.int64),
             "torso_mode": np.zeros(lanes, np.int64)}
    ticks = 200
    fastest = math.inf
    for _ in range(5):
        start = time.perf_counter()
        papercrowd._run_cells(ticks=ticks, settle_energy=0.0, **cells)
        fastest = min(fastest, time.perf_counter() - start)
    return fastest / (lanes * ticks * _sweep_grid.EVALUATIONS_PER_TICK["demo"])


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


def _run_on(client, tasks, show_progress):
    """Every task's result, on the client's cluster. A worker that dies has its tasks run again
    elsewhere; each task's result comes back once."""
    import distributed

    _check_workers(client)
    futures = [client.submit(_sweep_tasks.run_task, *task, pure=False) for task in tasks]
    if show_progress:
        distributed.progress(futures)
    return client.gather(futures)


def _local_client():
    """An embedded cluster on this machine: one single-threaded worker process per core."""
    import distributed

    cluster = distributed.LocalCluster(n_workers=os.cpu_count() or 1, threads_per_worker=1,
                                       processes=True, dashboard_address=":0")
    return distributed.Client(cluster), cluster


def sweep(grid, ticks, outcome=Outcome(), client=None, progress=None):
    """The table of the grid's cells, each run `ticks` ticks: a pandas DataFrame.

    client: None starts an embedded LocalCluster (one worker per core) and closes it after, or runs
    in this process where Dask is not installed; a distributed.Client runs on its cluster;
    "in-process" runs the cells here, one task after another.
    progress: a progress bar on the terminal; None shows it when standard output is one.
    Raises ValueError for a bad grid (naming the field) before any task starts, and
    VersionMismatch when a worker's papercrowd is another version.
    """
    import pandas

    if not isinstance(ticks, int) or isinstance(ticks, bool) or ticks < 1:
        raise ValueError(f"ticks must be an integer 1 or more, not {ticks!r}")
    if not math.isfinite(outcome.settle_energy) or outcome.settle_energy < 0:
        raise ValueError(f"settle_energy must be finite and 0 or more (J), "
                         f"not {outcome.settle_energy!r}")
    checked = Grid(grid)
    cut = _sweep_grid.cut_into_tasks(checked.cells, ticks, _seconds_per_evaluation(), TASK_SECONDS)
    tasks = [(papercrowd.__version__, indices, _sweep_grid.task_arguments(checked, indices), ticks,
              outcome.settle_energy) for indices in cut]
    show_progress = sys.stdout.isatty() if progress is None else progress

    if client is None:
        try:
            import distributed  # noqa: F401
        except ImportError:
            client = IN_PROCESS
    if client == IN_PROCESS:
        results = [_sweep_tasks.run_task(*task) for task in tasks]
    elif client is None:
        local, cluster = _local_client()
        try:
            results = _run_on(local, tasks, show_progress)
        finally:
            local.close()
            cluster.close()
    else:
        results = _run_on(client, tasks, show_progress)

    columns = {name: np.empty(len(checked.cells), dtype) for name, dtype in
               (("finite", bool), ("max_abs_q", float), ("max_abs_p", float),
                ("kinetic_energy", float), ("settled", bool))}
    filled = np.zeros(len(checked.cells), np.int64)
    for indices, result in results:
        for name, column in columns.items():
            column[indices] = result[name]
        filled[indices] += 1
    if not np.all(filled == 1):
        raise RuntimeError("a cell's outcome came back %d times" % filled[filled != 1][0])
    table = pandas.DataFrame(checked.columns())
    for name, column in columns.items():
        table[name] = column
    return table


# ---------------------------------------------------------------------------------------------
# The command line.

def read_grid_file(path):
    """The grid (and optional ticks, settle_energy) of a JSON or TOML file, by its ending.
    ValueError naming the file when it cannot be read or parsed."""
    try:
        with open(path, "rb") as file:
            data = file.read()
    except OSError as error:
        raise ValueError(f"{path}: {error.strerror}") from None
    if path.endswith(".toml"):
        try:
            import tomllib
        except ImportError:
            raise ValueError(f"{path}: TOML needs Python 3.11 or later; use JSON") from None
        try:
            settings = tomllib.loads(data.decode("utf-8"))
        except (tomllib.TOMLDecodeError, UnicodeDecodeError) as error:
            raise ValueError(f"{path}: not TOML: {error}") from None
    else:
        try:
            settings = json.loads(data)
        except (json.JSONDecodeError, UnicodeDecodeError) as error:
            raise ValueError(f"{path}: not JSON: {error}") from None
    if not isinstance(settings, dict) or not isinstance(settings.get("grid", {}), dict):
        raise ValueError(f"{path}: give the grid as {{\"grid\": {{FIELD: [VALUES...]}}}}")
    return settings


def cell_state(table):
    """Per row: 0 unbounded (not finite), 1 bounded, 2 settled."""
    return np.where(~table["finite"], 0, np.where(table["settled"], 2, 1))


def draw_table(path, table, x_axis, y_axis, panel_axis=None, boundary=None, step_line=False):
    """A picture of the outcome over two numeric axes, one panel per value of panel_axis; where
    given, boundary(panel_value) is (x values, y values) of a line drawn over each panel, as
    steps between the y values' cell edges with step_line."""
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    from matplotlib.colors import ListedColormap

    panels = [None] if panel_axis is None else list(dict.fromkeys(table[panel_axis]))
    columns = min(len(panels), 2)
    rows = (len(panels) + columns - 1) // columns
    figure, axes = plt.subplots(rows, columns, figsize=(5 * columns, 4.2 * rows), squeeze=False)
    colours = ListedColormap(["#d62728", "#f2c14e", "#2ca02c"])
    for panel, axis in zip(panels, axes.flat):
        part = table if panel is None else table[table[panel_axis] == panel]
        xs = sorted(set(part[x_axis]))
        ys = sorted(set(part[y_axis]))
        image = np.full((len(ys), len(xs)), np.nan)
        for x, y, state in zip(part[x_axis], part[y_axis], cell_state(part)):
            image[ys.index(y), xs.index(x)] = state
        axis.pcolormesh(_edges(xs), _edges(ys), image, cmap=colours, vmin=0, vmax=2,
                        shading="flat")
        if boundary is not None:
            bx, by = boundary(panel)
            if step_line:
                edges = _edges(by)
                bx, by = np.repeat(bx, 2), np.ravel(np.column_stack([edges[:-1], edges[1:]]))
            axis.plot(bx, by, "k-", linewidth=2)
            axis.set_xlim(_edges(xs)[0], _edges(xs)[-1])
            axis.set_ylim(_edges(ys)[0], _edges(ys)[-1])
        axis.set_xlabel(x_axis)
        axis.set_ylabel(y_axis)
        axis.set_title("" if panel is None else f"{panel_axis} = {panel}")
    for axis in list(axes.flat)[len(panels):]:
        axis.axis("off")
    handles = [plt.Rectangle((0, 0), 1, 1, color=colours(i)) for i in range(3)]
    labels = ["not finite", "bounded", "settled"]
    if boundary is not None:
        handles.append(plt.Line2D([], [], color="k", linewidth=2))
        labels.append("largest stable step of the modes")
    figure.legend(handles, labels, loc="lower center", ncol=len(labels))
    figure.tight_layout(rect=(0, 0.06, 1, 1))
    figure.savefig(path, dpi=80)
    plt.close(figure)


def _edges(values):
    """Cell edges around sorted centres, for a picture of the cells."""
    values = np.asarray(values, dtype=float)
    if len(values) == 1:
        return np.array([values[0] - 0.5, values[0] + 0.5])
    middles = (values[1:] + values[:-1]) / 2
    return np.concatenate([[2 * values[0] - middles[0]], middles, [2 * values[-1] - middles[-1]]])


def _parse_value(text):
    """One value of an --axis option: a number where it reads as one, else the text."""
    try:
        return json.loads(text)
    except json.JSONDecodeError:
        return text


def _parser():
    parser = argparse.ArgumentParser(
        prog="python3 -m papercrowd.sweep",
        description="Run a grid of papercrowd figures, one per cell, on Dask (or in this "
                    "process), and write the table as CSV and a picture of the outcomes.",
        epilog="A grid file holds {\"grid\": {FIELD: [VALUES...], ...}} and may set \"ticks\" and "
               "\"settle_energy\"; in TOML, a [grid] table. FIELD is a papercrowd.Model field or "
               "gain_scale, scheme, time_step, record, limb_drive, torso_drive "
               "(help(papercrowd.sweep)). Example: --axis time_step=0.005,0.01,0.02 "
               "--axis scheme=demo,rk4.")
    parser.add_argument("grid_file", nargs="?", help="the grid, a .json or .toml file")
    parser.add_argument("--axis", action="append", default=[], metavar="FIELD=V1,V2,...",
                        help="an axis of the grid (added to the file's; repeatable)")
    parser.add_argument("--ticks", type=int, help="ticks per cell (default: the file's, or 2000)")
    parser.add_argument("--settle-energy", type=float,
                        help="J: settled means kinetic energy below this over the last tenth "
                             f"(default {Outcome().settle_energy})")
    parser.add_argument("--scheduler", metavar="ADDRESS",
                        help="run on that Dask cluster (tcp://host:8786); default: an embedded "
                             "one, one worker per core")
    parser.add_argument("--in-process", action="store_true", help="run in this process, no Dask")
    parser.add_argument("--csv", default="sweep.csv", help="the table (default sweep.csv)")
    parser.add_argument("--picture", default="sweep.png",
                        help="the outcome over the first two numeric axes, a panel per value of "
                             "a third (default sweep.png)")
    return parser


def main(argv=None):
    parser = _parser()
    options = parser.parse_args(argv)
    try:
        settings = read_grid_file(options.grid_file) if options.grid_file else {}
    except ValueError as error:
        print(f"papercrowd.sweep: {error}", file=sys.stderr)
        return 2
    grid = dict(settings.get("grid", {}))
    for axis in options.axis:
        key, _, values = axis.partition("=")
        if not values:
            parser.error(f"--axis {axis}: give FIELD=V1,V2,...")
        grid[key] = [_parse_value(value) for value in values.split(",")]
    if not grid:
        parser.error("no grid: give a grid file or --axis")
    ticks = options.ticks or settings.get("ticks", 2000)
    outcome = Outcome(options.settle_energy if options.settle_energy is not None
                      else settings.get("settle_energy", Outcome().settle_energy))
    client = IN_PROCESS if options.in_process else None
    try:
        if options.scheduler:
            import distributed

            with distributed.Client(options.scheduler) as remote:
                table = sweep(grid, ticks, outcome, client=remote)
        else:
            table = sweep(grid, ticks, outcome, client=client)
    except (ValueError, VersionMismatch) as error:
        print(f"papercrowd.sweep: {error}", file=sys.stderr)
        return 2
    table.to_csv(options.csv, index=False)
    numeric = [key for key in grid if key in ("gain_scale", "time_step", "record")
               or all(isinstance(v, (int, float)) and not isinstance(v, bool) for v in grid[key])]
    others = [key for key in grid if key not in numeric[:2] and len(grid[key]) > 1]
    if len(numeric) >= 2:
        draw_table(options.picture, table, numeric[0], numeric[1], others[0] if others else None)
    elif numeric:
        table = table.assign(_cell=0)
        draw_table(options.picture, table, numeric[0], "_cell", others[0] if others else None)
    print(f"{len(table)} cells: {int(table['finite'].sum())} finite, "
          f"{int(table['settled'].sum())} settled; {options.csv}"
          + (f", {options.picture}" if numeric else ""))
    return 0


class _CallableModule(types.ModuleType):
    """papercrowd.sweep(grid, ticks, ...) calls the function of that name."""

    def __call__(self, *args, **kwargs):
        return sweep(*args, **kwargs)


sys.modules[__name__].__class__ = _CallableModule

if __name__ == "__main__":
    sys.exit(main())
