"""The examples run as a student would run them and write their pictures."""
import os
import subprocess
import sys

import pytest

from conftest import SOURCE_DIR

EXAMPLES = ["torso_drive_energy", "step_size"]


@pytest.fixture(scope="module", params=EXAMPLES)
def example(request, tmp_path_factory):
    """Each example run once as a student would: (name, picture path, its standard output)."""
    name = request.param
    folder = tmp_path_factory.mktemp(name)
    out = folder / f"{name}.png"
    run = subprocess.run([sys.executable, str(SOURCE_DIR / "examples" / f"{name}.py"), str(out)],
                         capture_output=True, text=True, cwd=folder, env=os.environ)
    assert run.returncode == 0, run.stderr
    return name, out, run.stdout


def test_example_writes_its_picture(example):
    matplotlib_image = pytest.importorskip("matplotlib.image")
    name, out, stdout = example
    assert f"wrote {out}" in stdout
    picture = matplotlib_image.imread(out)
    assert picture.shape[0] > 300 and picture.shape[1] > 800
    # Not a blank canvas: plotted lines in more than a few colours.
    colours = {tuple(pixel) for pixel in picture.reshape(-1, picture.shape[2])[::7]}
    assert len(colours) > 50


def test_example_answers_its_question(example):
    name, _, stdout = example
    if name == "torso_drive_energy":
        # The total's change is the PD and drive work, for each torso mode.
        lines = [line.split() for line in stdout.splitlines() if line.startswith("torso mode")]
        assert len(lines) == 3
        for words in lines:
            change, left_over = float(words[5]), float(words[-2])
            assert abs(left_over) < 0.02 * abs(change) + 0.2, words
    else:
        # The demo's step keeps the figure moving, the smaller one lets it settle.
        lines = [line.split() for line in stdout.splitlines() if line.startswith("h = ")]
        kinetic = {float(words[2].rstrip(":")): float(words[8]) for words in lines}
        assert kinetic[0.0105] > 1.0 and kinetic[0.005] < 0.1 * kinetic[0.0105]


def test_stability_map_draws_every_scheme_and_says_how_often_the_modes_agree(tmp_path):
    out = tmp_path / "map.png"
    run = subprocess.run([sys.executable, str(SOURCE_DIR / "examples" / "stability_map.py"),
                          str(out), "--cells", "5", "--ticks", "300", "--in-process"],
                         capture_output=True, text=True, cwd=tmp_path, env=os.environ)
    assert run.returncode == 0, run.stderr
    assert f"wrote {out}" in run.stdout
    rows = [line.split("|") for line in run.stdout.splitlines() if line.startswith("| ")]
    schemes = [row[1].strip() for row in rows[1:]]
    assert schemes == ["demo", "heun", "semi-implicit-euler", "rk4", "implicit"]
    for row in rows[1:]:
        shares = [float(cell.strip().rstrip("%")) for cell in row[2:-1]]
        assert all(0 <= share <= 100 for share in shares), row
    # Small steps at small gains are stable by the modes and stay bounded in the runs, the
    # largest steps at the largest gains blow up: neither column is all or nothing.
    assert any(0 < float(row[2].strip().rstrip("%")) < 100 for row in rows[1:])
    assert any(0 < float(row[4].strip().rstrip("%")) < 100 for row in rows[1:])
