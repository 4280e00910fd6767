#!/usr/bin/python3
"""Renders the physics page (Markdown) as a page a browser shows: a title, a viewport for phones,
pictures and wide tables that fit the screen. Uses Debian's python3-markdown.

    physics_page_html.py PAGE.md PAGE.html
"""
import html
import re
import sys

import markdown

STYLE = """
  body { font: 17px/1.5 sans-serif; max-width: 48em; margin: 0 auto; padding: 0 1em 2em; }
  img { max-width: 100%; height: auto; }
  .wide { overflow-x: auto; }
  table { border-collapse: collapse; font-size: 0.9em; }
  th, td { border: 1px solid #ccc; padding: 0.2em 0.4em; text-align: left; }
  pre { overflow-x: auto; background: #f4f4f4; padding: 0.5em; }
  code { font-size: 0.9em; }
"""


def main(source, target):
    with open(source, encoding="utf-8") as f:
        text = f.read()
    title = re.search(r"^# (.+)$", text, re.MULTILINE)
    title = title.group(1).strip() if title else "papercrowd"
    body = markdown.markdown(text, extensions=["tables", "fenced_code", "sane_lists"])
    # A table wider than a phone scrolls by itself instead of widening the page.
    body = body.replace("<table>", '<div class="wide"><table>').replace("</table>", "</table></div>")
    page = (
        '<!doctype html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n'
        '<meta name="viewport" content="width=device-width, initial-scale=1">\n'
        '<link rel="icon" href="data:,">\n'
        f"<title>{html.escape(title)} - papercrowd</title>\n<style>{STYLE}</style>\n</head>\n"
        f'<body>\n<main>\n{body}\n</main>\n<p><a href="index.html">Back to the crowd</a></p>\n'
        "</body>\n</html>\n"
    )
    with open(target, "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.stderr.write("usage: physics_page_html.py PAGE.md PAGE.html\n")
        sys.exit(2)
    main(sys.argv[1], sys.argv[2])
