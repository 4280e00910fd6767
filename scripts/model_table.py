"""Prints the figure model as Markdown tables, read from the model the program builds through the
papercrowd module. scripts/plots.sh puts them into docs/physics.md.

    PYTHONPATH=build/python /usr/bin/python3 scripts/model_table.py
"""
import sys

import papercrowd


def number(value):
    return f"{value:.10g}"


def model_table():
    model = papercrowd.Model()
    names = model.joint_names
    lines = [
        "| k | body | parent | joint along parent's x (m) | mass (kg) "
        "| centre of mass x, y (m) | I about the joint: xx, yy, zz (kg m²) |",
        "|---|---|---|---|---|---|---|",
    ]
    for k, name in enumerate(names):
        parent = model.parents[k]
        inertia = model.rotational_inertia[k]
        com = model.centre_of_mass[k]
        lines.append(
            f"| {k} | `{name}` | {names[parent] if parent >= 0 else 'base'} "
            f"| {number(model.joint_offset[k])} "
            f"| {number(model.mass[k])} | {number(com[0])}, {number(com[1])} "
            f"| {number(inertia[0, 0])}, {number(inertia[1, 1])}, {number(inertia[2, 2])} |")
    lines += [
        "",
        f"Total mass {number(model.mass.sum())} kg. Gravity "
        f"({', '.join(number(g) for g in model.gravity_vector)}) m/s² in the base frame (y up). "
        "Every other entry of the inertias is 0; the motion is planar, so only I_zz acts.",
        "",
        "| k | joint | PD target (rad) | PD stiffness (N m/rad) | PD damping (N m s/rad) "
        "| drive (N m) |",
        "|---|---|---|---|---|---|",
    ]
    for k, name in enumerate(names):
        slope = "" if model.torso_damping_slope == 1 else number(model.torso_damping_slope) + " × "
        damping = (f"{slope}diagonal + {number(model.damping[0])}"
                   if k == 0 else number(model.damping[k]))
        direction = model.limb_drive_sign[k] * model.drive_torque
        if model.torso_drive_sign[k]:
            drive = f"±{number(model.drive_torque)} by the torso mode"
        elif direction:
            drive = f"{number(direction)} when the limb mode drives the diagonal"
        else:
            drive = "none"
        lines.append(f"| {k} | `{name}` | {number(model.target_angle[k])} "
                     f"| {number(model.stiffness[k])} | {damping} | {drive} |")
    lines += [
        "",
        "Limb mode 0 drives the limbs of the figures on diagonals 10 to 18, limb mode 1 those on "
        "0 to 9. The Torso's damping grows with the figure's diagonal row + column: "
        f"{number(model.damping[0])} to "
        f"{number(model.damping[0] + 18 * model.torso_damping_slope)} N m s/rad. "
        f"One tick is two steps of {number(papercrowd.TIME_STEP)} s.",
    ]
    return "\n".join(lines) + "\n"


if __name__ == "__main__":
    sys.stdout.write(model_table())
