"""The DXF pages as another program reads them: ezdxf opens every variant, its own check finds
nothing to fix, and every figure is the one the SVG page of the same sheet draws, each arc's
centre (from its bulge) within a micrometre of the SVG arc's. The SVG's arcs are the outline's
own, given by their ends and radius, so the centres are compared with the outline's without the
program's help."""

import argparse
import math
import re
import subprocess
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

import ezdxf

SVG = "{http://www.w3.org/2000/svg}"
# The SVG writes outlines to 4 decimals and boxes to 3, the DXF everything to 6: ends agree
# within the rounding of both.
END_TOLERANCE = 1e-3
CENTRE_TOLERANCE = 1e-3
QUARTER_BULGE = math.tan(math.pi / 8)

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


# A segment is (start, end, centre) in page coordinates (mm, y down); centre is None for a line.
def svg_segments(d):
    tokens = re.findall(r"[MLHVAZ]|-?[0-9.]+", d)
    at, start, segments, i = None, None, [], 0

    def number():
        nonlocal i
        i += 1
        return float(tokens[i - 1])

    while i < len(tokens):
        command = tokens[i]
        i += 1
        if command == "M":
            at = start = (number(), number())
            continue
        if command == "Z":
            end, centre = start, None
        elif command == "L":
            end, centre = (number(), number()), None
        elif command == "H":
            end, centre = (number(), at[1]), None
        elif command == "V":
            end, centre = (at[0], number()), None
        elif command == "A":
            radius, _, _, large, sweep = number(), number(), number(), number(), number()
            end = (number(), number())
            check(large == 0, f"an SVG arc of more than half a turn in {d[:60]}")
            dx, dy = end[0] - at[0], end[1] - at[1]
            chord = math.hypot(dx, dy)
            h = math.sqrt(max(radius * radius - chord * chord / 4, 0))
            side = 1 if sweep == 1 else -1
            mid = ((at[0] + end[0]) / 2, (at[1] + end[1]) / 2)
            centre = (mid[0] - side * h * dy / chord, mid[1] + side * h * dx / chord)
        else:
            raise ValueError(command)
        if math.dist(at, end) > 1e-9:
            segments.append((at, end, centre))
        at = end
    return segments


def dxf_segments(polyline, height):
    points = list(polyline.get_points("xyb"))
    segments = []
    for k, (x, y, bulge) in enumerate(points):
        nx, ny, _ = points[(k + 1) % len(points)]
        start, end = (x, height - y), (nx, height - ny)
        centre = None
        if bulge:
            check(abs(bulge) <= QUARTER_BULGE + 1e-9, f"a bulge of {bulge}, over a quarter turn")
            theta = 4 * math.atan(bulge)
            dx, dy = nx - x, ny - y
            chord = math.hypot(dx, dy)
            h = chord / 2 / math.tan(theta / 2)
            cx, cy = (x + nx) / 2 - h * dy / chord, (y + ny) / 2 + h * dx / chord
            centre = (cx, height - cy)
        if math.dist(start, end) > 1e-9:
            segments.append((start, end, centre))
    return segments


def compare(name, dxf, svg):
    """Every segment of one side is one of the other's, ends and centres alike."""
    check(len(dxf) == len(svg), f"{name}: {len(dxf)} DXF segments, {len(svg)} SVG segments")
    # Looked up by the millimetre square of their start, and the squares around it.
    by_start = {}
    for segment in svg:
        square = (math.floor(segment[0][0]), math.floor(segment[0][1]))
        by_start.setdefault(square, []).append(segment)
    worst = 0.0
    for start, end, centre in dxf:
        x, y = math.floor(start[0]), math.floor(start[1])
        found = [
            s
            for dx in (-1, 0, 1)
            for dy in (-1, 0, 1)
            for s in by_start.get((x + dx, y + dy), [])
            if math.dist(s[0], start) <= END_TOLERANCE and math.dist(s[1], end) <= END_TOLERANCE
        ]
        if not check(found, f"{name}: no SVG segment from {start} to {end}"):
            continue
        other = found[0][2]
        if not check((centre is None) == (other is None), f"{name}: arc against line at {start}"):
            continue
        if centre is not None:
            worst = max(worst, math.dist(centre, other))
    check(worst <= CENTRE_TOLERANCE, f"{name}: an arc's centre {worst} mm from the SVG's")
    return worst


def svg_paths(path):
    root = ET.parse(path).getroot()
    height = float(root.get("viewBox").split()[3])
    decals, cuts, marks = [], [], []
    for element in root.iter(SVG + "path"):
        if element.get("fill-rule") == "evenodd":
            decals += svg_segments(element.get("d"))
        elif element.get("stroke"):
            cuts += svg_segments(element.get("d"))
    for group in root.iter(SVG + "g"):
        if group.get("id") == "registration":
            for element in group.iter(SVG + "path"):
                marks += svg_segments(element.get("d"))
    return height, decals, cuts, marks


def read_dxf(path):
    check(path.read_bytes().startswith(b"999\nMade with VAGONUM\n"), f"{path.name}: no marker")
    doc = ezdxf.readfile(path)
    found = doc.audit()
    check(
        not found.errors and not found.fixes,
        f"{path.name}: ezdxf finds {[e.message for e in found.errors + found.fixes]}",
    )
    check(doc.dxfversion >= "AC1015", f"{path.name}: version {doc.dxfversion}")
    check(doc.header.get("$INSUNITS") == 4, f"{path.name}: not in millimetres")
    # The layers the file itself defines: a reader makes up the ones it lacks.
    lines = path.read_text().split("\n")
    pairs = list(zip(lines[0::2], lines[1::2]))
    defined = {
        pairs[k + n][1]
        for k, (code, value) in enumerate(pairs)
        if code.strip() == "0" and value == "LAYER"
        for n in range(1, 12)
        if k + n < len(pairs) and pairs[k + n][0].strip() == "2"
    }
    layers = {}
    for entity in doc.modelspace():
        check(entity.dxf.layer in defined, f"{path.name}: layer {entity.dxf.layer} undefined")
        check(entity.dxftype() == "LWPOLYLINE", f"{path.name}: a {entity.dxftype()}")
        check(entity.closed, f"{path.name}: an open polyline")
        layers.setdefault(entity.dxf.layer, []).append(entity)
    return layers


def check_pair(folder, name, counts):
    """The mask and, when there is one, the cut file of `name`, against its SVG pages."""
    height, decals, _, _ = svg_paths(folder / f"{name}.svg")
    mask = read_dxf(folder / f"{name}.dxf")

    def segments(layers, layer):
        return [s for p in layers.get(layer, []) for s in dxf_segments(p, height)]

    check(set(mask) <= {"Digits", "CutContour", "Registration"}, f"{name}: layers {set(mask)}")
    check(bool(decals), f"{name}: no decals in the SVG")
    compare(f"{name} digits", segments(mask, "Digits"), decals)
    if not (folder / f"{name}-cut.svg").exists():
        check("CutContour" not in mask, f"{name}: cut lines without a cut file")
        return
    _, _, cut_svg, marks_svg = svg_paths(folder / f"{name}-cut.svg")
    cut = read_dxf(folder / f"{name}-cut.dxf")
    check(set(cut) <= {"CutContour", "Registration"}, f"{name}: cut file layers {set(cut)}")
    compare(f"{name} cut lines", segments(mask, "CutContour"), cut_svg)
    compare(f"{name} cut file", segments(cut, "CutContour"), cut_svg)
    compare(f"{name} marks", segments(cut, "Registration"), marks_svg)
    counts[name] = (len(cut.get("CutContour", [])), len(cut.get("Registration", [])))


def knock_out_boxes(path):
    """The boxes of a knock-out page's decals: the first figure of each decal's path."""
    root = ET.parse(path).getroot()
    boxes = []
    for element in root.iter(SVG + "path"):
        if element.get("fill-rule") == "evenodd":
            m = re.match(r"M(-?[0-9.]+) (-?[0-9.]+)H(-?[0-9.]+)V(-?[0-9.]+)H", element.get("d"))
            boxes.append(tuple(float(v) for v in m.groups()))
    return boxes


def check_cut_distance(folder, name, distance):
    """Each cut line runs `distance` outside its decal's box, its corners rounded by as much."""
    height = float(ET.parse(folder / f"{name}.svg").getroot().get("viewBox").split()[3])
    boxes = knock_out_boxes(folder / f"{name}.svg")
    lines = read_dxf(folder / f"{name}-cut.dxf").get("CutContour", [])
    check(len(lines) == len(boxes), f"{name}: {len(lines)} cut lines for {len(boxes)} decals")
    for line, (left, top, right, bottom) in zip(lines, boxes):
        segments = dxf_segments(line, height)
        xs = [p[0] for s in segments for p in s[:2]]
        ys = [p[1] for s in segments for p in s[:2]]
        want = (left - distance, top - distance, right + distance, bottom + distance)
        got = (min(xs), min(ys), max(xs), max(ys))
        check(
            all(abs(a - b) <= 0.01 for a, b in zip(got, want)), f"{name}: cut {got}, not {want}"
        )
        corners = [s for s in segments if s[2] is not None]
        check(len(corners) == 4, f"{name}: {len(corners)} rounded corners")
        for start, end, centre in corners:
            radius = (math.dist(start, centre), math.dist(end, centre))
            check(
                all(abs(r - distance) <= 0.001 for r in radius),
                f"{name}: a corner of radius {radius}",
            )


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--pages", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    work = Path(args.work)
    for sub in ("pages", "cli"):
        (work / sub).mkdir(parents=True, exist_ok=True)
        for old in (work / sub).iterdir():
            old.unlink()

    # Sheets whose cut lines and marks are there whatever the layout places.
    subprocess.run([args.pages, str(work / "pages")], check=True)
    counts = {}
    for name in ("plain", "invert", "mirror", "eight", "cut", "marks"):
        check_pair(work / "pages", name, counts)
        check(
            (work / "pages" / f"{name}-cut.svg").exists(), f"{name}: the writer wrote no cut file"
        )
    check(counts["cut"][0] == 3, f"cut lines: {counts['cut']}")
    check_cut_distance(work / "pages", "cut", 1.5)
    check(counts["marks"] == (2, 3), f"marks: {counts['marks']}")

    # The command line's files of the same kinds.
    numbers = ["2201234", "6041235", "55650139"]
    variants = {
        "plain": [],
        "invert": ["--invert"],
        "mirror": ["--mirror"],
        "eight": [],
        "cut": ["--cut", "1", "--invert", "--mirror"],
        "marks": ["--cut", "0.5", "--marks", "silhouette"],
    }
    for name, options in variants.items():
        given = ["55650139", "60010238"] if name == "eight" else numbers
        common = [args.cli, "export", *given, "--height", "4", "--paper", "A5", *options]
        for target in (f"{name}.dxf", f"{name}.svg"):
            run = subprocess.run(
                [*common, "-o", str(work / "cli" / target)], capture_output=True, text=True
            )
            check(run.returncode == 0 and run.stderr == "", f"{name}: {run.stderr}")
        check_pair(work / "cli", name, counts)
    if counts.get("cut", (0, 0))[0] > 0:
        # Once the layout places cut lines, the command line's are checked as well.
        check_cut_distance(work / "cli", "cut", 1)

    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
