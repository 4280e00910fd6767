# The papercrowd package: the compiled papercrowd._papercrowd (python/*.cpp), whose names it
# re-exports, and its parts written in Python. help(papercrowd) tells what it holds.
import importlib as _importlib

try:
    import numpy as _numpy  # noqa: F401 (the crowd's state and every result are numpy arrays)
except ModuleNotFoundError as error:
    if error.name != "numpy":
        raise
    raise ImportError("papercrowd needs numpy, which this Python lacks: install it "
                      "(apt-get install python3-numpy, or pip install numpy)",
                      name="numpy") from None

from papercrowd import _papercrowd
from papercrowd._papercrowd import *  # noqa: F401,F403

__doc__ = _papercrowd.__doc__
__version__ = _papercrowd.__version__


def __getattr__(name):
    """papercrowd.sweep, imported on first use, so that `import papercrowd` loads the compiled
    module alone."""
    if name == "sweep":
        return _importlib.import_module("papercrowd.sweep")
    raise AttributeError(f"module 'papercrowd' has no attribute '{name}'")
