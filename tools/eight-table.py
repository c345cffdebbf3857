#!/usr/bin/env python3
"""Writes src/core/eight/table_rows.inc, the compiled 8-digit reference table, from
tests/data/eight-digit-table.tsv. Every row is kept as transcribed, but for the quoting a
spreadsheet put around a text holding quotes, which is undone (`unquoted`); a digit column that
is neither empty, a digit, a range nor a list of those stops the script instead of being
guessed."""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SOURCE = ROOT / "tests/data/eight-digit-table.tsv"
TARGET = ROOT / "src/core/eight/table_rows.inc"
SECTIONS = {"инвентарный": "Section::Railway", "собственный": "Section::Private"}
PART = re.compile(r"^([0-9])(?:-([0-9]))?$")


def mask(text, line):
    # An empty column is a place the book leaves blank: no digit is admitted there.
    if text == "":
        return 0
    bits = 0
    for part in text.split(","):
        m = PART.match(part.strip())
        if not m or (m.group(2) and int(m.group(2)) < int(m.group(1))):
            sys.exit(f"{SOURCE.name}:{line}: digit column {text!r} is not a digit, range or list")
        low = int(m.group(1))
        high = int(m.group(2) or low)
        for d in range(low, high + 1):
            bits |= 1 << d
    return bits


def unquoted(text):
    # A spreadsheet writes a text holding quotes inside quotes, each of its own doubled:
    # "постройки ""Азовмаш""" is постройки "Азовмаш". The transcription cut one such text short
    # of its closing quote, which is put back.
    if len(text) < 2 or not text.startswith('"') or not text.endswith('"'):
        return text
    inner = text[1:-1].replace('""', '"')
    if inner.count('"') % 2 == 1:
        inner += '"'
    return inner


def literal(text):
    return 'u"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    lines = SOURCE.read_text(encoding="utf-8").splitlines()
    out = ["// Written by tools/eight-table.py from tests/data/eight-digit-table.tsv; do not edit.",
           "// One row of the 2005 reference book per line, in its order."]
    for number, line in enumerate(lines[1:], start=2):
        f = line.split("\t")
        if len(f) != 16:
            sys.exit(f"{SOURCE.name}:{number}: {len(f)} columns instead of 16")
        places = [mask(f[c], number) for c in (1, 3, 5, 7, 8, 9, 10)]
        length = f[12] or "0"
        if not length.isdigit() or not f[14].isdigit():
            sys.exit(f"{SOURCE.name}:{number}: length or page is not a number")
        out.append("{" + ", ".join([
            SECTIONS[f[0]],
            "{" + ", ".join(f"0x{p:03x}" for p in places) + "}",
            literal(unquoted(f[2])), literal(unquoted(f[4])), literal(unquoted(f[6])),
            literal(f[11]),
            str(int(length)), literal(f[13]), f[14]]) + "},")
    TARGET.write_text("\n".join(out) + "\n", encoding="utf-8")


main()
