#!/usr/bin/python3
"""Instructions per call of the dynamics' hot functions, counted by callgrind.

Runs papercrowd-bench under valgrind's callgrind with one benchmark selected and prints, for each
function whose name starts with a given prefix, the instructions executed inside it per call
(inclusive of what it calls). Counts are deterministic, unlike times on a shared machine.

  scripts/count-instructions.py BUILD_DIR [BENCHMARK FUNCTION_PREFIX]...

With no pairs it counts one evaluation (BM_EvaluateDerivatives, evaluateDerivatives) and one crowd
tick at each lane width on one thread (BM_CrowdTick/1, /2 and /4, stepCrowd).
Threads other than the caller's are not counted: measure ticks on one thread.
"""
import os
import re
import subprocess
import sys
import tempfile

DEFAULT_PAIRS = [
    ("BM_EvaluateDerivatives", "evaluateDerivatives(FigureModel const&"),
    ("BM_CrowdTick/1", "stepCrowd(Crowd&"),
    ("BM_CrowdTick/2", "stepCrowd(Crowd&"),
    ("BM_CrowdTick/4", "stepCrowd(Crowd&"),
]


def inclusive_per_call(profile, prefix):
    """Total inclusive Ir and call count of every call whose callee name starts with prefix."""
    names = {}
    calls = total = 0
    pending = None  # the callee of the last calls= line, whose cost is on the next line
    callee = None
    with open(profile) as f:
        for line in f:
            if pending is not None:
                if pending:
                    total += int(line.split()[-1])
                pending = None
                continue
            m = re.match(r"c?fn=\((\d+)\)(?: (.*))?", line.rstrip("\n"))
            if m:
                if m.group(2):
                    names[m.group(1)] = m.group(2)
                if line.startswith("cfn="):
                    callee = names.get(m.group(1), "")
                continue
            if line.startswith("calls="):
                hit = callee is not None and callee.startswith(prefix)
                if hit:
                    calls += int(line.split("=")[1].split()[0])
                pending = hit
    return total, calls


def main():
    if len(sys.argv) < 2 or len(sys.argv) % 2 != 0:
        sys.stderr.write("usage: count-instructions.py BUILD_DIR [BENCHMARK FUNCTION_PREFIX]...\n")
        return 2
    bench = os.path.join(sys.argv[1], "papercrowd-bench")
    if not os.path.exists(bench):
        sys.stderr.write(f"count-instructions.py: {bench} not found\n")
        return 2
    args = sys.argv[2:]
    pairs = list(zip(args[0::2], args[1::2])) or DEFAULT_PAIRS
    for benchmark, prefix in pairs:
        with tempfile.TemporaryDirectory() as tmp:
            profile = os.path.join(tmp, "callgrind.out")
            subprocess.run(
                ["valgrind", "--tool=callgrind", f"--callgrind-out-file={profile}",
                 "--compress-strings=yes", bench, f"--benchmark_filter=^{benchmark}$",
                 "--benchmark_min_time=0.01"],
                check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            total, calls = inclusive_per_call(profile, prefix)
        if calls == 0:
            sys.stderr.write(f"count-instructions.py: no call of {prefix} in {benchmark}\n")
            return 1
        print(f"{benchmark}: {total / calls:.0f} instructions per call of {prefix} ({calls} calls)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
