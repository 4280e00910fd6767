"""Why does the crowd never settle?

Runs the same figure at the demo's step, h = 0.0105 s, and at h = 0.005 s. At 0.0105 its
kinetic energy never dies away; at 0.005 it does. The modes say why: a tick multiplies each
small motion about the rest pose by |R(h lambda)|, and at 0.0105 the stiff, heavily damped
modes of the light hands and feet lie outside the scheme's stability region (|R| > 1), so
the scheme itself keeps them going.

    PYTHONPATH=build/python /usr/bin/python3 examples/step_size.py [OUT.png]
"""
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt
import numpy as np

import papercrowd

ROW, COLUMN = 0, 0
RECORD = 10 * ROW + COLUMN
SECONDS = 12.0
STEPS = [0.0105, 0.005]


def kinetic_energy(h):
    crowd = papercrowd.Crowd()
    ticks = int(round(SECONDS / (2 * h)))
    t, kinetic = np.zeros(ticks + 1), np.zeros(ticks + 1)
    for tick in range(ticks + 1):
        if tick:
            crowd.step(1, time_step=h)
        t[tick] = tick * 2 * h
        kinetic[tick] = papercrowd.energy(crowd.q[RECORD], crowd.p[RECORD])[0]
    return t, kinetic


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "step_size.png"
    fig, (left, right) = plt.subplots(1, 2, figsize=(12, 4.4))
    for h in STEPS:
        t, kinetic = kinetic_energy(h)
        left.semilogy(t[1:], kinetic[1:], label=f"h = {h} s")
        modes = papercrowd.modes(0, 0, ROW + COLUMN, h)
        worst = int(np.argmax(modes.amplification))
        right.plot(modes.eigenvalues.real, modes.amplification, "o", label=f"h = {h} s")
        print(f"h = {h}: kinetic energy after {SECONDS:g} s {kinetic[-1]:.3g} J; largest "
              f"|R(h lambda)| {modes.amplification[worst]:.3f} "
              f"({papercrowd.JOINT_NAMES[modes.joints[worst]]})")
    left.set_ylim(bottom=1e-3)
    left.set_xlabel("time, s")
    left.set_ylabel("kinetic energy, J")
    left.set_title(f"figure {RECORD}, drives off")
    left.legend()
    left.grid(alpha=0.3)
    right.axhline(1.0, color="black", lw=1)
    right.set_xlabel("Re lambda of each mode, 1/s")
    right.set_ylabel("|R(h lambda)|: growth per tick")
    right.set_title("above 1 the scheme makes the mode grow")
    right.legend()
    right.grid(alpha=0.3)
    fig.tight_layout()
    fig.savefig(out, dpi=90)
    print(f"wrote {out}")


if __name__ == "__main__":
    main()
