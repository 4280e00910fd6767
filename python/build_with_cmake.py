"""pip's build of the papercrowd package (pyproject.toml names these): setuptools copies the
package's Python parts, and CMake builds its compiled part, papercrowd._papercrowd, for the Python
that runs the build, with the top CMakeLists.txt's PAPERCROWD_PYTHON_ONLY (the module and the
libraries under it, nothing else). The wheel is then this Python's and this platform's."""
import os
import pathlib
import re
import shutil
import subprocess
import sys
import sysconfig

from setuptools.command.build_py import build_py

try:
    from setuptools.command.bdist_wheel import bdist_wheel
except ImportError:  # setuptools before 70: the wheel package's
    from wheel.bdist_wheel import bdist_wheel

SOURCE_DIR = pathlib.Path(__file__).resolve().parents[1]


def _project_version():
    """The version the top CMakeLists.txt gives the project."""
    text = (SOURCE_DIR / "CMakeLists.txt").read_text()
    return re.search(r"project\(papercrowd VERSION ([0-9.]+)", text).group(1)


VERSION = _project_version()


class BuildWithCMake(build_py):
    """The Python parts, and the compiled module beside them."""

    def run(self):
        super().run()
        binary_dir = pathlib.Path(self.get_finalized_command("build").build_temp) / "cmake"
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(os.cpu_count() or 1)
        self._run(["cmake", "-S", str(SOURCE_DIR), "-B", str(binary_dir),
                   "-DCMAKE_BUILD_TYPE=Release", "-DPAPERCROWD_PYTHON_ONLY=ON",
                   f"-DPYTHON_EXECUTABLE={sys.executable}"])
        self._run(["cmake", "--build", str(binary_dir), "--target", "papercrowd_python",
                   "--parallel", jobs])
        name = "_papercrowd" + sysconfig.get_config_var("EXT_SUFFIX")
        target = pathlib.Path(self.build_lib) / "papercrowd"
        target.mkdir(parents=True, exist_ok=True)
        shutil.copy2(binary_dir / "python" / "papercrowd" / name, target / name)

    def _run(self, command):
        print(" ".join(command), flush=True)
        try:
            subprocess.run(command, check=True)
        except FileNotFoundError:
            sys.exit("papercrowd's build needs cmake (apt-get install cmake)")
        except subprocess.CalledProcessError as error:
            sys.exit(f"papercrowd's build failed: {' '.join(command)} (status {error.returncode})")


class CompiledWheel(bdist_wheel):
    """A wheel tagged for this Python and platform, its files in platlib: the package holds a
    compiled module that setuptools does not build itself, so it is told so."""

    def finalize_options(self):
        self.distribution.has_ext_modules = lambda: True
        super().finalize_options()
