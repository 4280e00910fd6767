"""What a sweep's worker runs: one task, a batch of cells in C++, checked against the version
that the sweep was started with. Tasks are pure: they return their outcomes and write nothing.

On a Dask worker a task asks, about every 0.1 s between batches of ticks, whether it is still
wanted: a task its client cancelled (or abandoned) and a task on a worker that is closing give up
at once, so that an interrupted study leaves no worker computing for nobody."""
import papercrowd
from papercrowd import _papercrowd


class VersionMismatch(RuntimeError):
    """A worker whose papercrowd is not the sweep's."""


def _unwanted_on_this_worker():
    """should_stop for a task on a Dask worker, or None outside one."""
    try:
        import distributed
        from distributed.core import Status
        from distributed.worker import thread_state
    except ImportError:
        return None
    try:
        worker = distributed.get_worker()
    except ValueError:
        return None
    key = getattr(thread_state, "key", None)
    running = (Status.running, Status.paused, Status.closing_gracefully)

    def unwanted():
        task = worker.state.tasks.get(key)
        return worker.status not in running or task is None or task.state != "executing"

    return unwanted


def run_task(version, indices, arguments, ticks, settle_energy):
    """The outcome columns of the task's cells, with the cells' indices in the grid."""
    if papercrowd.__version__ != version:
        raise VersionMismatch(
            f"this worker has papercrowd {papercrowd.__version__}, the sweep needs {version}")
    should_stop = _unwanted_on_this_worker()
    outcome = _papercrowd._run_cells(ticks=ticks, settle_energy=settle_energy,
                                    should_stop=should_stop, **arguments)
    if outcome is None:
        # Nobody waits for these cells here: let the scheduler place them again, if anywhere.
        import distributed

        raise distributed.Reschedule()
    return indices, outcome
