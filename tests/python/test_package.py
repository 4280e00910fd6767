"""The package as a Python without numpy meets it: one ImportError that says what to install, and
a numpy that is there but broken named as itself."""
import subprocess
import sys
import textwrap

import pytest

# numpy's import answered as the import system answers it, here for the module NAME, before any
# real finder looks.
WITHOUT = """
    import sys

    class Missing:
        def find_spec(self, name, path=None, target=None):
            if name.partition(".")[0] == "numpy":
                raise ModuleNotFoundError(f"No module named {NAME!r}", name=NAME)

    sys.meta_path.insert(0, Missing())
    import papercrowd
"""


@pytest.mark.parametrize("missing, last_line", [
    # Not installed: what to install.
    ("'numpy'", "ImportError: papercrowd needs numpy, which this Python lacks: install it "
                "(apt-get install python3-numpy, or pip install numpy)"),
    # Installed but broken: numpy's own error, not hidden behind ours.
    ("'numpy.core._multiarray_umath'",
     "ModuleNotFoundError: No module named 'numpy.core._multiarray_umath'"),
])
def test_import_without_numpy_says_what_to_install(missing, last_line):
    script = textwrap.dedent(WITHOUT).replace("NAME", missing)
    run = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                         timeout=60)
    assert run.returncode == 1
    lines = run.stderr.strip().splitlines()
    assert lines[-1] == last_line, run.stderr
    # One error, not ours raised while handling numpy's.
    assert "During handling" not in run.stderr, run.stderr
