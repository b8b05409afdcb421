#pragma once
// A double-precision harmonic tide predictor written from Schureman's Manual
// of Harmonic Analysis and Prediction of Tides (1958): his polynomials for
// the mean longitudes from 1899-12-31 12:00, his node-factor formulas with
// their published mean values (0.9154, 0.3800, ...) and the solar terms of
// K1 and K2 (0.3347, 0.0727), the equilibrium arguments of his Table 2 and
// the compound constituents built from them. It is the tide benchmark's peer:
// it shares no table, formula or constant set with the engine's fixed-point
// predictor (whose node tables come from the astronomy of the date), nothing
// but the stations' constants.
//
// Constituents are named by the engine's constituent-table rows they stand
// for, so a station's constants feed both; rows this predictor does not know
// are left out of both.

#include <cmath>
#include <cstdint>
#include <vector>

namespace tc_schureman {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kRad = kPi / 180.0;

// Mean longitudes (degrees) of Schureman's Table 1 and the hour angle of the
// mean sun T (180 degrees at midnight), at UTC seconds since 2000-01-01.
struct Longitudes {
    double T, s, h, p, N, p1;
    double centuries;  // from 1899-12-31 12:00
};

inline Longitudes LongitudesAt(double utc2000) {
    // Julian centuries from 1899-12-31 12:00 (JD 2415020.0); 2000-01-01 00:00
    // is JD 2451544.5.
    const double c = (2451544.5 + utc2000 / 86400.0 - 2415020.0) / 36525.0;
    const double c2 = c * c;
    const double c3 = c2 * c;
    Longitudes l{};
    l.centuries = c;
    const double dayFraction = std::fmod(utc2000, 86400.0) / 86400.0;
    l.T = 180.0 + 360.0 * dayFraction;
    l.s = 270.434164 + 481267.8831 * c - 0.001133 * c2 + 0.0000019 * c3;
    l.h = 279.696678 + 36000.768925 * c + 0.0003025 * c2;
    l.p = 334.329556 + 4069.034033 * c - 0.010325 * c2 - 0.000012 * c3;
    l.N = 259.183275 - 1934.142008 * c + 0.002078 * c2 + 0.000002 * c3;
    l.p1 = 281.220833 + 1.719175 * c + 0.000453 * c2 + 0.000003 * c3;
    return l;
}

// Node quantities (radians unless said) and the node factors by Schureman's
// formula numbers.
struct NodeTerms {
    double xi, nu, nuPrime, twoNuSecond, R;
    double f73, f74, f75, f76, f77, f78, f149, f215, f227, f235;
};

inline NodeTerms NodeTermsAt(const Longitudes& l) {
    const double omega = (23.452294 - 0.0130125 * l.centuries) * kRad;
    const double i = 5.145396 * kRad;
    const double n = l.N * kRad;
    const double cosI = std::cos(i) * std::cos(omega) - std::sin(i) * std::sin(omega) * std::cos(n);
    const double I = std::acos(cosI);
    // Schureman's equations 17 and 18 (Napier's analogies).
    const double sum =
        std::atan(std::cos((omega - i) / 2) / std::cos((omega + i) / 2) * std::tan(n / 2));
    const double difference =
        std::atan(std::sin((omega - i) / 2) / std::sin((omega + i) / 2) * std::tan(n / 2));
    NodeTerms t{};
    t.nu = std::remainder(sum - difference, 2 * kPi);
    t.xi = std::remainder(n - (sum + difference), 2 * kPi);
    const double sinI = std::sin(I);
    const double sin2I = std::sin(2 * I);
    const double half = I / 2;
    t.nuPrime = std::atan2(sin2I * std::sin(t.nu), sin2I * std::cos(t.nu) + 0.3347);
    t.twoNuSecond =
        std::atan2(sinI * sinI * std::sin(2 * t.nu), sinI * sinI * std::cos(2 * t.nu) + 0.0727);
    const double P = l.p * kRad - t.xi;
    const double tanHalf2 = std::pow(std::tan(half), 2);
    t.R = std::atan2(std::sin(2 * P), 1.0 / (6.0 * tanHalf2) - std::cos(2 * P));
    t.f73 = (2.0 / 3.0 - sinI * sinI) / 0.5021;
    t.f74 = sinI * sinI / 0.1578;
    t.f75 = sinI * std::pow(std::cos(half), 2) / 0.3800;
    t.f76 = sin2I / 0.7214;
    t.f77 = sinI * std::pow(std::sin(half), 2) / 0.0164;
    t.f78 = std::pow(std::cos(half), 4) / 0.9154;
    t.f149 = std::pow(std::cos(half), 6) / 0.8758;
    t.f215 = t.f78 * std::sqrt(1 - 12 * tanHalf2 * std::cos(2 * P) + 36 * tanHalf2 * tanHalf2);
    t.f227 = std::sqrt(0.8965 * sin2I * sin2I + 0.6001 * sin2I * std::cos(t.nu) + 0.1006);
    t.f235 =
        std::sqrt(19.0444 * std::pow(sinI, 4) + 2.7702 * sinI * sinI * std::cos(2 * t.nu) + 0.0981);
    return t;
}

// One constituent of Table 2, or a compound of them: V = aT + bs + ch + dp +
// e p1 + constant; u = x xi + y nu + z nu' + w 2nu'' + r R (degrees of the
// node quantities); f = the product of formulas with their powers.
struct Constituent {
    int row;  // the engine's constituent-table row
    double a, b, c, d, e, constant;
    double x, y, z, w, r;
    int f73, f74, f75, f76, f77, f78, f149, f215, f227, f235;  // powers
};

// The basic constituents and the compounds of two or three of them that
// tide stations commonly carry.
inline const std::vector<Constituent>& Constituents() {
    static const std::vector<Constituent> list = {
        // row  T   s   h   p  p1  const    xi  nu  nu' 2nu'' R   f73 74 75 76 77 78 149 215 227 235
        {0, 2, -2, 2, 0, 0, 0, 2, -2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0},       // M2
        {1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},         // S2
        {2, 1, 0, 1, 0, 0, -90, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0},      // K1
        {3, 1, -2, 1, 0, 0, 90, 2, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0},      // O1
        {4, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},         // Sa
        {5, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},         // Ssa
        {6, 0, 1, 0, -1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},        // Mm
        {7, 0, 2, -2, 0, 0, 0, -2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0},       // MSf
        {8, 0, 2, 0, 0, 0, 0, -2, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},        // Mf
        {9, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},         // S1
        {10, 1, -3, 1, 1, 0, 90, 2, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0},     // Q1
        {11, 1, 0, -1, 0, 0, 90, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},      // P1
        {12, 2, -3, 2, 1, 0, 0, 2, -2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0},      // N2
        {13, 2, -3, 4, -1, 0, 0, 2, -2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0},     // NU2
        {14, 2, 0, 2, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},       // K2
        {15, 2, -1, 2, -1, 0, 180, 2, -2, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0},  // L2
        {16, 2, -4, 2, 2, 0, 0, 2, -2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0},      // 2N2
        {17, 2, -4, 4, 0, 0, 0, 2, -2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0},      // MU2
        {18, 2, 0, -1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},       // T2
        {19, 4, -4, 4, 0, 0, 0, 4, -4, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0},      // M4
        {20, 4, -2, 2, 0, 0, 0, 2, -2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0},      // MS4
        {21, 6, -4, 4, 0, 0, 0, 4, -4, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0},      // 2MS6
        {22, 1, 1, 1, -1, 0, -90, 0, -1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0},    // J1
        {24, 3, -3, 3, 0, 0, 0, 3, -3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0},      // M3
        {25, 6, -6, 6, 0, 0, 0, 6, -6, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0},      // M6
        {26, 8, -8, 8, 0, 0, 0, 8, -8, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0},      // M8
        {27, 1, 2, 1, 0, 0, -90, -2, -1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0},    // OO1
        {28, 1, -4, 1, 2, 0, 90, 2, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0},     // 2Q1
        {29, 2, 0, 1, 0, -1, 180, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},     // R2
        {30, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},        // S4
        {31, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},        // S6
        {32, 2, -1, 0, 1, 0, 180, 2, -2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0},    // LAM2
        {33, 1, -3, 3, -1, 0, 90, 2, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0},    // RHO1
        {34, 3, -2, 3, 0, 0, -90, 2, -2, -1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0},   // MK3
        {35, 3, -4, 3, 0, 0, 90, 4, -4, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 1, 0},     // 2MK3
        {36, 4, -5, 4, 1, 0, 0, 4, -4, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0},      // MN4
        {37, 2, 2, -2, 0, 0, 0, -2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0},      // 2SM2
        {38, 1, -4, 3, 0, 0, 90, 2, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0},     // SIG1
    };
    return list;
}

inline const Constituent* ConstituentOfRow(int row) {
    for (const Constituent& c : Constituents()) {
        if (c.row == row) return &c;
    }
    return nullptr;
}

// V + u (degrees) and f of one constituent.
inline void ArgumentAndFactor(const Constituent& c, const Longitudes& l, const NodeTerms& n,
                              double* argumentDeg, double* f) {
    *argumentDeg =
        c.a * l.T + c.b * l.s + c.c * l.h + c.d * l.p + c.e * l.p1 + c.constant +
        (c.x * n.xi + c.y * n.nu + c.z * n.nuPrime + c.w * n.twoNuSecond + c.r * n.R) / kRad;
    *f = std::pow(n.f73, c.f73) * std::pow(n.f74, c.f74) * std::pow(n.f75, c.f75) *
         std::pow(n.f76, c.f76) * std::pow(n.f77, c.f77) * std::pow(n.f78, c.f78) *
         std::pow(n.f149, c.f149) * std::pow(n.f215, c.f215) * std::pow(n.f227, c.f227) *
         std::pow(n.f235, c.f235);
}

// The speed of a constituent (degrees per hour) from the rates of Table 1.
inline double SpeedDegPerHour(const Constituent& c) {
    return c.a * 15.0 + c.b * 0.5490165 + c.c * 0.0410686 + c.d * 0.0046418 + c.e * 0.0000020;
}

struct Term {
    const Constituent* constituent;
    double amplitude;  // any unit
    double phaseDeg;   // kappa against UTC
};

// Heights of a series: datum + sum f H cos(V + u - kappa), with V0 + u and f
// taken once a day at noon and V advanced by each constituent's speed, as
// tide tables are computed.
inline void Series(const std::vector<Term>& terms, double datum, double utc2000, double stepS,
                   int count, double* out) {
    double dayStart = -1e300;
    std::vector<double> amplitude(terms.size());
    std::vector<double> phaseAtDay(terms.size());
    std::vector<double> speedPerS(terms.size());
    for (int k = 0; k < count; ++k) {
        const double t = utc2000 + stepS * k;
        const double day = std::floor(t / 86400.0) * 86400.0;
        if (day != dayStart) {
            dayStart = day;
            const Longitudes noon = LongitudesAt(day + 43200.0);
            const Longitudes start = LongitudesAt(day);
            const NodeTerms node = NodeTermsAt(noon);
            const NodeTerms none{};  // V alone: every node quantity 0
            for (size_t i = 0; i < terms.size(); ++i) {
                const Constituent& c = *terms[i].constituent;
                double vStart = 0;
                double vNoon = 0;
                double vuNoon = 0;
                double f = 0;
                double unused = 0;
                ArgumentAndFactor(c, start, none, &vStart, &unused);
                ArgumentAndFactor(c, noon, none, &vNoon, &unused);
                ArgumentAndFactor(c, noon, node, &vuNoon, &f);
                amplitude[i] = f * terms[i].amplitude;
                phaseAtDay[i] = (vStart + (vuNoon - vNoon) - terms[i].phaseDeg) * kRad;
                speedPerS[i] = SpeedDegPerHour(c) / 3600.0 * kRad;
            }
        }
        double h = datum;
        for (size_t i = 0; i < terms.size(); ++i) {
            h += amplitude[i] * std::cos(phaseAtDay[i] + speedPerS[i] * (t - dayStart));
        }
        out[k] = h;
    }
}

}  // namespace tc_schureman
