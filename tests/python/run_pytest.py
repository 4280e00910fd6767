"""Runs one pytest file of the papercrowd module's tests for ctest.

Without pytest or numpy in this Python the test is skipped (status 77) with a message, but
fails under CI=true. A file that collects no test (pytest's status 5) fails: a test file that
tests nothing is a fault.
"""
import importlib.util
import os
import sys

SKIP = 77


def main():
    missing = [name for name in ("pytest", "numpy") if importlib.util.find_spec(name) is None]
    if missing:
        print(f"skipped: {sys.executable} has no {', '.join(missing)} "
              "(apt-get install python3-pytest python3-numpy)")
        return 1 if os.environ.get("CI") == "true" else SKIP
    import pytest

    status = pytest.main(["-q", "-p", "no:cacheprovider", *sys.argv[1:]])
    if status == pytest.ExitCode.NO_TESTS_COLLECTED:
        print("no test was collected")
        return 1
    return int(status)


if __name__ == "__main__":
    sys.exit(main())
