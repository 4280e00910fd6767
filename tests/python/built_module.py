"""What the tests that build the package elsewhere (for another Python, through pip) share: a
tick of the crowd in a Python of their choosing, to compare with this build's."""
import os
import subprocess

SKIP = 77

# One tick of the demo's crowd: where the package was found, then its state to the last bit.
ONE_TICK = ("import papercrowd; c = papercrowd.Crowd(); c.step(1); print(papercrowd.__file__); "
            "print(c.q.tobytes().hex(), c.p.tobytes().hex())")


def run(command, cwd=None, env=None, echo=True):
    """The command's run, its output kept, echoed when it fails (unless failing is an answer)."""
    result = subprocess.run(command, cwd=cwd, env=env, capture_output=True, text=True)
    if result.returncode != 0 and echo:
        print(f"$ {' '.join(map(str, command))}\n{result.stdout}{result.stderr}", flush=True)
    return result


def one_tick(python, python_path=None, cwd=None):
    """(package file, state) after one tick, in that Python with that PYTHONPATH (none: the
    variable unset, so that only the Python's own folders count)."""
    env = dict(os.environ)
    env.pop("PYTHONPATH", None)
    if python_path is not None:
        env["PYTHONPATH"] = str(python_path)
    result = run([str(python), "-c", ONE_TICK], cwd=cwd, env=env)
    if result.returncode != 0:
        return None, None
    file, state = result.stdout.splitlines()
    return file, state
