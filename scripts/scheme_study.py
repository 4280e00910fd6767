"""Measures what each stepping scheme is: its order of convergence, its energy error over 10^5
steps and its largest stable step, with the Python module and papercrowd-modes. Writes three
plots into docs/ and the numbers between the "scheme study" markers of docs/physics.md.

    /usr/bin/python3 scripts/scheme_study.py [--build DIR]

About two minutes on one core: every run steps a whole crowd of 100 figures.
"""
import argparse
import pathlib
import subprocess
import sys

import numpy as np

SOURCE_DIR = pathlib.Path(__file__).resolve().parents[1]
DOCS = SOURCE_DIR / "docs"
COLOURS = {"demo": "#c03020", "heun": "#806000", "semi-implicit-euler": "#208040",
           "rk4": "#3060a0"}

# Order: the figure under gravity alone, released from its PD pose, for ORDER_DURATION s; the
# error of the figures' mean angles against rk4 at the finest step. The figures start up to
# 1e-3 rad apart: the truncation error is the same in all of them, while the dynamics' table
# sine (steps of 6.3e-6 rad) adds a part of each figure's own, which the mean averages down.
ORDER_DURATION = 2.0
ORDER_STEPS = [0.1 / 2**i for i in range(7)]
REFERENCE_STEP = 0.1 / 1024
# Each scheme's five steps (h halved four times): between its stability bound and the floor
# that the table sine leaves under the error.
ORDER_WINDOW = {"rk4": slice(0, 5), "heun": slice(1, 6), "semi-implicit-euler": slice(2, 7),
                "demo": slice(2, 7)}

# Energy: the same free figure at ENERGY_STEP for 10^5 steps.
ENERGY_STEP = 0.005
ENERGY_TICKS = 50_000
ENERGY_EVERY = 25

# Stability: the demo's model, the undriven figure of diagonal 0 (record 0) that papercrowd-modes
# describes, started at its equilibrium with the right hand turned by STABILITY_KICK rad, and run
# this long on either side of the largest stable step that papercrowd-modes predicts.
STABILITY_TICKS = 4000
STABILITY_FACTORS = (0.95, 1.05)
STABILITY_KICK = 1e-4


def free_model(papercrowd):
    return papercrowd.Model(stiffness=np.zeros(13), damping=np.zeros(13), torso_damping_slope=0.0,
                            drive_torque=0.0)


def mean_angles(papercrowd, model, scheme, h):
    crowd = papercrowd.Crowd(model, scheme, h)
    crowd.q[:] = model.target_angle + np.linspace(0.0, 1e-3, 100)[:, None]
    crowd.step(round(ORDER_DURATION / (2 * h)))
    return np.mean(crowd.q, axis=0)


def measure_order(papercrowd):
    model = free_model(papercrowd)
    reference = mean_angles(papercrowd, model, "rk4", REFERENCE_STEP)
    errors = {}
    for scheme in papercrowd.SCHEMES:
        errors[scheme] = np.array([np.max(np.abs(mean_angles(papercrowd, model, scheme, h) -
                                                 reference)) for h in ORDER_STEPS])
    return errors


def fitted_slope(steps, errors):
    return np.polyfit(np.log2(steps), np.log2(errors), 1)[0]


def measure_energy(papercrowd):
    model = free_model(papercrowd)
    energies = {}
    for scheme in papercrowd.SCHEMES:
        crowd = papercrowd.Crowd(model, scheme, ENERGY_STEP)
        crowd.q[:] = model.target_angle
        start = sum(papercrowd.energy(crowd.q[0], crowd.p[0], model))
        t, q, p = crowd.run(ENERGY_TICKS, every=ENERGY_EVERY, records=0)
        total = np.array([sum(papercrowd.energy(q[i, 0], p[i, 0], model)) for i in range(len(t))])
        energies[scheme] = (start, np.r_[0.0, t], np.r_[0.0, total - start])
    return energies


def energy_verdict(error):
    """A drift when over the last quarter of the run the error keeps away from 0 by more than
    twice its own spread there; bounded when it keeps coming back."""
    late = error[-len(error) // 4:]
    if abs(np.mean(late)) > 2.0 * np.std(late):
        return "drifts " + ("up" if np.mean(late) > 0 else "down")
    return "bounded"


def largest_stable_step(modes_program, scheme):
    out = subprocess.run([modes_program, "--scheme", scheme], check=True, capture_output=True,
                         text=True).stdout.split()
    return float(out[out.index("largest-stable-step") + 1])


def measure_stability(papercrowd, modes_program):
    runs = {}
    for scheme in papercrowd.SCHEMES:
        h = largest_stable_step(modes_program, scheme)
        runs[scheme] = (h, [])
        equilibrium = papercrowd.modes(scheme=scheme).equilibrium
        for factor in STABILITY_FACTORS:
            crowd = papercrowd.Crowd(scheme=scheme, time_step=factor * h)
            crowd.q[:] = equilibrium
            crowd.q[:, 3] += STABILITY_KICK
            t, _, p = crowd.run(STABILITY_TICKS, every=10, records=0)
            runs[scheme][1].append((factor, t, np.max(np.abs(p), axis=(1, 2))))
    return runs


def plot_order(plt, errors):
    figure, axes = plt.subplots(figsize=(6.4, 4.8))
    for scheme, error in errors.items():
        window = ORDER_WINDOW[scheme]
        steps = np.array(ORDER_STEPS)
        axes.loglog(steps, error, "o:", color=COLOURS[scheme], alpha=0.4)
        axes.loglog(steps[window], error[window], "o-", color=COLOURS[scheme],
                    label=f"{scheme}: slope {fitted_slope(steps[window], error[window]):.2f}")
    axes.set_xlabel("h (s)")
    axes.set_ylabel("error of the mean angles after 2 s (rad)")
    axes.set_title("Order of convergence: error against rk4 at h = 0.1/1024")
    axes.legend(loc="lower right")
    axes.grid(True, which="both", alpha=0.3)
    figure.tight_layout()
    figure.savefig(DOCS / "scheme-order.png", dpi=100)


def plot_energy(plt, energies):
    figure, axes = plt.subplots(4, 1, figsize=(6.4, 7.2), sharex=True)
    for axis, (scheme, (_, t, error)) in zip(axes, energies.items()):
        axis.plot(t, error, color=COLOURS[scheme], lw=1)
        axis.set_ylabel("ΔE (J)")
        axis.set_title(f"{scheme}: {energy_verdict(error)}", fontsize=10)
        axis.grid(True, alpha=0.3)
    axes[-1].set_xlabel(f"time (s): 10^5 steps of {ENERGY_STEP} s")
    figure.suptitle("Energy error, gains and drives at 0, gravity on")
    figure.tight_layout()
    figure.savefig(DOCS / "scheme-energy.png", dpi=100)


def plot_stability(plt, runs):
    figure, axes = plt.subplots(2, 2, figsize=(6.4, 5.6), sharex=True)
    for axis, (scheme, (h, lines)) in zip(axes.flat, runs.items()):
        for factor, t, largest in lines:
            axis.semilogy(t, largest, lw=1, label=f"{factor} × {h:.4g} s",
                          color="#208040" if factor < 1 else "#c03020")
        axis.set_title(scheme, fontsize=10)
        axis.legend(fontsize=8, loc="lower left")
        axis.grid(True, alpha=0.3)
    for axis in axes[1]:
        axis.set_xlabel("time (s)")
    for axis in axes[:, 0]:
        axis.set_ylabel("largest |p| (kg m²/s)")
    figure.suptitle("The figure of diagonal 0 nudged from its equilibrium, just below and just\n"
                    "above the largest stable step")
    figure.tight_layout()
    figure.savefig(DOCS / "scheme-stability.png", dpi=100)


def tables(errors, energies, runs):
    steps = np.array(ORDER_STEPS)
    lines = ["| scheme | steps h (s) | errors (rad) | slope per halving | fitted slope |",
             "|---|---|---|---|---|"]
    for scheme, error in errors.items():
        window = ORDER_WINDOW[scheme]
        h, e = steps[window], error[window]
        lines.append(
            f"| `{scheme}` | {h[0]:.4g} to {h[-1]:.4g} | {', '.join(f'{x:.2e}' for x in e)} "
            f"| {', '.join(f'{s:.2f}' for s in np.log2(e[:-1] / e[1:]))} "
            f"| {fitted_slope(h, e):.2f} |")
    lines += ["", "| scheme | E at the start (J) | ΔE after 10^5 steps (J) "
              "| largest \\|ΔE\\| (J) | the error |", "|---|---|---|---|---|"]
    for scheme, (start, t, error) in energies.items():
        lines.append(f"| `{scheme}` | {start:.4f} | {error[-1]:+.4g} | "
                     f"{np.max(np.abs(error)):.4g} | {energy_verdict(error)} |")
    lines += ["", "| scheme | largest stable step (s) | largest \\|p\\| over the last tenth, "
              f"at {STABILITY_FACTORS[0]} × | at {STABILITY_FACTORS[1]} × |", "|---|---|---|---|"]
    for scheme, (h, runs_of_scheme) in runs.items():
        late = [np.max(largest[-len(largest) // 10:]) for _, _, largest in runs_of_scheme]
        lines.append(f"| `{scheme}` | {h:.6g} | {late[0]:.3g} | {late[1]:.3g} |")
    return "\n".join(lines) + "\n"


def replace_block(text, name, block):
    begin, end = f"<!-- begin {name} -->\n", f"<!-- end {name} -->"
    return text[:text.index(begin) + len(begin)] + block + text[text.index(end):]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build", help="the release build's folder")
    build = SOURCE_DIR / parser.parse_args().build
    sys.path.insert(0, str(build / "python"))
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    import papercrowd

    errors = measure_order(papercrowd)
    energies = measure_energy(papercrowd)
    runs = measure_stability(papercrowd, str(build / "papercrowd-modes"))
    plot_order(plt, errors)
    plot_energy(plt, energies)
    plot_stability(plt, runs)
    page = DOCS / "physics.md"
    page.write_text(replace_block(page.read_text(encoding="utf-8"), "scheme study",
                                  tables(errors, energies, runs)), encoding="utf-8")
    print("plots: docs/scheme-order.png docs/scheme-energy.png docs/scheme-stability.png")


if __name__ == "__main__":
    main()
