"""How soon Ctrl-C stops a long Crowd.step: SIGINT sent to a Python stepping a crowd, and the
time until its KeyboardInterrupt is caught, over several runs (the goal: about 0.1 s).

    /usr/bin/python3 bench/python_ctrl_c.py [BUILD_DIR] [RUNS]      (defaults: build, 20)

Each run waits a random 0.1 to 0.4 s into the step, so that the signal lands anywhere between
two checks. The clock is the system's monotonic one, shared by both processes.
"""
import os
import random
import signal
import subprocess
import sys
import time

BUILD = sys.argv[1] if len(sys.argv) > 1 else "build"
RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 20

STEPPER = """
import time, papercrowd
crowd = papercrowd.Crowd()
crowd.step(1)
print("stepping", flush=True)
try:
    crowd.step(10**9)
except KeyboardInterrupt:
    print(time.monotonic(), flush=True)
"""


def one_run():
    env = dict(os.environ, PYTHONPATH=os.path.join(BUILD, "python"))
    child = subprocess.Popen([sys.executable, "-c", STEPPER], stdout=subprocess.PIPE, text=True,
                             env=env)
    assert child.stdout.readline() == "stepping\n"
    time.sleep(random.uniform(0.1, 0.4))
    sent = time.monotonic()
    child.send_signal(signal.SIGINT)
    caught = float(child.communicate(timeout=60)[0])
    return caught - sent


def main():
    delays = sorted(one_run() * 1000 for _ in range(RUNS))
    print(f"Ctrl-C to KeyboardInterrupt over {RUNS} runs: median {delays[RUNS // 2]:.1f} ms, "
          f"slowest {delays[-1]:.1f} ms (load average {os.getloadavg()[0]:.1f})")


if __name__ == "__main__":
    main()
