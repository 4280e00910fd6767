"""A sweep's grid: its axes checked, its cells listed, and the cells cut into tasks."""
import itertools
import math
import numbers

import numpy as np

import papercrowd
from papercrowd import _papercrowd

SCHEMES = tuple(papercrowd.SCHEMES)
# Evaluations of the equations of motion per tick, by scheme: what a cell's run costs.
EVALUATIONS_PER_TICK = _papercrowd._EVALUATIONS_PER_TICK

# The run settings of a cell that are not fields of the model, as the module's table has them, by
# their grid names.
_SETTINGS = {setting["grid_name"]: setting for setting in _papercrowd._RUN_SETTINGS
             if not setting["in_model"]}

# Their defaults: the demo's figure at record 0 (diagonal 0), whose drives are off under the
# modes 0.
CELL_DEFAULTS = {name: setting["default"] for name, setting in _SETTINGS.items()}


def model_fields():
    """The names of the model's settable fields, as papercrowd.Model has them."""
    return tuple(name for name in dir(papercrowd.Model) if not name.startswith("_")
                 and getattr(getattr(papercrowd.Model, name), "fset", None) is not None)


def _is_integer(value):
    return isinstance(value, numbers.Integral) and not isinstance(value, bool)


def _is_number(value):
    return isinstance(value, numbers.Real) and not isinstance(value, bool)


def _check_setting(key, value):
    """ValueError naming the key when the value is not one the setting takes."""
    setting = _SETTINGS[key]
    low, high = setting["low"], setting["high"]
    if setting["kind"] == "choice":
        if value not in SCHEMES:
            raise ValueError(f"grid field 'scheme': {value!r} is none of {', '.join(SCHEMES)}")
    elif key == "time_step":
        if not _is_number(value) or not math.isfinite(value) or value <= 0:
            raise ValueError(f"grid field 'time_step': must be finite and positive (s), not {value!r}")
    elif setting["kind"] == "real":
        if not _is_number(value) or not math.isfinite(value) or not low <= value <= high:
            raise ValueError(f"grid field '{key}': must be finite and {low:g} or more, "
                             f"not {value!r}")
    elif setting["kind"] == "integer":
        if not _is_integer(value) or not low <= value <= high:
            raise ValueError(f"grid field '{key}': must be {_integer_range(low, high)}, "
                             f"not {value!r}")


def _integer_range(low, high):
    """A few values listed ("-1, 0 or 1"), more as a span ("an integer 0..99")."""
    low, high = int(low), int(high)
    if high - low > 3:
        return f"an integer {low}..{high}"
    values = [str(v) for v in range(low, high + 1)]
    return ", ".join(values[:-1]) + " or " + values[-1]


def _model_with(fields):
    """The demo's Model with the given fields replaced, checked together (a heavier body needs a
    larger inertia with it); ValueError naming the grid's fields when the model refuses them."""
    try:
        return papercrowd.Model(**dict(fields))
    except (ValueError, TypeError) as error:
        names = ", ".join(f"'{name}'" for name, _ in fields)
        values = ", ".join(f"{name}={np.asarray(value).tolist()!r}" for name, value in fields)
        raise ValueError(f"grid field {names}: {values}: {error}") from None


class Grid:
    """The checked grid: its axes in the given order and, per cell, its settings and model."""

    def __init__(self, grid):
        if not isinstance(grid, dict) or not grid:
            raise ValueError("the grid must be a dict of fields, each with a list of values")
        fields = model_fields()
        self.axes = {}
        for key, values in grid.items():
            if key not in CELL_DEFAULTS and key not in fields:
                known = ", ".join(sorted(CELL_DEFAULTS) + sorted(fields))
                raise ValueError(f"grid field '{key}': unknown (the fields are {known})")
            if isinstance(values, (str, bytes)) or not hasattr(values, "__len__"):
                raise ValueError(f"grid field '{key}': must be a list of values, not {values!r}")
            if len(values) == 0:
                raise ValueError(f"grid field '{key}': the axis is empty")
            values = list(values)
            if key in CELL_DEFAULTS:
                for value in values:
                    _check_setting(key, value)
            self.axes[key] = values
        self.model_keys = [key for key in self.axes if key not in CELL_DEFAULTS]
        # Every distinct model once, as a model-file text (None: the demo's), checked whole.
        self.model_texts = []
        model_index = {}
        self.cells = []
        for combination in itertools.product(*self.axes.values()):
            cell = dict(CELL_DEFAULTS)
            cell.update(zip(self.axes.keys(), combination))
            model_values = tuple((key, cell[key]) for key in self.model_keys)
            identity = repr([(key, np.asarray(value).tolist()) for key, value in model_values])
            if identity not in model_index:
                model_index[identity] = len(self.model_texts)
                self.model_texts.append(_model_with(model_values).to_json() if model_values else None)
            cell["model"] = model_index[identity]
            self.cells.append(cell)

    def columns(self):
        """The cells' settings as the table's first columns: every axis, in the grid's order."""
        return {key: [cell[key] for cell in self.cells] for key in self.axes}


# The settings a lane group shares, and those each lane may have its own, in the table's order.
_SHARED = [name for name, setting in _SETTINGS.items() if not setting["each_lane"]]
_OWN = [name for name, setting in _SETTINGS.items() if setting["each_lane"]]


def sharing_order(cell):
    """Cells that may share lanes (the same model, gain scale, scheme and drive modes; the step and
    the record may differ) next to each other."""
    return (cell["model"], *(cell[name] for name in _SHARED), *(cell[name] for name in _OWN))


# Cells in a group of lanes at the widest width a machine runs, a multiple of every narrower one.
LANES = _papercrowd._LANES


def lane_key(cell):
    """What cells must share to step side by side in lanes."""
    return sharing_order(cell)[:1 + len(_SHARED)]


def cut_into_tasks(cells, ticks, seconds_per_evaluation, task_seconds):
    """Lists of cell indices, each costing about task_seconds (at least one cell per task). A task
    of several cells takes those of one lane key in whole groups of LANES, so that none is left to
    step alone, but for a key's last cells and a cell that costs a whole task by itself."""
    order = sorted(range(len(cells)), key=lambda i: sharing_order(cells[i]))
    tasks, current, cost, of_key = [], [], 0.0, 0
    for position, index in enumerate(order):
        key = lane_key(cells[index])
        if current and lane_key(cells[current[-1]]) != key:
            of_key = 0
        cell_cost = ticks * EVALUATIONS_PER_TICK[cells[index]["scheme"]] * seconds_per_evaluation
        current.append(index)
        cost += cell_cost
        of_key += 1
        last_of_key = position + 1 == len(order) or lane_key(cells[order[position + 1]]) != key
        if cost >= task_seconds and (of_key % LANES == 0 or last_of_key
                                     or cell_cost >= task_seconds):
            tasks.append(current)
            current, cost, of_key = [], 0.0, 0
    if current:
        tasks.append(current)
    return tasks


def task_arguments(grid, indices):
    """What one task needs, as plain lists and arrays: its models and its cells' columns, each
    under papercrowd._run_cells's keyword for it."""
    cells = [grid.cells[i] for i in indices]
    used = sorted({cell["model"] for cell in cells})
    local = {model: position for position, model in enumerate(used)}
    arguments = {
        "models": [grid.model_texts[model] for model in used],
        "model": np.array([local[cell["model"]] for cell in cells], dtype=np.int64),
    }
    for name, setting in _SETTINGS.items():
        column = [cell[name] for cell in cells]
        if setting["kind"] == "real":
            column = np.array(column, dtype=np.float64)
        elif setting["kind"] == "integer":
            column = np.array(column, dtype=np.int64)
        arguments[setting["name"]] = column
    return arguments
