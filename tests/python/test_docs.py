"""The model's table in docs/physics.md is the one the program's model gives today."""
import subprocess
import sys

from conftest import SOURCE_DIR


def test_physics_page_holds_the_generated_model_table():
    generated = subprocess.run([sys.executable, str(SOURCE_DIR / "scripts" / "model_table.py")],
                               capture_output=True, text=True, check=True).stdout
    page = (SOURCE_DIR / "docs" / "physics.md").read_text(encoding="utf-8")
    begin, end = "<!-- begin model table -->\n", "<!-- end model table -->"
    assert begin in page and end in page
    written = page[page.index(begin) + len(begin):page.index(end)]
    assert written == generated, "run: bash scripts/plots.sh (or scripts/model_table.py)"


def test_readme_python_example_runs():
    readme = (SOURCE_DIR / "README.md").read_text(encoding="utf-8")
    section = readme[readme.index("## From Python"):]
    code = section[section.index("```python\n") + len("```python\n"):section.index("\n```\n")]
    run = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
