"""The package built for every other Python 3 with headers on this machine (pyenv's versions,
/opt, /usr/bin and /usr/local/bin), one per minor version, each by its own PAPERCROWD_PYTHON_ONLY
build, and imported there: with numpy its crowd's tick is this build's to the last bit; without
numpy the package says what to install and the compiled module still steps a crowd. Skipped
(status 77) when this build's Python is the only one.

    check_every_python.py SOURCE_DIR SCRATCH_DIR BUILD_PYTHON BUILD_PYTHON_DIR WERROR
"""
import glob
import os
import pathlib
import re
import sys

from built_module import SKIP, one_tick, run

DESCRIBE = ("import os, sys, sysconfig; "
            "print('%d.%d.%d' % sys.version_info[:3], "
            "os.path.exists(os.path.join(sysconfig.get_paths()['include'], 'Python.h')))")
# The compiled module loaded by its file alone, without the package (and so without numpy).
LOAD = ("import importlib.util, sys; "
        "spec = importlib.util.spec_from_file_location('papercrowd._papercrowd', sys.argv[1]); "
        "module = importlib.util.module_from_spec(spec); spec.loader.exec_module(module); "
        "crowd = module.Crowd(); crowd.step(1); print(crowd.ticks)")


def pythons(build_python):
    """{minor version: (full version, executable)} of every Python 3 with headers found, this
    build's first so that its minor version is its own."""
    pyenv = pathlib.Path(os.environ.get("PYENV_ROOT", pathlib.Path.home() / ".pyenv"))
    patterns = [f"{pyenv}/versions/*/bin/python3", "/opt/*/bin/python3", "/usr/bin/python3.*",
                "/usr/local/bin/python3.*"]
    paths = [build_python] + sorted(path for pattern in patterns for path in glob.glob(pattern)
                                    if re.search(r"/python3(\.\d+)?$", path))
    found, seen = {}, set()
    for path in paths:
        real = os.path.realpath(path)
        if real in seen:
            continue
        seen.add(real)
        described = run([path, "-c", DESCRIBE])
        if described.returncode != 0:
            continue
        version, headers = described.stdout.split()
        minor = ".".join(version.split(".")[:2])
        if headers == "True" and minor not in found:
            found[minor] = (version, path)
    return found


def check(python, binary_dir, source_dir, werror, reference):
    """(what is wrong with the package built for this Python or None, what was checked)."""
    has_numpy = run([python, "-c", "import numpy"], echo=False).returncode == 0
    # Without numpy no bit is compared, only that the module builds and steps: unoptimized, it
    # compiles in a third of the time.
    optimization = [] if has_numpy else ["-DCMAKE_CXX_FLAGS_RELEASE=-O0 -DNDEBUG"]
    configure = run(["cmake", "-S", source_dir, "-B", binary_dir, "-DCMAKE_BUILD_TYPE=Release",
                     "-DPAPERCROWD_PYTHON_ONLY=ON", f"-DPAPERCROWD_WERROR={werror}",
                     f"-DPYTHON_EXECUTABLE={python}"] + optimization)
    if configure.returncode != 0:
        return "CMake cannot configure the build", None
    build = run(["cmake", "--build", binary_dir, "--target", "papercrowd_python", "--parallel",
                 os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", "2")])
    if build.returncode != 0:
        return "the module does not build", None
    package_dir = pathlib.Path(binary_dir) / "python"
    if has_numpy:
        _, state = one_tick(python, package_dir, cwd=binary_dir)
        if state != reference:
            return "its crowd's tick is not this build's", None
        return None, "built; its crowd's tick is this build's"
    refused = run([python, "-c", "import papercrowd"], echo=False,
                  env=dict(os.environ, PYTHONPATH=str(package_dir)))
    if "papercrowd needs numpy" not in refused.stderr:
        return f"without numpy the import does not say what to install: {refused.stderr}", None
    (module,) = package_dir.glob("papercrowd/_papercrowd*")
    loaded = run([python, "-c", LOAD, str(module)])
    if loaded.returncode != 0 or loaded.stdout != "1\n":
        return "the compiled module does not step a crowd", None
    return None, "built; no numpy here: the import says what to install, the module steps"


def main(source_dir, scratch_dir, build_python, build_python_dir, werror):
    found = pythons(build_python)
    listed = ", ".join(f"{version} ({path})" for version, path in found.values())
    if len(found) < 2:
        print(f"skipped: one Python 3 with headers on this machine: {listed}")
        return SKIP
    print(f"Pythons 3 with headers: {listed}", flush=True)
    os.makedirs(scratch_dir, exist_ok=True)
    _, reference = one_tick(build_python, build_python_dir, cwd=scratch_dir)
    if reference is None:
        print("this build's own module does not step")
        return 1
    failed = []
    for minor, (version, path) in list(found.items())[1:]:
        fault, checked = check(path, os.path.join(scratch_dir, minor), source_dir, werror,
                               reference)
        print(f"{version} {path}: {fault or checked}", flush=True)
        if fault:
            failed.append(version)
    if failed:
        print(f"failed for {', '.join(failed)}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
