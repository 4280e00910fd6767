"""What a sweep's worker runs: one task, a batch of cells in C++, checked against the version
that the sweep was started with. Tasks are pure: they return their outcomes and write nothing."""
import papercrowd


class VersionMismatch(RuntimeError):
    """A worker whose papercrowd is not the sweep's."""


def run_task(version, indices, arguments, ticks, settle_energy):
    """The outcome columns of the task's cells, with the cells' indices in the grid."""
    if papercrowd.__version__ != version:
        raise VersionMismatch(
            f"this worker has papercrowd {papercrowd.__version__}, the sweep needs {version}")
    outcome = papercrowd._run_cells(ticks=ticks, settle_energy=settle_energy, **arguments)
    return indices, outcome
