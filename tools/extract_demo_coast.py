#!/usr/bin/python3
"""Extracts the geometry of the demo chart set from the GSHHG shorelines.

Two parts, each written to its own file and read by tools/write_demo_charts at
build time (the build never runs this script and never needs GMT):
  demo   the San Francisco Bay entrance, 122.55 W to 122.17 W, 37.70 N to
         37.95 N: tools/data/demo_coast.txt
  world  the world overview around it, 80 S to 80 N: the land and coastline of
         GSHHG's low resolution (tools/data/world_low.txt) and of its crude
         resolution (tools/data/world_crude.txt), small islands left out and
         the shores simplified, so that zooming out of the demo area shows the
         coasts of the world. No depths: the sea is one colour there.

    tools/extract_demo_coast.py [demo|world]     (both without an argument)

What is real and what is generated:
  - land areas and the coastline are GSHHG's full-resolution shoreline
    (level 1), as `gmt coast -Df -W -M` dumps it, the land areas closed along
    the area's edge;
  - depths are GENERATED: GSHHG has none. The depth of a water point is
    10 m per km of distance to the nearest GSHHG shore (`gmt grdmath ...
    LDISTG`), at most 50 m. Depth areas are the bands 0-2, 2-5, 5-10, 10-20
    and 20-50 m of that rule, depth contours its 2, 5, 10 and 20 m lines
    (`gmt grdcontour -D`), spot soundings its values on a regular grid over
    water. None of it is fit for navigation.

Tools (Debian 12): gmt 6.4.0 with gmt-gshhg-full 2.3.7 (GSHHG 2.3.7; the
world part needs only gmt-gshhg-low, which holds the crude, low and
intermediate resolutions), python3-shapely 1.8.5 for the polygon work. Install
them for this script only; they are not build dependencies:

    apt-get install gmt gmt-gshhg-full gmt-gshhg-low python3-shapely
    tools/extract_demo_coast.py

The distance grid of the demo part takes a few minutes; the world part a few
seconds. The output is committed; rerun only to
change the area or the rules, and check the chart by eye afterwards.

Commands run (R the area, P the area padded by one grid cell):
    gmt coast -R<R> -Df -W -M
    gmt select -Df -Ns/k                      (which closed faces are land)
    gmt grdmath -R<P> -I0.002 -Df LDISTG = dist.nc
    gmt grdlandmask -R<P> -I0.002 -Df -N0/1/0/1/0 -Gland.nc
    gmt grdmath ... IFELSE = depth.nc         (the rule above; land and pad -1)
    gmt grdcontour depth.nc -C<levels> -D<file>
    gmt grdtrack -Gdepth.nc                   (depth of faces and soundings)
World part, per resolution D (c crude, l low) with its least island area A:
    gmt coast -R-180/180/-80/80 -DD -W1 -M -AA   (level 1: the sea's shores)
    gmt select -DD -AA -Ns/k                    (which closed faces are land)
"""

import os
import subprocess
import sys
import tempfile

from shapely.geometry import LineString, MultiPolygon, Point, Polygon, box
from shapely.geometry.polygon import orient
from shapely.ops import polygonize, unary_union

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
OUTPUT = os.path.join(ROOT, "tools", "data", "demo_coast.txt")
WORLD_OUTPUTS = {"l": os.path.join(ROOT, "tools", "data", "world_low.txt"),
                 "c": os.path.join(ROOT, "tools", "data", "world_crude.txt")}

# The east edge stops short of 122.15 W so that the area fits one T32 tile.
WEST, EAST, SOUTH, NORTH = -122.55, -122.17, 37.70, 37.95
CELL_DEG = 0.002
DEPTH_PER_KM_M = 10.0
MAX_DEPTH_M = 50.0
BANDS_M = [0.0, 2.0, 5.0, 10.0, 20.0, 50.0]
CONTOURS_M = [2.0, 5.0, 10.0, 20.0]
# Depth geometry is simplified to what the finest map needs (about 20 m).
DEPTH_SIMPLIFY_DEG = 0.0002
SOUNDING_STEP_LON_DEG = 0.012
SOUNDING_STEP_LAT_DEG = 0.009
# Soundings keep this far from land so that their labels stay off it.
SOUNDING_CLEARANCE_DEG = 0.0015

REGION = f"-R{WEST}/{EAST}/{SOUTH}/{NORTH}"
PADDED = f"-R{WEST - CELL_DEG}/{EAST + CELL_DEG}/{SOUTH - CELL_DEG}/{NORTH + CELL_DEG}"


def gmt(args, stdin=None, cwd=None):
    result = subprocess.run(["gmt"] + args, input=stdin, capture_output=True, text=True, cwd=cwd, check=True)
    return result.stdout


def segments(text):
    """Multi-segment text as a list of (header, [(x, y), ...])."""
    out = []
    for line in text.splitlines():
        if line.startswith(">"):
            out.append((line, []))
        elif line.strip() and not line.startswith("#"):
            x, y = line.split()[:2]
            out[-1][1].append((float(x), float(y)))
    return out


def points_text(points, digits=7):
    return "".join(f"{x:.{digits}f} {y:.{digits}f}\n" for x, y in points)


def kept_by_select(points, select_args, resolution="f"):
    """Indexes of the points that `gmt select` keeps."""
    if not points:
        return set()
    text = "".join(f"{x:.9f} {y:.9f} {i}\n" for i, (x, y) in enumerate(points))
    kept = gmt(["select", f"-D{resolution}"] + select_args, stdin=text)
    return {int(line.split()[2]) for line in kept.splitlines() if line.strip()}


def sample(grid, points):
    text = "".join(f"{x:.9f} {y:.9f}\n" for x, y in points)
    return [float(line.split()[2]) for line in gmt(["grdtrack", f"-G{grid}"], stdin=text).splitlines()]


def polygons_of(geometry):
    if geometry.is_empty:
        return []
    if isinstance(geometry, Polygon):
        return [geometry]
    if isinstance(geometry, MultiPolygon):
        return list(geometry.geoms)
    return [g for g in getattr(geometry, "geoms", []) if isinstance(g, Polygon) and not g.is_empty]


def faces_where(lines, area, keep):
    """The faces that the lines and the area's edge cut the area into, kept
    where keep(representative points) says so, as one geometry."""
    faces = list(polygonize(unary_union(lines + [area.exterior])))
    reps = [f.representative_point() for f in faces]
    flags = keep([(p.x, p.y) for p in reps])
    return unary_union([f for f, k in zip(faces, flags) if k])


def write_area(out, kind, low, high, geometry, digits=7):
    for polygon in polygons_of(geometry):
        polygon = orient(polygon, 1.0)  # outer ring anticlockwise, holes clockwise
        rings = [list(polygon.exterior.coords)] + [list(r.coords) for r in polygon.interiors]
        rings = [r for r in rings if len(r) >= 4]
        if not rings or len(polygon.exterior.coords) < 4:
            continue
        out.write(f"area {kind} {low:g} {high:g} {len(rings)}\n")
        for ring in rings:
            out.write(f"ring {len(ring)}\n")
            out.write(points_text(ring, digits))


def write_line(out, kind, value, points, digits=7):
    out.write(f"line {kind} {value:g} {len(points)}\n")
    out.write(points_text(points, digits))


# ---- the world overview

WORLD_WEST, WORLD_EAST, WORLD_SOUTH, WORLD_NORTH = -180.0, 180.0, -80.0, 80.0
# Per resolution: the least island (or lake shore) area kept in km2 and the
# simplification in degrees, about a pixel of the zoom levels the chart
# writer draws that resolution at (low about 4 km a pixel, crude about 16).
WORLD_RESOLUTIONS = {
    "l": {"name": "low", "min_area_km2": 1500, "simplify_deg": 0.08},
    "c": {"name": "crude", "min_area_km2": 5000, "simplify_deg": 0.2},
}
# Three decimals are 110 m at the equator: far below what these scales show.
WORLD_DIGITS = 3


def extract_world(resolution):
    params = WORLD_RESOLUTIONS[resolution]
    region = f"-R{WORLD_WEST:g}/{WORLD_EAST:g}/{WORLD_SOUTH:g}/{WORLD_NORTH:g}"
    area_arg = f"-A{params['min_area_km2']}"
    world = box(WORLD_WEST, WORLD_SOUTH, WORLD_EAST, WORLD_NORTH)
    shore = [pts for _, pts in segments(gmt(["coast", region, f"-D{resolution}", "-W1", "-M", area_arg]))
             if len(pts) >= 2]
    # Everything inside the sea's shores is land here: lakes are left out.
    def on_land(points):
        kept = kept_by_select(points, ["-Ns/k", area_arg], resolution)
        return [i in kept for i in range(len(points))]

    land = faces_where([LineString(pts) for pts in shore], world, on_land)
    land = land.simplify(params["simplify_deg"], preserve_topology=True).buffer(0)
    # The chart library takes no map wider than about 33,000 km, so the
    # overview draws each resolution as two maps, west and east of the prime
    # meridian: the land is cut there.
    halves = [land.intersection(box(WORLD_WEST, WORLD_SOUTH, 0.0, WORLD_NORTH)),
              land.intersection(box(0.0, WORLD_SOUTH, WORLD_EAST, WORLD_NORTH))]
    output = WORLD_OUTPUTS[resolution]
    with open(output, "w") as out:
        out.write(f"# World overview of the demo chart set: GSHHG's {params['name']} resolution.\n")
        out.write("# Written by tools/extract_demo_coast.py world (see there for the commands and versions).\n")
        out.write(f"# Land and coastline: GSHHG 2.3.7 {params['name']} resolution through GMT 6.4.0, islands below\n")
        out.write(f"# {params['min_area_km2']} km2 left out, simplified to {params['simplify_deg']:g} degrees. No depths. Not for navigation.\n")
        out.write("# Records and points as in demo_coast.txt; land areas only: the chart writer draws\n")
        out.write("# their edges as the coastline, leaving out the runs along the 80-degree frame and\n")
        out.write("# along the prime meridian, where the land is cut into a western and an eastern map.\n")
        out.write(f"extent {WORLD_WEST:g} {WORLD_SOUTH:g} {WORLD_EAST:g} {WORLD_NORTH:g}\n")
        for half in halves:
            write_area(out, "land", 0, 0, half, WORLD_DIGITS)
    print(f"wrote {output}: {os.path.getsize(output)} bytes")


def main():
    parts = sys.argv[1:] or ["demo", "world"]
    if any(p not in ("demo", "world") for p in parts):
        print("usage: extract_demo_coast.py [demo|world]", file=sys.stderr)
        return 2
    if "world" in parts:
        for resolution in WORLD_RESOLUTIONS:
            extract_world(resolution)
    if "demo" in parts:
        extract_demo()
    return 0


def extract_demo():
    area = box(WEST, SOUTH, EAST, NORTH)
    with tempfile.TemporaryDirectory() as work:
        # Coastline: the shoreline pieces inside the area.
        coast = [pts for _, pts in segments(gmt(["coast", REGION, "-Df", "-W", "-M"])) if len(pts) >= 2]
        coast_lines = [LineString(pts) for pts in coast]

        # Land: the faces of shoreline and area edge that lie on land.
        def on_land(points):
            kept = kept_by_select(points, ["-Ns/k"])
            return [i in kept for i in range(len(points))]

        land = faces_where(coast_lines, area, on_land)
        water = area.difference(land)

        # Generated depths: distance to the shore on a grid, land and the
        # padding ring at -1 so that every contour closes.
        gmt(["grdmath", PADDED, f"-I{CELL_DEG}", "-Df", "LDISTG", "=", "dist.nc"], cwd=work)
        gmt(["grdlandmask", PADDED, f"-I{CELL_DEG}", "-Df", "-N0/1/0/1/0", "-Gland.nc"], cwd=work)
        gmt(["grdmath", "dist.nc", str(DEPTH_PER_KM_M), "MUL", str(MAX_DEPTH_M), "MIN", "=", "wet.nc"], cwd=work)
        # grdmath's OR is no logical or: the 0/1 flags are joined with MAX.
        outside = ["X", str(WEST), "LT", "X", str(EAST), "GT", "MAX", "Y", str(SOUTH), "LT", "MAX",
                   "Y", str(NORTH), "GT", "MAX", "land.nc", "MAX"]
        gmt(["grdmath"] + outside + ["-1", "wet.nc", "IFELSE", "=", "depth.nc"], cwd=work)
        depth_grid = os.path.join(work, "depth.nc")

        levels = os.path.join(work, "levels.txt")
        with open(levels, "w") as f:
            f.writelines(f"{c:g} C\n" for c in CONTOURS_M)
        gmt(["grdcontour", "depth.nc", f"-C{levels}", "-Dcontours.txt"], cwd=work)
        with open(os.path.join(work, "contours.txt")) as f:
            contour_text = f.read()
        rings_by_level = {c: [] for c in CONTOURS_M}
        for header, pts in segments(contour_text):
            value = None
            for token in header.split():
                if token.startswith("-Z"):
                    value = float(token[2:])
            if value is None:
                value = float(header.split()[-1])
            # A contour round the padding closes; GMT may leave out the
            # repeated first point.
            if pts and pts[0] != pts[-1] and max(abs(pts[0][0] - pts[-1][0]), abs(pts[0][1] - pts[-1][1])) < 2 * CELL_DEG:
                pts.append(pts[0])
            if value in rings_by_level and len(pts) >= 4:
                rings_by_level[value].append(pts)

        # Depth at least c: the faces of its contour rings whose depth is c or more.
        padded_area = box(WEST - CELL_DEG, SOUTH - CELL_DEG, EAST + CELL_DEG, NORTH + CELL_DEG)
        at_least = {0.0: area}
        for c in CONTOURS_M:
            lines = [LineString(r) for r in rings_by_level[c]]
            deep = faces_where(lines, padded_area, lambda pts, c=c: [d >= c for d in sample(depth_grid, pts)])
            at_least[c] = deep.intersection(area).simplify(DEPTH_SIMPLIFY_DEG, preserve_topology=True)

        bands = []
        for low, high in zip(BANDS_M, BANDS_M[1:]):
            band = water.intersection(at_least[low])
            if high in at_least:
                band = band.difference(at_least[high])
            bands.append((low, high, band.buffer(0)))

        # Contour lines: the rings without their run along the padding.
        contour_lines = []
        for c in CONTOURS_M:
            for ring in rings_by_level[c]:
                line = LineString(ring).simplify(DEPTH_SIMPLIFY_DEG).intersection(area.buffer(-CELL_DEG / 4))
                parts = [line] if isinstance(line, LineString) else list(getattr(line, "geoms", []))
                for part in parts:
                    if isinstance(part, LineString) and len(part.coords) >= 2 and part.length > CELL_DEG:
                        contour_lines.append((c, list(part.coords)))

        # Soundings: a regular grid over water, clear of the land.
        clear_water = water.difference(land.buffer(SOUNDING_CLEARANCE_DEG))
        grid = []
        ny = int((NORTH - SOUTH) / SOUNDING_STEP_LAT_DEG)
        nx = int((EAST - WEST) / SOUNDING_STEP_LON_DEG)
        for j in range(ny):
            for i in range(nx):
                x = round(WEST + (i + 0.5) * SOUNDING_STEP_LON_DEG, 6)
                y = round(SOUTH + (j + 0.5) * SOUNDING_STEP_LAT_DEG, 6)
                if clear_water.contains(Point(x, y)):
                    grid.append((x, y))
        depths = sample(depth_grid, grid)

    with open(OUTPUT, "w") as out:
        out.write("# Geometry of the demo chart set: San Francisco Bay entrance.\n")
        out.write("# Written by tools/extract_demo_coast.py (see there for the commands and versions).\n")
        out.write("# Land and coastline: GSHHG 2.3.7 full resolution through GMT 6.4.0.\n")
        out.write(f"# Depths are GENERATED from the distance to the shore ({DEPTH_PER_KM_M:g} m per km,\n")
        out.write(f"# at most {MAX_DEPTH_M:g} m): not surveyed, not for navigation.\n")
        out.write("# Records: 'area <kind> <low> <high> <rings>' then per ring 'ring <n>' and n\n")
        out.write("# points; 'line <kind> <value> <n>' and n points; 'sounding <lon> <lat> <depth m>'.\n")
        out.write("# Points are 'lon lat' in degrees (WGS 84). Outer rings run anticlockwise, holes clockwise.\n")
        out.write(f"extent {WEST:g} {SOUTH:g} {EAST:g} {NORTH:g}\n")
        write_area(out, "land", 0, 0, land)
        for pts in coast:
            write_line(out, "coast", 0, pts)
        for low, high, band in bands:
            write_area(out, "depth", low, high, band)
        for c, pts in contour_lines:
            write_line(out, "contour", c, pts)
        for (x, y), d in zip(grid, depths):
            if d > 0:
                out.write(f"sounding {x:.6f} {y:.6f} {d:.1f}\n")
    print(f"wrote {OUTPUT}: {os.path.getsize(OUTPUT)} bytes")


if __name__ == "__main__":
    sys.exit(main())
