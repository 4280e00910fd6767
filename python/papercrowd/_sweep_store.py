"""A sweep's results store: one SQLite file (Python's sqlite3, in WAL mode) that holds the study
(its grid, ticks, settle energy and papercrowd's version) and one row per finished cell, written
as each task's cells arrive. Every committed row survives a killed client, so that running the same
study on the store again runs only the cells it lacks."""
import json
import math
import pathlib
import sqlite3

import numpy as np

# The outcome columns, in the table's order, with the SQLite type each is stored as.
OUTCOMES = (("finite", "INTEGER"), ("max_abs_q", "REAL"), ("max_abs_p", "REAL"),
            ("kinetic_energy", "REAL"), ("settled", "INTEGER"))
_BOOLEAN = {"finite", "settled"}


class StoreMismatch(ValueError):
    """A store that holds another study: another grid, ticks, settle energy or version."""


def _plain(value):
    """A grid value as JSON holds it: numpy scalars and arrays as numbers and lists."""
    return np.asarray(value).tolist() if isinstance(value, (np.ndarray, np.generic)) else value


def study_of(grid, ticks, settle_energy, version):
    """What identifies a study: its axes in their order, with their values, and the rest."""
    return {"grid": json.dumps({key: [_plain(v) for v in values] for key, values in grid.items()}),
            "ticks": str(int(ticks)), "settle_energy": repr(float(settle_energy)),
            "version": version}


class Store:
    """An open store, for one study: refuses a file that holds another, with what differs."""

    def __init__(self, path, study):
        self.path = path
        try:
            self.connection = sqlite3.connect(path, isolation_level=None)
            self.connection.execute("PRAGMA journal_mode=WAL")
        except sqlite3.OperationalError as error:
            raise ValueError(f"{path}: cannot open a store there ({error})") from None
        except sqlite3.DatabaseError as error:
            raise ValueError(f"{path}: not a sweep store ({error})") from None
        try:
            self.connection.execute("BEGIN IMMEDIATE")
            tables = {row[0] for row in self.connection.execute(
                "SELECT name FROM sqlite_master WHERE type = 'table'")}
            if not tables <= {"study", "cells"}:
                raise sqlite3.DatabaseError("it holds other tables")
            self._create()
            held = dict(self.connection.execute("SELECT key, value FROM study"))
            if not held:
                self.connection.executemany("INSERT INTO study VALUES (?, ?)", study.items())
            self.connection.execute("COMMIT")
        except sqlite3.DatabaseError as error:
            self.connection.close()
            raise ValueError(f"{path}: not a sweep store ({error})") from None
        if held:
            for key in ("version", "ticks", "settle_energy", "grid"):
                if held.get(key) != study[key]:
                    self.connection.close()
                    raise StoreMismatch(
                        f"{path} holds a study with another {key.replace('_', ' ')} "
                        f"({_shorten(held.get(key))}, not {_shorten(study[key])}); "
                        "give another store file")

    def _create(self):
        self.connection.execute("CREATE TABLE IF NOT EXISTS study "
                                "(key TEXT PRIMARY KEY, value TEXT NOT NULL)")
        columns = ", ".join(f"{name} {kind}" for name, kind in OUTCOMES)
        self.connection.execute(f"CREATE TABLE IF NOT EXISTS cells "
                                f"(cell INTEGER PRIMARY KEY, {columns})")

    def done(self):
        """The finished cells: (indices, {column: values}) in the cells' order."""
        return _read_cells(self.connection)

    def write(self, indices, outcome):
        """One task's cells, in one transaction: all of them or, if killed, none."""
        rows = [(int(index), *(_stored(name, outcome[name][i]) for name, _ in OUTCOMES))
                for i, index in enumerate(indices)]
        self.connection.execute("BEGIN")
        try:
            self.connection.executemany(
                f"INSERT OR REPLACE INTO cells VALUES ({', '.join('?' * (len(OUTCOMES) + 1))})",
                rows)
        except BaseException:
            self.connection.execute("ROLLBACK")
            raise
        self.connection.execute("COMMIT")

    def close(self):
        self.connection.close()


def _stored(name, value):
    if name in _BOOLEAN:
        return int(bool(value))
    # SQLite keeps every double's bits but NaN, which it stores as NULL: read back as NaN.
    return float(value)


def _read_cells(connection):
    names = [name for name, _ in OUTCOMES]
    rows = connection.execute(f"SELECT cell, {', '.join(names)} FROM cells ORDER BY cell").fetchall()
    indices = np.array([row[0] for row in rows], dtype=np.int64)
    columns = {}
    for position, name in enumerate(names, start=1):
        if name in _BOOLEAN:
            columns[name] = np.array([bool(row[position]) for row in rows], dtype=bool)
        else:
            columns[name] = np.array([math.nan if row[position] is None else row[position]
                                      for row in rows], dtype=float)
    return indices, columns


def read_study(path):
    """What a store holds, without running anything: (study, indices, columns). ValueError naming
    the file when it is missing or not a store."""
    try:
        connection = sqlite3.connect(pathlib.Path(path).absolute().as_uri() + "?mode=ro", uri=True)
        connection.execute("SELECT 1 FROM sqlite_master")
    except sqlite3.OperationalError as error:
        raise ValueError(f"{path}: cannot open a store there ({error})") from None
    except sqlite3.DatabaseError as error:
        raise ValueError(f"{path}: not a sweep store ({error})") from None
    try:
        study = dict(connection.execute("SELECT key, value FROM study"))
        indices, columns = _read_cells(connection)
    except sqlite3.DatabaseError as error:
        raise ValueError(f"{path}: not a sweep store ({error})") from None
    finally:
        connection.close()
    return study, indices, columns


def _shorten(text, length=60):
    text = str(text)
    return text if len(text) <= length else text[:length - 3] + "..."
