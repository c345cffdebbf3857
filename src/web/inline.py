#!/usr/bin/env python3
"""Makes the page one file: the style, the core's script, its WebAssembly as base64 and the page's
script written into the HTML in place of their markers."""

import base64
import sys
from pathlib import Path


def main() -> int:
    if len(sys.argv) != 7:
        print("usage: inline.py PAGE.html STYLE.css CORE.js CORE.wasm PAGE.js OUT.html", file=sys.stderr)
        return 2
    page, style, core, wasm, script, out = (Path(arg) for arg in sys.argv[1:])
    html = page.read_text(encoding="utf-8")
    parts = {
        "/*@STYLE@*/": (style.read_text(encoding="utf-8"), "</style"),
        "/*@CORE@*/": (core.read_text(encoding="utf-8"), "</script"),
        "/*@WASM@*/": (base64.b64encode(wasm.read_bytes()).decode("ascii"), "</script"),
        "/*@PAGE@*/": (script.read_text(encoding="utf-8"), "</script"),
    }
    for marker, (text, closing) in parts.items():
        if html.count(marker) != 1:
            print(f"inline.py: {page} must hold {marker} once", file=sys.stderr)
            return 1
        # The text would end its element early; none of ours holds it, and none may.
        if closing in text.lower():
            print(f"inline.py: {closing}> inside the text for {marker}", file=sys.stderr)
            return 1
        html = html.replace(marker, text)
    # Written beside the target and renamed, so that a failed build leaves no half page behind.
    partial = out.with_name(out.name + ".part")
    partial.write_text(html, encoding="utf-8")
    partial.replace(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
