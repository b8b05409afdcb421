#!/usr/bin/env python3
"""Writes the node-factor and node-angle tables and the constituent table of
the harmonic tide engine.

    python3 tools/gen_tide_node_tables.py [output]

The output defaults to engine/chartlib/tides/tc_node_tables_generated.cpp
beside this script's repository. Nothing is written unless every check value
below holds, so a failed run leaves the committed tables as they were.

What the tables hold
--------------------
Every table is sampled at t = k x 2^21 s (769 rows) or k x 2^19 s (3073 rows)
from 2000-01-01 00:00 UTC and stores round(value x 65536), halves away from
zero. Node factors are plain ratios; node angles are in turns.

    f73   Mm    (2/3 - sin^2 I) / C73
    f75   O1    sin I cos^2(I/2) / C75
    f76   J1    sin 2I / C76
    f77   OO1   sin I sin^2(I/2) / C77
    f78   M2    cos^4(I/2) / C78
    f79         sin^2 I / C79
    f149  M3    cos^6(I/2) / C149
    f206  M1    f75 x sqrt(2.310 + 1.435 cos 2P)  (the harmonic database's form)
    f215  L2    f78 x sqrt(1 - 12 tan^2(I/2) cos 2P + 36 tan^4(I/2))  (f78 / Ra)
    f227  K1    sqrt(sin^2 2I + 2 k1 sin 2I cos nu + k1^2) / (C76 + k1)
    f235  K2    sqrt(sin^4 I + 2 k2 sin^2 I cos 2nu + k2^2) / (C79 + k2)

    xi_table          xi, signed (-0.033 .. 0.033 turn)
    ni_table          nu, signed
    minus_ni_1_table  1 - nu'   (a positive turn just below or above 1: the
                                 K1 angle is -nu', kept positive by the whole turn)
    ni_2_table        2nu'', signed
    minus_ni_q_table  1 - nu - Qu, Qu = P - Q, tan Q = (5 cos I - 1) / (7 cos I + 1) tan P
                      (the M1 angle when its equilibrium argument carries +p,
                      as constituent row 23's V0 does)
    xi_ni_r_table     1 + 2xi - 2nu - R,
                      tan R = sin 2P / (cot^2(I/2) / 6 - cos 2P)   (the L2 angle)
    f_bet1_table      |1 + b e^(iN)|, b = 0.2266      (BET1: the main line and
    bet1_table        arg(1 + b e^(iN)), signed        its one satellite at the
                                                       node, N the node's longitude)

with tan nu' = sin 2I sin nu / (sin 2I cos nu + k1) and
tan 2nu'' = sin^2 I sin 2nu / (sin^2 I cos 2nu + k2), I, nu and xi from
Napier's analogies on the triangle of the ecliptic, the equator and the
moon's orbit, and P = p - xi.

Conventions, and why
--------------------
The check values fix the following choices; each alternative tried first
misses them by several units or more:

* Astronomy of the date, not Schureman's 1900 polynomials, with T in
  Julian centuries from J2000.0 (UTC is used as TT: the minute between them
  moves no row by a unit). N is the mean longitude of the moon's ascending
  node after Meeus; p, the mean longitude of the moon's perigee, is
  83.3530513 deg at J2000.0 (Meeus' L' - M') and advances at Schureman's
  4069.0340 deg per century with Meeus' -0.01032 deg T^2; the obliquity
  omega is the mean obliquity of the date, 23.439291 deg - 0.0130042 deg T;
  the inclination of the moon's orbit i is 5.145396 deg. With omega fixed
  at 23.452 deg the tables miss by up to 50 units. Meeus' own perigee rate (4069.0137 deg per century) leaves the
  maximum of the L2 angle, sampled in 2045, one unit short; any rate from
  4069.028 to 4069.045 meets every check value, and Schureman's lies inside
  that band. The check value nearest a rounding edge is 0.011 unit from it,
  far above what floating-point differences between machines can move.
* The denominators C73 ... C149 are the mean values the formulas are
  normalised by, computed from omega and i of the same date by their defining
  products (for example C78 = cos^4(omega/2) cos^4(i/2)) instead of the
  rounded four-digit numbers (0.9154 and so on); the rounded numbers miss the
  f tables by up to 410 units.
* The solar terms of K1 and K2 use k1 = S sin 2omega and k2 = S sin^2 omega,
  S = (sun mass / moon mass) x (moon distance / sun distance)^3, the ratio
  of the solar to the lunar tide-raising force; the usual constants (0.3347,
  0.0727 and the ones of f227 and f235 built on them) miss the K1 and K2
  tables by up to 143 units.
* BET1 (row 66) is not one of Schureman's formulas: its node factor and
  angle come from its single node satellite, whose amplitude ratio 0.2266 is
  the one the published harmonic constants are reduced with. O1's formula,
  used for it before, misses those constants by 0.044 in f and 2.2 deg in u.
  Compound rows take the products of their parts' factors and the sums of
  their angles and equilibrium arguments: OQ2 (row 58) is O1 + Q1, NO1
  (row 63) is N2 - O1, MLN2S2 (row 78) is M2 + L2 + N2 - 2 S2 and 3KM5
  (row 95) is K1 + K2 + M2 (f slot 38 and u slot 43 hold that product and
  sum; row 95 was M2 + 3 K1 before, which shares the speed but is half a
  turn and up to 0.08 in f away from the published constants). Row 78's
  speed is also 3MS2's, which no station of the database uses; MLN2S2 is
  the one a station (Anchorage) has. KNOWN_NODE_VALUES below,
  transcribed from Debian's xtide-data (harmonics-dwf-20191229-free.tcd, read
  with libtcd), checks these rows against the tables the predictions are
  published with.
* Signed angles are stored as they are; angles that carry a whole turn
  (minus_ni_1, minus_ni_q, xi_ni_r) are one turn plus the signed angle, so
  they stay positive.
* M1 follows the harmonic database's definition, f = f(O1) x sqrt(2.310 +
  1.435 cos 2P) instead of f(O1) / Qa (up to 0.04 apart). Its argument
  V + u = T - s + h - 90 + xi - nu + Q carries the perigee p inside Q, and
  the database tabulates u at 1 July and advances p with the speed from 1
  January: its M1 is p's half-year advance (20.16 deg) ahead of the
  instantaneous argument, and the stations' M1 phases are reduced with that
  table. Row 23's V0 carries the same 20.16 deg; with the instantaneous
  argument alone the published constants missed by up to 21 deg
  (KNOWN_NODE_VALUES).
"""
import datetime
import math
import os
import sys

COARSE_ROWS, COARSE_SHIFT = 769, 21
FINE_ROWS, FINE_SHIFT = 3073, 19
TURN = 2 * math.pi
FIXED_ONE = 65536

INCLINATION_DEG = 5.145396        # mean inclination of the moon's orbit
SUN_MOON_MASS_RATIO = 27068703.24
MOON_DISTANCE_KM = 384400.0
SUN_DISTANCE_KM = 149597870.7
SOLAR_FACTOR = SUN_MOON_MASS_RATIO * (MOON_DISTANCE_KM / SUN_DISTANCE_KM) ** 3
BET1_SATELLITE = 0.2266           # BET1's node satellite, over its main line

# Row 0, row 1, minimum and maximum of every table; the generated values
# must equal them exactly.
CHECKS = {
    "f73_table": (70395, 70235, 57113, 74124),
    "f75_table": (59495, 59762, 52788, 77525),
    "f76_table": (60547, 60797, 54169, 76371),
    "f77_table": (46970, 47671, 31799, 116923),
    "f78_table": (66959, 66913, 63127, 68014),
    "f79_table": (53293, 53810, 41304, 95982),
    "f149_table": (67682, 67613, 61955, 69287),
    "f227_table": (61833, 61997, 57776, 72933),
    "f235_table": (56045, 56370, 48994, 86321),
    "xi_table": (2005, 2025, -2183, 2183),
    "ni_table": (2163, 2186, -2373, 2373),
    "minus_ni_1_table": (64096, 64078, 63915, 67157),
    "ni_2_table": (2760, 2800, -3248, 3248),
    "f206_table": (63542, 63096, 50893, 149928),
    "f215_table": (78481, 78649, 38598, 87594),
    "minus_ni_q_table": (60542, 60606, 59554, 71577),
    "xi_ni_r_table": (64166, 64198, 61314, 69667),
    "f_bet1_table": (58284, 58593, 50686, 80386),
    "bet1_table": (2191, 2214, -2384, 2384),
}

# The constituents: period in 2^-shift s, shift, f slot, V0 (16.16 turns),
# u slot; the speed (deg/h) and the name only document the row and are
# checked against the period.
CONSTITUENTS = [
    (183149217, 12, 6, 24847, 13, "28.9841043", "M2"),
    (176947200, 12, 0, 0, 0, "30.0000000", "S2"),
    (88232029, 10, 11, 1816, 4, "15.0410686", "K1"),
    (95180421, 10, 3, 23032, 8, "13.9430356", "O1"),
    (31556925, 0, 0, 50968, 0, "0.0410686", "Sa"),
    (15778463, 0, 0, 36399, 0, "0.0821373", "Ssa"),
    (2380713, 0, 1, 23380, 0, "0.5443747", "Mm"),
    (5102886, 2, 6, 40689, 36, "1.0158957", "MSf"),
    (4721169, 2, 2, 11552, 1, "1.0980331", "Mf"),
    (88473600, 10, 0, 32768, 0, "15.0000000", "S1"),
    (99047510, 10, 3, 65188, 8, "13.3986609", "Q1"),
    (88716498, 10, 0, 63720, 0, "14.9589313", "P1"),
    (186654940, 12, 6, 1467, 13, "28.4397295", "N2"),
    (186178010, 12, 6, 7539, 13, "28.5125832", "NU2"),
    (176464057, 12, 12, 36399, 6, "30.0821373", "K2"),
    (179772755, 12, 10, 15459, 7, "29.5284789", "L2"),
    (190297490, 12, 6, 43623, 13, "27.8953548", "2N2"),
    (189801789, 12, 6, 49695, 13, "27.9682085", "MU2"),
    (177189753, 12, 0, 540, 0, "29.9589333", "T2"),
    (366298434, 14, 24, 49695, 19, "57.9682085", "M4"),
    (359989598, 14, 6, 24847, 13, "58.9841043", "MS4"),
    (482757677, 15, 24, 49695, 19, "87.9682085", "2MS6"),
    (85150224, 10, 4, 25196, 2, "15.5854434", "J1"),
    (91545287, 10, 9, 47643, 3, "14.4966939", "M1"),
    (244198956, 13, 8, 4503, 39, "43.4761564", "M3"),
    (488397912, 15, 29, 9006, 26, "86.9523128", "M6"),
    (732596868, 16, 33, 33854, 31, "115.9364170", "M8"),
    (82229112, 10, 5, 13368, 12, "16.1391017", "OO1"),
    (103242139, 10, 3, 41808, 8, "12.8542862", "2Q1"),
    (176705310, 12, 0, 32228, 0, "30.0410667", "R2"),
    (353894400, 14, 0, 0, 0, "60.0000000", "S4"),
    (471859200, 15, 0, 0, 0, "90.0000000", "S6"),
    (180217393, 12, 6, 9388, 13, "29.4556253", "LAM2"),
    (98511863, 10, 3, 5723, 8, "13.4715146", "RHO1"),
    (241153670, 13, 19, 26663, 14, "44.0251728", "MK3"),
    (247322138, 13, 26, 47879, 40, "42.9271398", "2MK3"),
    (369770923, 14, 24, 26315, 19, "57.4238337", "MN4"),
    (171151465, 12, 6, 40689, 36, "31.0158958", "2SM2"),
    (102660296, 10, 3, 47879, 8, "12.9271398", "SIG1"),
    (91087523, 10, 4, 50043, 2, "14.5695476", ""),
    (88960721, 10, 0, 64260, 0, "14.9178647", "PI1"),
    (87991784, 10, 0, 1276, 0, "15.0821354", "PSI1"),
    (87752822, 10, 0, 38215, 0, "15.1232060", "PHI1"),
    (85550126, 10, 4, 19124, 2, "15.5125897", "THE1"),
    (82649744, 10, 4, 42504, 2, "16.0569644", "SO1"),
    (241604428, 13, 3, 23032, 8, "43.9430357", "SO3"),
    (235714478, 13, 11, 1816, 4, "45.0410687", "SK3"),
    (359488998, 14, 20, 61247, 15, "59.0662416", "MK4"),
    (491474846, 15, 29, 51162, 26, "86.4079380", "2MN6"),
    (482307339, 15, 27, 20558, 23, "88.0503458", ""),
    (477246227, 15, 6, 24847, 13, "88.9841042", ""),
    (193569435, 12, 24, 26315, 19, "27.4238337", ""),
    (173327475, 12, 7, 59779, 10, "30.6265120", ""),
    (182631662, 12, 20, 61247, 15, "29.0662415", "MKS2"),
    (247322138, 13, 14, 47879, 18, "42.9271398", ""),
    (485763735, 15, 24, 26315, 19, "87.4238337", ""),
    (94623005, 10, 4, 26663, 2, "14.0251728", ""),
    (183669714, 12, 3, 21216, 8, "28.9019669", "OP2"),
    (194150937, 12, 13, 22684, 17, "27.3416965", "OQ2"),
    (476806108, 15, 20, 61247, 15, "89.0662416", "MSK6"),
    (173793572, 12, 24, 23380, 0, "30.5443748", "MSN2"),
    (353410597, 14, 12, 36399, 6, "60.0821373", "SK4"),
    (363342955, 14, 6, 1467, 13, "58.4397295", "SN4"),
    (91545287, 10, 14, 43972, 2, "14.4966939", "NO1"),
    (2748552, 0, 1, 17309, 0, "0.4715210", "MSm"),
    (1, 0, 0, 0, 0, "1296000.0000000", ""),
    (92066932, 10, 37, 7572, 42, "14.4145566", "BET1"),
    (79546011, 10, 5, 36748, 12, "16.6834764", ""),
    (1, 0, 0, 0, 0, "1296000.0000000", ""),
    (1, 0, 0, 0, 0, "1296000.0000000", ""),
    (1, 0, 0, 0, 0, "1296000.0000000", ""),
    (290835149, 14, 26, 51510, 22, "73.0092772", "2MK5"),
    (565921152, 15, 11, 1816, 4, "75.0410686", ""),
    (416373371, 15, 31, 10822, 28, "101.9933813", ""),
    (586077495, 16, 36, 58701, 34, "144.9205211", ""),
    (83074702, 10, 3, 38873, 9, "15.9748271", ""),
    (193569435, 12, 24, 26315, 19, "27.4238337", ""),
    (197489689, 12, 24, 2935, 19, "26.8794590", ""),
    (196955863, 12, 25, 41774, 27, "26.9523127", "MLN2S2"),
    (193056564, 12, 25, 65154, 27, "27.4966874", ""),
    (170699413, 12, 20, 11552, 37, "31.0980331", ""),
    (190923199, 12, 28, 42432, 41, "27.8039339", ""),
    (185643221, 12, 22, 11170, 24, "28.5947204", ""),
    (182117024, 12, 21, 32110, 16, "29.1483788", ""),
    (180721336, 12, 27, 5757, 5, "29.3734880", ""),
    (172863871, 12, 28, 30643, 11, "30.7086494", ""),
    (250498805, 13, 14, 24499, 18, "42.3827651", ""),
    (369302388, 14, 25, 65154, 27, "57.4966875", ""),
    (372832340, 14, 29, 9006, 26, "56.9523127", ""),
    (362890559, 14, 18, 40307, 21, "58.5125831", ""),
    (373309879, 14, 24, 2935, 19, "56.8794591", ""),
    (356697574, 14, 10, 15459, 7, "59.5284789", ""),
    (297528310, 14, 15, 49346, 25, "71.3668693", ""),
    (295275993, 14, 15, 7191, 25, "71.9112441", ""),
    (286843829, 14, 19, 26663, 14, "74.0251728", ""),
    (286525903, 14, 38, 63062, 43, "74.1073103", "3KM5"),
    (291162715, 14, 24, 47879, 19, "72.9271397", ""),
    (294939112, 14, 29, 10822, 26, "71.9933815", ""),
    (293019976, 14, 26, 28130, 22, "72.4649025", ""),
    (497321845, 15, 30, 43241, 33, "85.3920422", ""),
    (494590795, 15, 29, 27782, 26, "85.8635632", ""),
    (479788596, 15, 18, 40307, 21, "88.5125832", ""),
    (485359266, 15, 25, 65154, 27, "87.4966875", ""),
    (494171499, 15, 30, 1086, 33, "85.9364170", ""),
    (491060814, 15, 30, 24466, 33, "86.4807918", ""),
    (423188002, 15, 17, 8658, 30, "100.3509736", ""),
    (420865992, 15, 31, 29598, 28, "100.9046319", ""),
    (416708955, 15, 15, 7191, 25, "101.9112440", ""),
    (412267023, 15, 16, 18742, 20, "103.0092771", ""),
    (729629417, 16, 29, 51162, 26, "116.4079381", ""),
    (726233231, 16, 29, 9006, 26, "116.9523128", ""),
    (719979197, 16, 24, 49695, 19, "117.9682085", ""),
    (739541845, 16, 33, 52629, 31, "114.8476676", ""),
    (736052975, 16, 33, 10473, 31, "115.3920423", ""),
    (722868515, 16, 25, 65154, 27, "117.4966875", ""),
    (735588555, 16, 34, 49313, 35, "115.4648960", ""),
    (729173066, 16, 30, 24466, 33, "116.4807917", ""),
    (725723545, 16, 32, 45405, 29, "117.0344501", ""),
    (719478248, 16, 27, 20558, 23, "118.0503458", ""),
    (653903167, 16, 35, 54445, 32, "129.8887363", ""),
    (651174042, 16, 35, 12289, 32, "130.4331108", ""),
    (648467602, 16, 35, 35669, 32, "130.9774856", ""),
    (643476628, 16, 31, 10822, 28, "131.9933814", ""),
    (588287318, 16, 36, 35321, 34, "144.3761465", ""),
    (584176786, 16, 33, 10473, 31, "145.3920423", ""),
    (581997679, 16, 33, 33854, 31, "145.9364170", ""),
    (579834769, 16, 30, 24466, 33, "146.4807917", ""),
    (577974272, 16, 29, 9006, 26, "146.9523128", ""),
    (1055236460, 17, 35, 35669, 32, "160.9774856", ""),
    (974154524, 17, 36, 35321, 34, "174.3761465", ""),
    (971122832, 17, 36, 58701, 34, "174.9205213", ""),
    (968109952, 17, 34, 49313, 35, "175.4648960", ""),
    (965515354, 17, 33, 33854, 31, "175.9364171", ""),
]

# u slots 10 to 35: destination, first source, second source.
COEFFICIENT_ADDITIONS = [
    (10, 2, 2), (11, 6, 6), (12, 1, 2), (13, 8, 2), (14, 13, 4), (15, 13, 6),
    (16, 15, 6), (17, 8, 8), (18, 13, 8), (19, 13, 13), (20, 18, 6), (21, 13, 7),
    (22, 19, 4), (23, 15, 13), (24, 7, 15), (25, 19, 8), (26, 19, 13), (27, 19, 7),
    (28, 26, 4), (29, 19, 15), (30, 26, 8), (31, 19, 19), (32, 26, 14), (33, 26, 7),
    (34, 31, 13), (35, 31, 7),
]

# Equilibrium arguments at the epoch, as multiples of the mean hour angle of
# the sun T (180 deg at midnight) and the mean longitudes of the moon s, the
# sun h and the lunar perigee p, plus a constant (deg). The transcribed V0 of
# these rows must agree with them to a unit: a guard against a mistyped row
# and a check that the rows and the node tables share one epoch.
EQUILIBRIUM_ARGUMENTS = [
    # row, T, s, h, p, constant
    (0, 2, -2, 2, 0, 0),      # M2
    (2, 1, 0, 1, 0, -90),     # K1
    (3, 1, -2, 1, 0, 90),     # O1
    (4, 0, 0, 1, 0, 0),       # Sa
    (6, 0, 1, 0, -1, 0),      # Mm
    (11, 1, 0, -1, 0, 90),    # P1
    (12, 2, -3, 2, 1, 0),     # N2
    (23, 1, -1, 1, 1, -69.836),  # M1: + p's advance from 1 January to 1 July
    (58, 2, -5, 2, 1, 180),   # OQ2 = O1 + Q1
    (63, 1, -1, 1, 1, -90),   # NO1 = N2 - O1
    (66, 1, -1, -1, 1, -90),  # BET1
    (78, 2, -6, 6, 0, 180),   # MLN2S2 = M2 + L2 + N2 - 2 S2
    (95, 5, -2, 5, 0, -90),   # 3KM5 = K1 + K2 + M2
]

# Node factor f at 1 July 00:00 UTC and V0 + u at 1 January 00:00 UTC (u too
# taken at 1 July), as Debian's xtide-data tabulates them for the year: row,
# year, f, degrees. The rows built from other rows, and BET1, must meet them
# within 0.002 and 0.3 deg (L2, in MLN2S2, moves fastest within the year).
KNOWN_NODE_VALUES = [
    (58, 2006, 1.3990, 316.29), (58, 2015, 0.6509, 125.62), (58, 2044, 1.3867, 81.53),
    (63, 2006, 1.1393, 43.72), (63, 2015, 0.8372, 300.29), (63, 2044, 1.1359, 157.26),
    (66, 2006, 1.2266, 202.45), (66, 2015, 0.7746, 96.58), (66, 2033, 0.7862, 230.29),
    (66, 2044, 1.2197, 310.86),
    (23, 2006, 2.2503, 70.22), (23, 2015, 1.5575, 322.99), (23, 2033, 1.5595, 96.57),
    (23, 2044, 1.1256, 184.58),
    (78, 2006, 0.5931, 110.60), (78, 2015, 0.9454, 152.95), (78, 2044, 1.2364, 129.60),
    (95, 2006, 1.4108, 184.05), (95, 2015, 0.6841, 324.12), (95, 2044, 1.3966, 199.39),
]
KNOWN_F_TOLERANCE = 0.002
KNOWN_ANGLE_TOLERANCE_DEG = 0.3

COARSE_TABLES = ["f73", "f75", "f76", "f77", "f78", "f79", "f149", "f227", "f235",
                 "xi", "ni", "minus_ni_1", "ni_2", "f_bet1", "bet1"]
FINE_TABLES = ["f206", "f215", "minus_ni_q", "xi_ni_r"]


def rnd(x):
    return int(math.floor(x + 0.5)) if x >= 0 else -int(math.floor(-x + 0.5))


def signed_angle(a):
    return (a + math.pi) % TURN - math.pi


def astronomy(seconds):
    """N, p and the obliquity (radians) at UTC seconds since 2000-01-01."""
    t = (2451544.5 + seconds / 86400.0 - 2451545.0) / 36525.0
    node = 125.04452 - 1934.136261 * t + 0.0020708 * t * t + t ** 3 / 450000.0
    perigee = 83.3530513 + 4069.0340 * t - 0.0103200 * t * t
    obliquity = 23.439291 - 0.0130042 * t
    return (math.radians(node % 360.0), math.radians(perigee % 360.0),
            math.radians(obliquity))


def equilibrium_argument(row):
    _, mt, ms, mh, mp, const = row
    t = (2451544.5 - 2451545.0) / 36525.0
    moon = 218.3164477 + 481267.88123421 * t
    sun = 280.46646 + 36000.76983 * t
    perigee = 83.3530513 + 4069.0340 * t
    degrees = mt * 180.0 + ms * moon + mh * sun + mp * perigee + const
    return (degrees % 360.0) / 360.0 * FIXED_ONE


def node_values(seconds):
    """Every tabulated quantity at one instant, as plain numbers (turns for angles)."""
    sin, cos, tan = math.sin, math.cos, math.tan
    n, p, w = astronomy(seconds)
    i = math.radians(INCLINATION_DEG)

    inc = math.acos(cos(w) * cos(i) - sin(w) * sin(i) * cos(n))
    half_sum = math.atan(cos((w - i) / 2) / cos((w + i) / 2) * tan(n / 2))
    half_diff = math.atan(sin((w - i) / 2) / sin((w + i) / 2) * tan(n / 2))
    nu = signed_angle(half_sum - half_diff)
    xi = signed_angle(n - (half_sum + half_diff))

    damp = 1 - 1.5 * sin(i) ** 2
    c73 = (2 / 3 - sin(w) ** 2) * damp
    c75 = sin(w) * cos(w / 2) ** 2 * cos(i / 2) ** 4
    c76 = sin(2 * w) * damp
    c77 = sin(w) * sin(w / 2) ** 2 * cos(i / 2) ** 4
    c78 = cos(w / 2) ** 4 * cos(i / 2) ** 4
    c79 = sin(w) ** 2 * damp
    c149 = cos(w / 2) ** 6 * cos(i / 2) ** 6
    k1 = SOLAR_FACTOR * sin(2 * w)
    k2 = SOLAR_FACTOR * sin(w) ** 2

    v = {}
    v["f73"] = (2 / 3 - sin(inc) ** 2) / c73
    v["f75"] = sin(inc) * cos(inc / 2) ** 2 / c75
    v["f76"] = sin(2 * inc) / c76
    v["f77"] = sin(inc) * sin(inc / 2) ** 2 / c77
    v["f78"] = cos(inc / 2) ** 4 / c78
    v["f79"] = sin(inc) ** 2 / c79
    v["f149"] = cos(inc / 2) ** 6 / c149
    s2i, si2 = sin(2 * inc), sin(inc) ** 2
    v["f227"] = math.sqrt(s2i ** 2 + 2 * k1 * s2i * cos(nu) + k1 * k1) / (c76 + k1)
    v["f235"] = math.sqrt(si2 ** 2 + 2 * k2 * si2 * cos(2 * nu) + k2 * k2) / (c79 + k2)

    nu1 = math.atan2(s2i * sin(nu), s2i * cos(nu) + k1)
    nu2 = math.atan2(si2 * sin(2 * nu), si2 * cos(2 * nu) + k2)
    v["xi"] = xi / TURN
    v["ni"] = nu / TURN
    v["minus_ni_1"] = 1 - nu1 / TURN
    v["ni_2"] = nu2 / TURN

    big_p = p - xi
    v["f206"] = v["f75"] * math.sqrt(2.310 + 1.435 * cos(2 * big_p))
    tan_half2 = tan(inc / 2) ** 2
    inv_ra = math.sqrt(1 - 12 * tan_half2 * cos(2 * big_p) + 36 * tan_half2 ** 2)
    v["f215"] = v["f78"] * inv_ra
    q = math.atan2((5 * cos(inc) - 1) * sin(big_p), (7 * cos(inc) + 1) * cos(big_p))
    v["minus_ni_q"] = 1 + (-nu - signed_angle(big_p - q)) / TURN
    r = math.atan2(sin(2 * big_p), 1 / (6 * tan_half2) - cos(2 * big_p))
    v["xi_ni_r"] = 1 + (2 * xi - 2 * nu - r) / TURN
    bet1 = complex(1 + BET1_SATELLITE * cos(n), BET1_SATELLITE * sin(n))
    v["f_bet1"] = abs(bet1)
    v["bet1"] = math.atan2(bet1.imag, bet1.real) / TURN
    return v


def node_slots(v):
    """The engine's f and u slots (plain numbers, turns) from node_values, as
    compute_global_tide_data fills them."""
    f = [0.0] * 39
    f[0] = 1.0
    f[1], f[3], f[4], f[5], f[6], f[7] = v["f73"], v["f75"], v["f76"], v["f77"], v["f78"], v["f79"]
    f[2] = 65007 / FIXED_ONE * v["f79"]
    f[8], f[9], f[10], f[11], f[12] = v["f149"], v["f206"], v["f215"], v["f227"], v["f235"]
    f75, f78, f215, f227, f235 = v["f75"], v["f78"], v["f215"], v["f227"], v["f235"]
    f[13] = f75 ** 2
    f[14] = f75 * f78
    f[15] = f[14] * f78
    f[16] = f[14] * f235
    f[17] = f[15] * f78
    f[18] = f78 * f215
    f[19] = f78 * f227
    f[20] = f78 * f235
    f[21] = f[20] * f235
    f[22] = f[18] * f235
    f[23] = f[19] * f227 ** 2
    f[24] = f78 ** 2
    f[25] = f[24] * f215
    f[26] = f[24] * f227
    f[27] = f[24] * f235
    f[28] = f[20] ** 2
    f[29] = f[24] * f78
    f[30] = f[29] * f215
    f[31] = f[29] * f227
    f[32] = f[29] * f235
    f[33] = f[24] ** 2
    f[34] = f[33] * f215
    f[35] = f[33] * f227
    f[36] = f[29] * f[24]
    f[37] = v["f_bet1"]
    f[38] = f[19] * f235
    xi, ni = v["xi"], v["ni"]
    u = [0.0] * 44
    u[1] = 1 - 2 * xi
    u[2] = 1 - ni
    u[3] = v["minus_ni_q"]
    u[4] = v["minus_ni_1"]
    u[5] = 1 + v["ni_2"]
    u[6] = 1 - v["ni_2"]
    u[7] = v["xi_ni_r"]
    u[8] = 1 + 2 * xi - ni
    u[9] = 2 - u[8]
    for dest, first, second in COEFFICIENT_ADDITIONS:
        u[dest] = u[first] + u[second]
    u[36] = 3 - u[13]
    u[37] = u[36] + u[6]
    u[38] = u[14] + 2 * u[4]
    u[39] = u[13] + xi - ni
    u[40] = 2 + u[19] - u[4]
    u[41] = 1 + u[19] - u[11]
    u[42] = v["bet1"]
    u[43] = u[14] + u[6]
    return f, u


def utc_seconds(year, month, day):
    """UTC seconds since 2000-01-01 of a date."""
    days = (datetime.date(year, month, day) - datetime.date(2000, 1, 1)).days
    return days * 86400


def known_value_failures():
    failures = []
    for row, year, known_f, known_deg in KNOWN_NODE_VALUES:
        period, shift, f_slot, v0, u_slot, _, label = CONSTITUENTS[row]
        f, _ = node_slots(node_values(utc_seconds(year, 7, 1)))
        _, u = node_slots(node_values(utc_seconds(year, 7, 1)))
        start = utc_seconds(year, 1, 1)
        turns = v0 / FIXED_ONE + ((start << shift) % period) / period + u[u_slot]
        degrees = (turns % 1.0) * 360.0
        miss = (degrees - known_deg + 180.0) % 360.0 - 180.0
        if abs(f[f_slot] - known_f) > KNOWN_F_TOLERANCE:
            failures.append(f"constituent {row} {label} {year}: f {f[f_slot]:.4f}, "
                            f"published {known_f}")
        if abs(miss) > KNOWN_ANGLE_TOLERANCE_DEG:
            failures.append(f"constituent {row} {label} {year}: V0 + u {degrees:.2f} deg, "
                            f"published {known_deg}")
    return failures


def build_tables():
    tables = {name: [] for name in COARSE_TABLES + FINE_TABLES}
    for rows, shift, names in ((COARSE_ROWS, COARSE_SHIFT, COARSE_TABLES),
                               (FINE_ROWS, FINE_SHIFT, FINE_TABLES)):
        for k in range(rows):
            v = node_values(k << shift)
            for name in names:
                tables[name].append(rnd(v[name] * FIXED_ONE))
    return tables


def speed_text(period, shift):
    return "%.7f" % (360.0 * 3600.0 * (1 << shift) / period)


def check(tables):
    failures = []
    for name, expected in CHECKS.items():
        values = tables[name[:-len("_table")]]
        got = (values[0], values[1], min(values), max(values))
        for label, g, e in zip(("row 0", "row 1", "minimum", "maximum"), got, expected):
            if g != e:
                failures.append(f"{name} {label}: {g}, expected {e}")
    if len(CONSTITUENTS) != 133:
        failures.append("constituent table must have 133 rows")
    for index, (period, shift, f_slot, v0, u_slot, speed, _) in enumerate(CONSTITUENTS):
        if speed_text(period, shift) != speed:
            failures.append(f"constituent {index}: speed {speed_text(period, shift)}, listed {speed}")
        if not (0 <= f_slot <= 38 and 0 <= u_slot <= 43 and 0 <= v0 < FIXED_ONE):
            failures.append(f"constituent {index}: slot or V0 out of range")
    for arg in EQUILIBRIUM_ARGUMENTS:
        v0 = CONSTITUENTS[arg[0]][3]
        if abs(equilibrium_argument(arg) - v0) > 1:
            failures.append(f"constituent {arg[0]}: V0 {v0}, epoch argument "
                            f"{equilibrium_argument(arg):.2f}")
    for row, (dest, first, second) in enumerate(COEFFICIENT_ADDITIONS):
        # Row order is evaluation order: a source must be filled before it is read.
        if dest != 10 + row or first >= dest or second >= dest:
            failures.append(f"addition row {row} reads a slot not yet filled")
    return failures + known_value_failures()


def emit(name, values, per_line=8):
    out = [f"const int64_t {name}[{len(values)}] = {{"]
    for i in range(0, len(values), per_line):
        out.append("    " + ", ".join(str(v) for v in values[i:i + per_line]) + ",")
    out.append("};")
    return "\n".join(out)


COMMENTS = {
    "f73": "Mm: (2/3 - sin^2 I) / mean", "f75": "O1: sin I cos^2(I/2) / mean",
    "f76": "J1: sin 2I / mean", "f77": "OO1: sin I sin^2(I/2) / mean",
    "f78": "M2: cos^4(I/2) / mean", "f79": "sin^2 I / mean",
    "f149": "M3: cos^6(I/2) / mean", "f227": "K1", "f235": "K2",
    "xi": "xi in turns", "ni": "nu in turns", "minus_ni_1": "1 - nu' in turns",
    "ni_2": "2nu'' in turns", "f206": "M1: f75 sqrt(2.310 + 1.435 cos 2P)", "f215": "L2: f78 / Ra",
    "minus_ni_q": "1 - nu - Qu in turns (M1)", "xi_ni_r": "1 + 2xi - 2nu - R in turns (L2)",
    "f_bet1": "BET1: |1 + b e^(iN)|", "bet1": "BET1: arg(1 + b e^(iN)) in turns",
}


def render(tables):
    out = ["// Generated by tools/gen_tide_node_tables.py; do not edit.",
           "// Regenerate with: python3 tools/gen_tide_node_tables.py",
           "// Node factors (16.16) and node angles (16.16 turns) sampled every 2^21 s",
           "// (769 rows) or 2^19 s (3073 rows) from 2000-01-01 00:00 UTC.",
           '#include "engine/chartlib/tides/tc_node_tables.h"', ""]
    for name in COARSE_TABLES + FINE_TABLES:
        out.append("// " + COMMENTS[name])
        out.append(emit(name + "_table", tables[name]))
        out.append("")
    out.append("// period (2^-shift s), shift, f slot, V0 (16.16 turns), u slot")
    out.append("const TcConstituentRow_tag constituent_table[kTcConstituentRows] = {")
    for index, (period, shift, f_slot, v0, u_slot, speed, label) in enumerate(CONSTITUENTS):
        note = f"{index} {label} {speed} deg/h".replace("  ", " ")
        out.append(f"    {{{period}u, {shift}u, {f_slot}u, {v0}, {u_slot}u}},  // {note}")
    out.append("};")
    out.append("")
    out.append("// destination u slot, first source, second source; applied in row order")
    out.append("const uint32_t coefficient_addition_table[kTcCoefficientAdditions][3] = {")
    for dest, first, second in COEFFICIENT_ADDITIONS:
        out.append(f"    {{{dest}u, {first}u, {second}u}},")
    out.append("};")
    return "\n".join(out) + "\n"


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        root, "engine", "chartlib", "tides", "tc_node_tables_generated.cpp")
    tables = build_tables()
    failures = check(tables)
    if failures:
        sys.stderr.write("check values do not hold, nothing written:\n  "
                         + "\n  ".join(failures) + "\n")
        return 1
    text = render(tables)
    tmp = target + ".tmp"
    with open(tmp, "w", encoding="ascii") as f:
        f.write(text)
    os.replace(tmp, target)
    sys.stderr.write(f"wrote {target}; every check value holds\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
