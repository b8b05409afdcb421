#!/usr/bin/env python3
"""Writes the table of WGS-84 geodesic distances that geo_distance_test.cpp
checks the precise semicircle distances against.

    apt-get install python3-geographiclib     # once; the tests never need it
    /usr/bin/python3 tools/gen_geodesic_fixture.py

The distances come from GeographicLib (Karney's geodesic algorithms, exact to
the nanometre), an implementation that owes nothing to ours. The output,
engine/storage/geo/tests/data/geodesic_distances.tsv, is committed; the build
and the tests only read it.

Each row: latitude and longitude of two points in radians, then the geodesic
distance between them in metres. The radians are single-precision values, as
the engine's positions hold them (printed with nine significant digits, which
read back as the same float), and the distance is the one between those
rounded positions, so the table asks for nothing that the input cannot carry.

The rows: from starting points at every latitude band (the equator, middle
latitudes, near and at a pole, north and south), legs in five directions and
at lengths from 1 m to 19,900 km, crowded around 111 km where the engine once
switched formulas; plus nearly antipodal pairs and two polar legs that cross
the pole.
"""

import math
import os
import struct
import sys

from geographiclib.geodesic import Geodesic

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "engine", "storage", "geo", "tests",
                   "data", "geodesic_distances.tsv")

STARTS = [(0.0, 0.0), (0.3, 10.0), (30.0, -60.0), (45.0, 170.0), (60.0, 5.0), (80.0, -20.0), (89.0, 0.0),
          (89.9, 100.0), (-33.0, 151.0), (-70.0, -170.0), (-89.5, 45.0)]
AZIMUTHS = [0.0, 45.0, 90.0, 135.0, 180.0]
LENGTHS_M = [1.0, 30.0, 1000.0, 18000.0, 19000.0, 50000.0, 93000.0, 100000.0, 110000.0, 111000.0, 111120.0,
             111500.0, 112000.0, 120000.0, 200000.0, 1e6, 5e6, 1e7, 1.5e7, 1.99e7]


def as_float(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def rounded_radians(lat_deg, lon_deg):
    lon_deg = (lon_deg + 180.0) % 360.0 - 180.0
    return as_float(math.radians(lat_deg)), as_float(math.radians(lon_deg))


def row(lat1_deg, lon1_deg, lat2_deg, lon2_deg):
    a = rounded_radians(lat1_deg, lon1_deg)
    b = rounded_radians(lat2_deg, lon2_deg)
    s12 = Geodesic.WGS84.Inverse(math.degrees(a[0]), math.degrees(a[1]), math.degrees(b[0]),
                                 math.degrees(b[1]))["s12"]
    return "%.9g\t%.9g\t%.9g\t%.9g\t%.4f" % (a[0], a[1], b[0], b[1], s12)


def rows():
    out = []
    for lat, lon in STARTS:
        for azimuth in AZIMUTHS:
            for length in LENGTHS_M:
                end = Geodesic.WGS84.Direct(lat, lon, azimuth, length)
                out.append(row(lat, lon, end["lat2"], end["lon2"]))
    # Nearly antipodal pairs, where the flattening correction is weakest.
    for lat, lon, dlat, dlon in [(0.0, 0.0, 0.0, 179.5), (10.0, 20.0, 0.3, 0.2), (3.5, -40.5, -0.01, 0.07),
                                 (-45.0, 60.0, 0.5, -0.5), (60.0, 0.0, 0.0, 0.0), (0.0, 0.0, 0.0, 0.0)]:
        out.append(row(lat, lon, -lat + dlat, lon + 180.0 + dlon))
    # Legs over a pole: flat-earth arithmetic goes far wrong on these.
    out.append(row(89.6, 0.0, 89.6, 180.0))
    out.append(row(-89.2, 30.0, -89.4, -120.0))
    # Long legs from near a pole end at the same place whatever their start
    # direction; each pair once.
    return list(dict.fromkeys(out))


def check(lines):
    # Known values: a degree of longitude on the equator and a quarter meridian.
    equator = Geodesic.WGS84.Inverse(0, 0, 0, 1)["s12"]
    meridian = Geodesic.WGS84.Inverse(0, 0, 90, 0)["s12"]
    assert abs(equator - 111319.4908) < 1e-3, equator
    assert abs(meridian - 10001965.7293) < 1e-3, meridian


def main():
    lines = rows()
    check(lines)
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    tmp = OUT + ".tmp"
    with open(tmp, "w", encoding="ascii") as f:
        f.write("# lat1_rad\tlon1_rad\tlat2_rad\tlon2_rad\tgeodesic_m (WGS-84, GeographicLib); "
                "written by tools/gen_geodesic_fixture.py\n")
        f.write("\n".join(lines) + "\n")
    os.replace(tmp, OUT)
    print("wrote %s (%d rows)" % (os.path.relpath(OUT), len(lines)), file=sys.stderr)


if __name__ == "__main__":
    main()
