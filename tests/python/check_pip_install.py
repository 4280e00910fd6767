"""pip install of the package from a copy of the source tree into a fresh venv, offline, as a user
of a venv does it (--no-build-isolation --no-index, with Debian's setuptools, wheel and numpy
through --system-site-packages); then, from another folder, the venv's Python finds the installed
package, with its stub, py.typed and compiled module, and its crowd's tick is this build's to the
last bit. Skipped (status 77) without venv or pip, but failed under CI=true.

    check_pip_install.py SOURCE_DIR SCRATCH_DIR BUILD_PYTHON BUILD_PYTHON_DIR
"""
import os
import pathlib
import shutil
import sys

from built_module import SKIP, one_tick, run

# Neither the builds, nor git's, nor what an earlier pip left in the tree.
LEFT_OUT = shutil.ignore_patterns("build", "build-*", ".git", "*.egg-info", "__pycache__")


def main(source_dir, scratch_dir, build_python, build_python_dir):
    scratch = pathlib.Path(scratch_dir)
    shutil.rmtree(scratch, ignore_errors=True)
    scratch.mkdir(parents=True)
    venv = scratch / "venv"
    made = run([build_python, "-m", "venv", "--system-site-packages", str(venv)])
    if made.returncode != 0 or run([venv / "bin" / "python", "-m", "pip", "--version"]).returncode:
        print(f"skipped: {build_python} makes no venv with pip "
              "(apt-get install python3-venv python3-pip)")
        return 1 if os.environ.get("CI") == "true" else SKIP
    source = scratch / "source"
    shutil.copytree(source_dir, source, ignore=LEFT_OUT)
    env = dict(os.environ)
    env.setdefault("CMAKE_BUILD_PARALLEL_LEVEL", "2")
    env.pop("PYTHONPATH", None)
    installed = run([venv / "bin" / "python", "-m", "pip", "install", "--no-build-isolation",
                     "--no-index", "--no-cache-dir", str(source)], env=env)
    if installed.returncode != 0:
        print("pip install failed")
        return 1
    elsewhere = scratch / "elsewhere"
    elsewhere.mkdir()
    file, state = one_tick(venv / "bin" / "python", cwd=elsewhere)
    if file is None:
        print("the venv's Python cannot import the installed package")
        return 1
    package = pathlib.Path(file).parent
    faults = []
    if not package.is_relative_to(venv / "lib"):
        faults.append(f"the package came from {package}, not the venv")
    missing = [name for name in ("__init__.pyi", "py.typed", "sweep.py")
               if not (package / name).is_file()]
    if missing or not list(package.glob("_papercrowd*.so")):
        faults.append(f"the installed package lacks {missing or 'its compiled module'}")
    _, reference = one_tick(build_python, build_python_dir, cwd=elsewhere)
    if state != reference:
        faults.append("the installed package's tick is not this build's")
    for fault in faults:
        print(fault)
    if not faults:
        print(f"installed into {package} and imported from {elsewhere}: steps as this build")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
