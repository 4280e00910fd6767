"""python3 -m papercrowd.sweep: a grid from a file and the command line, run on Dask (or in this
process), written as CSV and a picture. Every error it can meet is one line on standard error and
status 2, found before any task runs where it can be; Ctrl-C is one line and status 130."""
import argparse
import json
import logging
import math
import numbers
import os
import sys

from papercrowd import _sweep_grid
from papercrowd import sweep as sweeping

PROGRAM = "papercrowd.sweep"
# What a grid file may hold besides nothing.
FILE_KEYS = ("grid", "ticks", "settle_energy")
DEFAULT_TICKS = 2000
DEFAULT_CONNECT_SECONDS = 10.0


class CommandError(Exception):
    """One line for standard error; status 2."""


def read_grid_file(path):
    """The settings of a JSON or TOML file, by its ending: its grid and optional ticks and
    settle_energy. CommandError naming the file when it cannot be read or parsed, or holds
    another key."""
    try:
        with open(path, "rb") as file:
            data = file.read()
    except OSError as error:
        raise CommandError(f"{path}: {error.strerror}") from None
    if path.endswith(".toml"):
        try:
            import tomllib
        except ImportError:
            raise CommandError(f"{path}: TOML needs Python 3.11 or later; use JSON") from None
        try:
            settings = tomllib.loads(data.decode("utf-8"))
        except (tomllib.TOMLDecodeError, UnicodeDecodeError) as error:
            raise CommandError(f"{path}: not TOML: {error}") from None
    else:
        try:
            settings = json.loads(data)
        except (json.JSONDecodeError, UnicodeDecodeError) as error:
            raise CommandError(f"{path}: not JSON: {error}") from None
    if not isinstance(settings, dict) or not isinstance(settings.get("grid", {}), dict):
        raise CommandError(f"{path}: give the grid as {{\"grid\": {{FIELD: [VALUES...]}}}}")
    for key in settings:
        if key not in FILE_KEYS:
            raise CommandError(f"{path}: unknown key '{key}' (a grid file holds "
                               f"{', '.join(FILE_KEYS)})")
    return settings


def _parse_value(text):
    """One value of an --axis option: a number where it reads as one, else the text."""
    try:
        return json.loads(text)
    except json.JSONDecodeError:
        return text


def merged_grid(file_grid, axis_options):
    """The file's axes, in its order, then the --axis options: an --axis of a field the file has
    replaces that axis's values in its place; one of a new field is added after the file's."""
    grid = dict(file_grid)
    for axis in axis_options:
        key, _, values = axis.partition("=")
        if not key or not values:
            raise CommandError(f"--axis {axis}: give FIELD=V1,V2,...")
        grid[key] = [_parse_value(value) for value in values.split(",")]
    return grid


class _Parser(argparse.ArgumentParser):
    """argparse, with its errors in one line."""

    def error(self, message):
        raise CommandError(f"{message} (--help tells the options)")


def _parser():
    parser = _Parser(
        prog="python3 -m papercrowd.sweep",
        description="Run a grid of papercrowd figures, one per cell, on Dask (or in this "
                    "process), and write the table as CSV and a picture of the outcomes.",
        epilog="A grid file holds {\"grid\": {FIELD: [VALUES...], ...}} and may set \"ticks\" and "
               "\"settle_energy\" (no other key); in TOML, a [grid] table. FIELD is a "
               "papercrowd.Model field or " + ", ".join(_sweep_grid.CELL_DEFAULTS) +
               " (help(papercrowd.sweep)). The grid's axes are the file's, in its "
               "order, then the --axis options: an --axis of a field the file has replaces that "
               "axis's values in its place, one of a new field is added after the file's. "
               "Example: --axis time_step=0.005,0.01,0.02 --axis scheme=demo,rk4. With --store "
               "and no grid, the store's table is written without running anything.")
    parser.add_argument("grid_file", nargs="?", help="the grid, a .json or .toml file")
    parser.add_argument("--axis", action="append", default=[], metavar="FIELD=V1,V2,...",
                        help="an axis of the grid: added to the file's, or replacing the file's "
                             "axis of that field (repeatable)")
    parser.add_argument("--ticks", type=int,
                        help=f"ticks per cell (default: the file's, or {DEFAULT_TICKS})")
    parser.add_argument("--settle-energy", type=float,
                        help="J: settled means kinetic energy below this over the last tenth "
                             f"(default {sweeping.Outcome().settle_energy})")
    parser.add_argument("--store", metavar="FILE",
                        help="an SQLite file that keeps each task's cells as they arrive; the same "
                             "study run again on it runs only the cells it lacks")
    parser.add_argument("--scheduler", metavar="ADDRESS",
                        help="run on that Dask cluster (tls://host:8786 with the --tls options, "
                             "or tcp:// on a trusted network only); default: an embedded one, "
                             "one worker per core")
    parser.add_argument("--tls-ca-file", metavar="FILE",
                        help="the certificate authority that signed the scheduler's certificate")
    parser.add_argument("--tls-cert", metavar="FILE", help="this client's certificate")
    parser.add_argument("--tls-key", metavar="FILE", help="this client's private key")
    parser.add_argument("--connect-timeout", type=float, default=DEFAULT_CONNECT_SECONDS,
                        metavar="SECONDS",
                        help=f"give up on an unreachable scheduler after this long "
                             f"(default {DEFAULT_CONNECT_SECONDS:g})")
    parser.add_argument("--in-process", action="store_true", help="run in this process, no Dask")
    parser.add_argument("--csv", default="sweep.csv", help="the table (default sweep.csv)")
    parser.add_argument("--picture", default="sweep.png",
                        help="the outcome over the first two numeric axes, a panel per value of "
                             "a third (default sweep.png)")
    return parser


def check_writable(path, what):
    """CommandError naming the file when it cannot be written: before any task runs, not after."""
    existed = os.path.exists(path)
    try:
        with open(path, "ab"):
            pass
    except OSError as error:
        raise CommandError(f"{what} {path}: {error.strerror}") from None
    if not existed:
        os.remove(path)


def _security(options):
    """The client's TLS settings from the --tls options, or None without them."""
    files = {"--tls-ca-file": options.tls_ca_file, "--tls-cert": options.tls_cert,
             "--tls-key": options.tls_key}
    given = {flag: path for flag, path in files.items() if path}
    if not given:
        if options.scheduler and options.scheduler.startswith("tls://"):
            raise CommandError(f"--scheduler {options.scheduler}: give --tls-ca-file, --tls-cert "
                               "and --tls-key")
        return None
    if len(given) < len(files):
        lacking = ", ".join(flag for flag in files if flag not in given)
        raise CommandError(f"TLS needs --tls-ca-file, --tls-cert and --tls-key: give {lacking}")
    if not options.scheduler:
        raise CommandError("the --tls options are for --scheduler tls://HOST:PORT")
    for flag, path in files.items():
        try:
            with open(path, "rb"):
                pass
        except OSError as error:
            raise CommandError(f"{flag} {path}: {error.strerror}") from None
    from distributed.security import Security

    return Security(tls_ca_file=options.tls_ca_file, tls_client_cert=options.tls_cert,
                    tls_client_key=options.tls_key, require_encryption=True)


def _connect(options, security):
    """A client of the --scheduler, connected within --connect-timeout; CommandError otherwise."""
    try:
        import distributed
    except ImportError:
        raise CommandError("--scheduler needs Dask (apt-get install python3-distributed)") from None
    try:
        return distributed.Client(options.scheduler, timeout=options.connect_timeout,
                                  security=security)
    except (OSError, TimeoutError, ValueError) as error:
        reason = str(error).splitlines()[0] if str(error) else type(error).__name__
        raise CommandError(f"cannot reach the scheduler at {options.scheduler} within "
                           f"{options.connect_timeout:g} s: {reason}") from None


def _settings(options, settings):
    """ticks and the outcome, from the options or else the file; CommandError when invalid."""
    ticks = options.ticks if options.ticks is not None else settings.get("ticks", DEFAULT_TICKS)
    if not isinstance(ticks, numbers.Integral) or isinstance(ticks, bool) or ticks < 1:
        raise CommandError(f"ticks must be an integer 1 or more, not {ticks!r}")
    energy = (options.settle_energy if options.settle_energy is not None
              else settings.get("settle_energy", sweeping.Outcome().settle_energy))
    if (not isinstance(energy, numbers.Real) or isinstance(energy, bool)
            or not math.isfinite(energy) or energy < 0):
        raise CommandError(f"settle_energy must be finite and 0 or more (J), not {energy!r}")
    return int(ticks), sweeping.Outcome(float(energy))


def _write(options, table, axes):
    """The CSV and, over the numeric axes, the picture; what was written, for the summary."""
    table.to_csv(options.csv, index=False)
    numeric_settings = [name for name, setting in _sweep_grid._SETTINGS.items()
                        if setting["kind"] != "choice"]
    numeric = [key for key in axes if key in numeric_settings
               or all(isinstance(v, (int, float)) and not isinstance(v, bool) for v in axes[key])]
    others = [key for key in axes if key not in numeric[:2] and len(axes[key]) > 1]
    if not numeric or table.empty:
        return options.csv
    if len(numeric) >= 2:
        sweeping.draw_table(options.picture, table, numeric[0], numeric[1],
                            others[0] if others else None)
    else:
        sweeping.draw_table(options.picture, table.assign(_cell=0), numeric[0], "_cell",
                            others[0] if others else None)
    return f"{options.csv}, {options.picture}"


def _axes_of(table, grid_columns):
    return {key: list(dict.fromkeys(table[key])) for key in grid_columns}


def run(options):
    """The command's work; its summary line."""
    security = _security(options)
    if options.in_process and options.scheduler:
        raise CommandError("--in-process and --scheduler: give one")
    settings = read_grid_file(options.grid_file) if options.grid_file else {}
    grid = merged_grid(settings.get("grid", {}), options.axis)
    check_writable(options.csv, "--csv")
    check_writable(options.picture, "--picture")
    if not grid:
        if not options.store:
            raise CommandError("no grid: give a grid file, --axis, or --store of a study to read")
        table = sweeping.read_store(options.store)
        axes = [column for column in table.columns
                if column not in ("finite", "max_abs_q", "max_abs_p", "kinetic_energy",
                                  "settled")]
        written = _write(options, table, _axes_of(table, axes))
        return f"{len(table)} cells read from {options.store}: {_counts(table)}; {written}"
    ticks, outcome = _settings(options, settings)
    client = sweeping.IN_PROCESS if options.in_process else None
    remote = _connect(options, security) if options.scheduler else None
    try:
        table = sweeping.sweep(grid, ticks, outcome, client=remote or client, store=options.store)
    except KeyboardInterrupt:
        # The process ends: calls that closing leaves unanswered (a cancelled task's, a
        # connection's) are not news, whatever logs them, now or at exit.
        logging.disable(logging.CRITICAL)
        raise
    finally:
        if remote is not None:
            remote.close()
    written = _write(options, table, grid)
    return f"{len(table)} cells: {_counts(table)}; {written}"


def _counts(table):
    return f"{int(table['finite'].sum())} finite, {int(table['settled'].sum())} settled"


def main(argv=None):
    # A future that Dask's connections drop unanswered while they close (under load, a timeout)
    # is reported by asyncio when it is collected, at any moment: not an error of the sweep.
    logging.getLogger("asyncio").setLevel(logging.CRITICAL)
    options = None
    try:
        options = _parser().parse_args(argv)
        print(run(options))
        return 0
    except sweeping.Interrupted as stop:
        kept = f"; kept in {options.store}" if options and options.store else ""
        print(f"{PROGRAM}: interrupted: {stop.done} of {stop.cells} cells done{kept}",
              file=sys.stderr)
        return 130
    except KeyboardInterrupt:
        print(f"{PROGRAM}: interrupted", file=sys.stderr)
        return 130
    except CommandError as error:
        print(f"{PROGRAM}: {error}", file=sys.stderr)
        return 2
    except Exception as error:  # noqa: BLE001 (a command line answers in one line, whatever)
        print(f"{PROGRAM}: {_one_line(error)}", file=sys.stderr)
        return 2


def _one_line(error):
    text = str(error).strip().splitlines()
    known = (ValueError, TypeError, OSError, sweeping.VersionMismatch)
    prefix = "" if isinstance(error, known) else f"{type(error).__name__}: "
    return prefix + (text[0] if text else type(error).__name__)


if __name__ == "__main__":
    sys.exit(main())
