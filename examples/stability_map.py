"""For which steps and gains does each scheme stay stable?

Sweeps the step h from 0.001 to 0.03 s and the PD gain scale from 0.1 to 3, for each of the
five schemes: one figure per cell (record 0, whose drives are off), from the start-up state, for
2,000 ticks, on Dask. Draws which cells blow up, stay bounded or settle, over the boundary that
the modes predict: the largest h at which one tick shrinks every small motion about the
equilibrium (|R(h lambda)| <= 1 for every mode). Prints how often the simulation and the modes
agree.

    PYTHONPATH=build/python /usr/bin/python3 examples/stability_map.py [OUT.png]
        [--cells 40] [--ticks 2000] [--scheduler tcp://host:8786 | --in-process]
"""
import argparse

import numpy as np

import papercrowd
from papercrowd.sweep import Outcome, draw_table, sweep

# Settled: kinetic energy below 50 mJ over the last tenth of the run, against the tens of joules
# of a figure that swings.
SETTLE_ENERGY = 0.05


def modes_stable(scheme, gain_scale, h):
    """True when one tick shrinks every small motion of the figure at record 0 (drives off)
    about its equilibrium: |R(h lambda)| <= 1 for every mode."""
    model = papercrowd.Model().scaled_gains(gain_scale)
    return max(papercrowd.modes(0, 0, 0, h, model, scheme).amplification) <= 1.0


def largest_stable_steps(table, scheme, gains, steps):
    """Per gain scale, the largest cell step the modes call stable (nan if none): the line the
    picture draws, at the cell's right edge."""
    part = table[(table["scheme"] == scheme) & table["modes_stable"]]
    half = 0.5 * (steps[1] - steps[0]) if len(steps) > 1 else 0.0
    return np.array([part["time_step"][part["gain_scale"] == g].max() + half for g in gains])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out", nargs="?", default="stability_map.png")
    parser.add_argument("--cells", type=int, default=40, help="cells per axis (default 40)")
    parser.add_argument("--ticks", type=int, default=2000)
    parser.add_argument("--scheduler", help="a Dask scheduler's address; default: this machine")
    parser.add_argument("--in-process", action="store_true", help="no Dask: one loop here")
    options = parser.parse_args()

    steps = np.linspace(0.001, 0.03, options.cells)
    gains = np.linspace(0.1, 3.0, options.cells)
    grid = {"scheme": list(papercrowd.SCHEMES), "gain_scale": list(gains),
            "time_step": list(steps)}
    client = "in-process" if options.in_process else None
    if options.scheduler:
        import distributed

        client = distributed.Client(options.scheduler)
    table = sweep(grid, options.ticks, Outcome(settle_energy=SETTLE_ENERGY), client=client)

    table["modes_stable"] = [modes_stable(s, g, h) for s, g, h in
                             zip(table["scheme"], table["gain_scale"], table["time_step"])]
    boundary = {scheme: largest_stable_steps(table, scheme, gains, steps)
                for scheme in papercrowd.SCHEMES}

    print(f"{options.cells} x {options.cells} cells per scheme, {options.ticks} ticks each; "
          f"settled: kinetic energy below {SETTLE_ENERGY} J over the last tenth")
    print("| scheme | modes: stable | settled | bounded | agree (stable = settled) | "
          "agree (stable = bounded) | bounded, modes unstable | blew up, modes stable |")
    print("|---|---|---|---|---|---|---|---|")
    for scheme in papercrowd.SCHEMES:
        part = table[table["scheme"] == scheme]
        stable, settled, finite = part["modes_stable"], part["settled"], part["finite"]
        print(f"| {scheme} | {np.mean(stable):.1%} | {np.mean(settled):.1%} | "
              f"{np.mean(finite):.1%} | {np.mean(stable == settled):.1%} | "
              f"{np.mean(stable == finite):.1%} | {np.mean(~stable & finite):.1%} | "
              f"{np.mean(stable & ~finite):.1%} |")

    draw_table(options.out, table, "time_step", "gain_scale", "scheme",
               boundary=lambda scheme: (boundary[scheme], gains), step_line=True)
    print(f"wrote {options.out}")


if __name__ == "__main__":
    main()
