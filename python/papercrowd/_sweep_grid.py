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

# The settings of a cell that are not fields of the model, with their defaults: the demo's figure
# at record 0 (diagonal 0), whose drives are off under the modes 0.
CELL_DEFAULTS = {
    "gain_scale": 1.0,
    "scheme": "demo",
    "time_step": 0.0105,
    "record": 0,
    "limb_drive": 0,
    "torso_drive": 0,
}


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
    if key == "scheme":
        if value not in SCHEMES:
            raise ValueError(f"grid field 'scheme': {value!r} is none of {', '.join(SCHEMES)}")
    elif key == "time_step":
        if not _is_number(value) or not math.isfinite(value) or value <= 0:
            raise ValueError(f"grid field 'time_step': must be finite and positive (s), not {value!r}")
    elif key == "gain_scale":
        if not _is_number(value) or not math.isfinite(value) or value < 0:
            raise ValueError(f"grid field 'gain_scale': must be finite and 0 or more, not {value!r}")
    elif key == "record":
        if not _is_integer(value) or not 0 <= value <= 99:
            raise ValueError(f"grid field 'record': must be an integer 0..99, not {value!r}")
    elif key == "limb_drive":
        if not _is_integer(value) or value not in (0, 1):
            raise ValueError(f"grid field 'limb_drive': must be 0 or 1, not {value!r}")
    elif key == "torso_drive":
        if not _is_integer(value) or value not in (-1, 0, 1):
            raise ValueError(f"grid field 'torso_drive': must be -1, 0 or 1, not {value!r}")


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


def sharing_order(cell):
    """Cells that may share lanes (the same model, gain scale, scheme and drive modes; the step and
    the record may differ) next to each other."""
    return (cell["model"], cell["gain_scale"], cell["scheme"], cell["limb_drive"],
            cell["torso_drive"], cell["time_step"], cell["record"])


# Cells in a group of lanes at the widest width a machine runs, a multiple of every narrower one.
LANES = 8


def lane_key(cell):
    """What cells must share to step side by side in lanes."""
    return sharing_order(cell)[:5]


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
    """What one task needs, as plain lists and arrays: its models and its cells' columns."""
    cells = [grid.cells[i] for i in indices]
    used = sorted({cell["model"] for cell in cells})
    local = {model: position for position, model in enumerate(used)}
    return {
        "models": [grid.model_texts[model] for model in used],
        "model": np.array([local[cell["model"]] for cell in cells], dtype=np.int64),
        "gain_scale": np.array([cell["gain_scale"] for cell in cells], dtype=np.float64),
        "scheme": [cell["scheme"] for cell in cells],
        "time_step": np.array([cell["time_step"] for cell in cells], dtype=np.float64),
        "record": np.array([cell["record"] for cell in cells], dtype=np.int64),
        "limb_mode": np.array([cell["limb_drive"] for cell in cells], dtype=np.int64),
        "torso_mode": np.array([cell["torso_drive"] for cell in cells], dtype=np.int64),
    }
