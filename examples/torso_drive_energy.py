"""What does the torso drive do to a figure's energy?

Steps the crowd with the torso drive at -1, off and +1, and follows one figure's kinetic,
potential and total energy beside the work done on it by its PD torques and by the drive.
Only those torques change the total energy (gravity conserves it), so the total's change
equals the two works added up: the dashed line lies on the total.

    PYTHONPATH=build/python /usr/bin/python3 examples/torso_drive_energy.py [OUT.png]

The step here is 0.001 s, well inside the stepping scheme's stability bound: at the demo's
0.0105 s the scheme itself feeds the light bodies' motion (see step_size.py), and the balance
no longer closes.
"""
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt
import numpy as np

import papercrowd

ROW, COLUMN = 4, 3  # diagonal 7: under limb mode 0 only the torso drive acts on it
RECORD = 10 * ROW + COLUMN
TIME_STEP = 0.001
SECONDS = 4.0


def run(torso_mode):
    """Energy and the two works, J, at each tick of one figure."""
    crowd = papercrowd.Crowd()
    q, p = crowd.q[RECORD], crowd.p[RECORD]  # views: they follow the steps

    def power():
        qdot, _ = papercrowd.derivatives(q, p, ROW, COLUMN, 0, torso_mode)
        pd, drive = papercrowd.joint_torques(q, p, ROW, COLUMN, 0, torso_mode)
        return np.array([pd @ qdot, drive @ qdot])

    ticks = int(round(SECONDS / (2 * TIME_STEP)))
    rows = np.zeros((ticks + 1, 5))  # time, kinetic, potential, PD work, drive work
    rows[0, 1:3] = papercrowd.energy(q, p)
    before = power()
    for tick in range(1, ticks + 1):
        crowd.step(1, limb_mode=0, torso_mode=torso_mode, time_step=TIME_STEP)
        after = power()
        rows[tick, 0] = tick * 2 * TIME_STEP
        rows[tick, 1:3] = papercrowd.energy(q, p)
        # Trapezoidal rule over the tick's two steps.
        rows[tick, 3:5] = rows[tick - 1, 3:5] + (before + after) * TIME_STEP
        before = after
    return rows


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "torso_drive_energy.png"
    modes = [-1, 0, 1]
    fig, axes = plt.subplots(1, 3, figsize=(13, 4.2), sharey=True)
    for ax, mode in zip(axes, modes):
        rows = run(mode)
        t, kinetic, potential, pd_work, drive_work = rows.T
        total = kinetic + potential
        ax.plot(t, kinetic, label="kinetic T")
        ax.plot(t, potential, label="potential V")
        ax.plot(t, total, color="black", lw=2, label="total E = T + V")
        ax.plot(t, pd_work, label="work of the PD torques")
        ax.plot(t, drive_work, label="work of the drive")
        ax.plot(t, total[0] + pd_work + drive_work, "w--", lw=1.2, label="E(0) + both works")
        ax.set_title(f"torso drive {mode:+d}" if mode else "torso drive off")
        ax.set_xlabel("time, s")
        ax.grid(alpha=0.3)
        change, work = total[-1] - total[0], pd_work[-1] + drive_work[-1]
        print(f"torso mode {mode:+d}: energy change {change:8.3f} J, "
              f"PD work {pd_work[-1]:8.3f} J, drive work {drive_work[-1]:8.3f} J, "
              f"left over {change - work:6.3f} J")
    axes[0].set_ylabel("energy, J")
    axes[0].legend(fontsize=8, loc="lower left")
    fig.suptitle(f"Figure {RECORD} (row {ROW}, column {COLUMN}), step {TIME_STEP} s: "
                 "the drive's work goes into the figure, the PD damping takes it out")
    fig.tight_layout()
    fig.savefig(out, dpi=90)
    print(f"wrote {out}")


if __name__ == "__main__":
    main()
