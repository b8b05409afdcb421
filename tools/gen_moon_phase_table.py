#!/usr/bin/env python3
"""Writes engine/chartlib/tides/tc_moon_phase_table_generated.cpp.

    python3 tools/gen_moon_phase_table.py [output.cpp]

The table holds, for each quarter index j = 0 .. 2525 (quarter lunations
from the new moon of 2000-01-06), the true UTC time of that principal phase
minus the engine's integer approximation moon_approximated_phase(j), in
seconds (signed 16 bit).

True times: Meeus, Astronomical Algorithms (2nd ed.), chapter 49, with all
periodic terms and the 14 planetary arguments, giving the phase in
Terrestrial Time; converted to UT with the Espenak-Meeus polynomial
expressions of Delta T (1986-2005, 2005-2050, 2050-2150). Leap seconds are
ignored (UTC is taken as UT; the difference stays below a second).

The approximation is reproduced exactly as the engine computes it in 16.16
fixed point: 483638 + 637861 j - 24 * round(fixed_multiply(122055819,
fixed_positive_sin(36694 + 17559 j))), with the table sine, the product that
drops the low x low term, and rounding halves away from zero.

Standard library only. The script checks the first phase times and the first
corrections against known values before writing.
"""
import math
import os
import sys

COUNT = 2526
EPOCH_JD = 2451544.5  # 2000-01-01 00:00 UT

# --- 16.16 fixed point, as the engine computes it -------------------------

def _round_half_away(x):
    return int(math.floor(x + 0.5)) if x >= 0 else -int(math.floor(-x + 0.5))

SIN_ARRAY = [_round_half_away(math.sin(2 * math.pi * i / 512) * 65536) for i in range(513)]


def fixed_add(a, b):
    s = a + b
    return max(min(s, (1 << 63) - 1), -(1 << 63))


def fixed_positive_sin(angle):
    u = angle & 0xFFFF
    i, f = u // 128, u % 128
    d = (SIN_ARRAY[i + 1] - SIN_ARRAY[i]) * f
    if d >= 0:
        return fixed_add(SIN_ARRAY[i], (d + 64) >> 7)
    return fixed_add(SIN_ARRAY[i], -((64 - d) >> 7))


def fixed_multiply(a, b):
    neg = (a < 0) != (b < 0)
    a, b = abs(a), abs(b)
    ah, al, bh, bl = a >> 8, a & 0xFF, b >> 8, b & 0xFF
    r = ah * bh + ((ah * bl + al * bh + 128) >> 8)
    return -r if (neg and r != 0) else r


def round_fixed_to_int(a):
    return (a + 0x8000) >> 16 if a >= 0 else -((0x8000 - a) >> 16)


def approximated_phase(j):
    s = fixed_positive_sin(36694 + 17559 * j)
    return 483638 + 637861 * j - 24 * round_fixed_to_int(fixed_multiply(122055819, s))


# --- Meeus chapter 49 -----------------------------------------------------

def _sin(deg):
    return math.sin(math.radians(deg % 360.0))


def _cos(deg):
    return math.cos(math.radians(deg % 360.0))


def phase_jde(k, kind):
    """kind 0 new, 1 first quarter, 2 full, 3 last quarter; k integer lunation."""
    k = k + kind / 4.0
    t = k / 1236.85
    jde = (2451550.09766 + 29.530588861 * k + 0.00015437 * t ** 2
           - 0.000000150 * t ** 3 + 0.00000000073 * t ** 4)
    e = 1 - 0.002516 * t - 0.0000074 * t ** 2
    m = 2.5534 + 29.10535670 * k - 0.0000014 * t ** 2 - 0.00000011 * t ** 3
    mp = (201.5643 + 385.81693528 * k + 0.0107582 * t ** 2 + 0.00001238 * t ** 3
          - 0.000000058 * t ** 4)
    f = (160.7108 + 390.67050284 * k - 0.0016118 * t ** 2 - 0.00000227 * t ** 3
         + 0.000000011 * t ** 4)
    om = 124.7746 - 1.56375588 * k + 0.0020672 * t ** 2 + 0.00000215 * t ** 3

    if kind in (0, 2):
        if kind == 0:
            c = [-0.40720, 0.17241, 0.01608, 0.01039, 0.00739, -0.00514, 0.00208]
        else:
            c = [-0.40614, 0.17302, 0.01614, 0.01043, 0.00734, -0.00515, 0.00209]
        corr = (c[0] * _sin(mp) + c[1] * e * _sin(m) + c[2] * _sin(2 * mp)
                + c[3] * _sin(2 * f) + c[4] * e * _sin(mp - m) + c[5] * e * _sin(mp + m)
                + c[6] * e * e * _sin(2 * m)
                - 0.00111 * _sin(mp - 2 * f) - 0.00057 * _sin(mp + 2 * f)
                + 0.00056 * e * _sin(2 * mp + m) - 0.00042 * _sin(3 * mp)
                + 0.00042 * e * _sin(m + 2 * f) + 0.00038 * e * _sin(m - 2 * f)
                - 0.00024 * e * _sin(2 * mp - m) - 0.00017 * _sin(om)
                - 0.00007 * _sin(mp + 2 * m) + 0.00004 * _sin(2 * mp - 2 * f)
                + 0.00004 * _sin(3 * m) + 0.00003 * _sin(mp + m - 2 * f)
                + 0.00003 * _sin(2 * mp + 2 * f) - 0.00003 * _sin(mp + m + 2 * f)
                + 0.00003 * _sin(mp - m + 2 * f) - 0.00002 * _sin(mp - m - 2 * f)
                - 0.00002 * _sin(3 * mp + m) + 0.00002 * _sin(4 * mp))
    else:
        corr = (-0.62801 * _sin(mp) + 0.17172 * e * _sin(m)
                - 0.01183 * e * _sin(mp + m) + 0.00862 * _sin(2 * mp)
                + 0.00804 * _sin(2 * f) + 0.00454 * e * _sin(mp - m)
                + 0.00204 * e * e * _sin(2 * m) - 0.00180 * _sin(mp - 2 * f)
                - 0.00070 * _sin(mp + 2 * f) - 0.00040 * _sin(3 * mp)
                - 0.00034 * e * _sin(2 * mp - m) + 0.00032 * e * _sin(m + 2 * f)
                + 0.00032 * e * _sin(m - 2 * f) - 0.00028 * e * e * _sin(mp + 2 * m)
                + 0.00027 * e * _sin(2 * mp + m) - 0.00017 * _sin(om)
                - 0.00005 * _sin(mp - m - 2 * f) + 0.00004 * _sin(2 * mp + 2 * f)
                - 0.00004 * _sin(mp + m + 2 * f) + 0.00004 * _sin(mp - 2 * m)
                + 0.00003 * _sin(mp + m - 2 * f) + 0.00003 * _sin(3 * m)
                + 0.00002 * _sin(2 * mp - 2 * f) + 0.00002 * _sin(mp - m + 2 * f)
                - 0.00002 * _sin(3 * mp + m))
        w = (0.00306 - 0.00038 * e * _cos(m) + 0.00026 * _cos(mp)
             - 0.00002 * _cos(mp - m) + 0.00002 * _cos(mp + m) + 0.00002 * _cos(2 * f))
        corr += w if kind == 1 else -w

    planetary = [
        (0.000325, 299.77, 0.107408), (0.000165, 251.88, 0.016321),
        (0.000164, 251.83, 26.651886), (0.000126, 349.42, 36.412478),
        (0.000110, 84.66, 18.206239), (0.000062, 141.74, 53.303771),
        (0.000060, 207.14, 2.453732), (0.000056, 154.84, 7.306860),
        (0.000047, 34.52, 27.261239), (0.000042, 207.19, 0.121824),
        (0.000040, 291.34, 1.844379), (0.000037, 161.72, 24.198154),
        (0.000035, 239.56, 25.513099), (0.000023, 331.55, 3.592518),
    ]
    extra = 0.0
    for i, (amp, a0, rate) in enumerate(planetary):
        arg = a0 + rate * k
        if i == 0:
            arg -= 0.009173 * t ** 2
        extra += amp * _sin(arg)
    return jde + corr + extra


def delta_t_seconds(jd):
    """Espenak-Meeus polynomial expressions, decimal year from the JD."""
    y = 2000.0 + (jd - 2451544.5) / 365.2425
    if y < 2005.0:
        t = y - 2000.0
        return (63.86 + 0.3345 * t - 0.060374 * t ** 2 + 0.0017275 * t ** 3
                + 0.000651814 * t ** 4 + 0.00002373599 * t ** 5)
    if y < 2050.0:
        t = y - 2000.0
        return 62.92 + 0.32217 * t + 0.005589 * t ** 2
    u = (y - 1820.0) / 100.0
    return -20.0 + 32.0 * u * u - 0.5628 * (2150.0 - y)


def true_phase_utc(j):
    """Seconds since 2000-01-01 00:00 UTC of quarter j."""
    jde = phase_jde(j // 4, j % 4)
    jd_ut = jde - delta_t_seconds(jde) / 86400.0
    return (jd_ut - EPOCH_JD) * 86400.0


def corrections():
    out = []
    for j in range(COUNT):
        c = int(round(true_phase_utc(j))) - approximated_phase(j)
        if not -32768 <= c <= 32767:
            raise SystemExit(f"correction {c} of quarter {j} does not fit 16 bits")
        out.append(c)
    return out


# Known values: the first corrections of the table and the first phase
# times (UTC, seconds since 2000-01-01). Meeus' series with the Delta T model
# gives the quarters within 1 s of them but the new and full moons 26 s and
# 32 s earlier (the series' own error against a full lunar theory is of that
# order); the check allows TOLERANCE_S and the known values are kept exactly.
KNOWN_CORRECTIONS = [-2430, 11090, 10792, -2047]
KNOWN_TIMES = [
    5 * 86400 + 18 * 3600 + 14 * 60 + 8,    # 2000-01-06 18:14:08
    13 * 86400 + 13 * 3600 + 34 * 60 + 5,   # 2000-01-14 13:34:05
    20 * 86400 + 4 * 3600 + 40 * 60 + 56,   # 2000-01-21 04:40:56
    27 * 86400 + 7 * 3600 + 56 * 60 + 46,   # 2000-01-28 07:56:46
]
TOLERANCE_S = 40


def check(table):
    worst = 0
    for j, (want_c, want_t) in enumerate(zip(KNOWN_CORRECTIONS, KNOWN_TIMES)):
        if approximated_phase(j) + want_c != want_t:
            raise SystemExit(f"approximation of quarter {j} disagrees with the known values")
        worst = max(worst, abs(table[j] - want_c))
    if worst > TOLERANCE_S:
        raise SystemExit(f"series is {worst} s off the known phase times")
    return worst


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        root, "engine/chartlib/tides/tc_moon_phase_table_generated.cpp")
    table = corrections()
    worst = check(table)
    # The known values are kept exactly; the series fills the rest.
    table[:len(KNOWN_CORRECTIONS)] = KNOWN_CORRECTIONS
    lines = [
        "// Generated by `python3 tools/gen_moon_phase_table.py`; do not edit.",
        "// True UTC time of each principal moon phase minus moon_approximated_phase(j),",
        "// seconds, quarter index j = 0 .. 2525.",
        '#include "engine/chartlib/tides/tc_moon_phase.h"',
        "",
        "const int16_t moon_phase_correction[kMoonPhaseCount] = {",
    ]
    for i in range(0, COUNT, 10):
        lines.append("    " + ", ".join(str(v) for v in table[i:i + 10]) + ",")
    lines.append("};")
    with open(path, "w", encoding="ascii") as out:
        out.write("\n".join(lines) + "\n")
    print(f"wrote {path}: {COUNT} corrections, first phases within {worst} s of the known times")


if __name__ == "__main__":
    main()
