/*
 * Sums cosines, one per constituent, to give a station's tide height and its rate of change at one
 * instant. HeightAt turns station time into UTC and passes it to ArgumentsAt, whose result NodeAt
 * needs for the node angles. Terms then looks up each constituent by name, as a basic row or a
 * compound built from basic rows, and returns its argument and node factor. Astro and the
 * arguments are in degrees but Node is in radians, and BasicTerms converts between them. No state
 * is kept between calls.
 */
#pragma once
// An independent double-precision tide prediction for checking the
// fixed-point engine: the astronomical arguments, Schureman's node factors f
// and node angles u and the equilibrium arguments V are computed in floating
// point at each instant. It shares nothing with the engine but a station's
// constants.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/chartlib/tides/tests/tc_accuracy_station_fixture.h"

namespace tc_reference {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kDeg = kPi / 180.0;

// Astronomical arguments in degrees at UTC seconds since 2000-01-01.
struct Astro {
    double T, s, h, p, p1, N;
};

inline Astro ArgumentsAt(double utc2000) {
    // J2000.0 is noon but utc2000 counts from midnight, hence the half day: 43200 gives 0.
    const double days = utc2000 / 86400.0 - 0.5;  // from J2000.0
    const double c = days / 36525.0;
    Astro a{};
    // T is 180 at midnight and 360 at noon, then drops by 360 at the next midnight. That jump is
    // harmless only because T is multiplied by whole numbers. Times before 2000 work too: -21600
    // gives 90, the same angle as the 450 of 18:00.
    a.T = 180.0 + 360.0 * std::fmod(utc2000, 86400.0) / 86400.0;
    a.s = 218.3164477 + 481267.88123421 * c;
    a.h = 280.46646 + 36000.76983 * c;
    a.p = 83.3532465 + 4069.0137287 * c;
    a.p1 = 282.93735 + 1.71946 * c;
    a.N = 125.04452 - 1934.136261 * c;
    return a;
}

// Schureman's lunar-node quantities (radians).
struct Node {
    double I, nu, xi, nuPrime, twoNuSecond, R, P;
};

inline Node NodeAt(const Astro& a) {
    const double omega = 23.452294 * kDeg;  // obliquity of the ecliptic
    const double inc = 5.145396 * kDeg;     // inclination of the lunar orbit
    const double N = a.N * kDeg;
    Node n{};
    n.I =
        std::acos(std::cos(omega) * std::cos(inc) - std::sin(omega) * std::sin(inc) * std::cos(N));
    // A and B come from the half angle N / 2 and share a quadrant, so their difference nu stays
    // small however many turns N has made. At N = 90 degrees A is about 45.53 and B 32.79, giving
    // nu 12.75 and xi 11.68.
    const double A = std::atan2(std::cos((omega - inc) / 2) * std::sin(N / 2),
                                std::cos((omega + inc) / 2) * std::cos(N / 2));
    const double B = std::atan2(std::sin((omega - inc) / 2) * std::sin(N / 2),
                                std::sin((omega + inc) / 2) * std::cos(N / 2));
    n.nu = A - B;
    n.xi = N - (A + B);
    // N is not reduced to one turn while A + B is bounded, so whole turns are taken out here to
    // leave xi a small angle.
    n.xi = std::remainder(n.xi, 2 * kPi);
    const double s2I = std::sin(2 * n.I);
    n.nuPrime = std::atan2(s2I * std::sin(n.nu), s2I * std::cos(n.nu) + 0.3347);
    const double sI2 = std::sin(n.I) * std::sin(n.I);
    n.twoNuSecond = std::atan2(sI2 * std::sin(2 * n.nu), sI2 * std::cos(2 * n.nu) + 0.0727);
    n.P = a.p * kDeg - n.xi;
    const double t2 = std::tan(n.I / 2) * std::tan(n.I / 2);
    // 6 * t2 is at most about 0.39, so the second argument stays above 1.5 and R within a quarter
    // turn of zero.
    n.R = std::atan2(std::sin(2 * n.P), 1.0 / (6.0 * t2) - std::cos(2 * n.P));
    return n;
}

enum FactorKind { kF1, kFM2, kFO1, kFK1, kFK2, kFJ1, kFOO1, kFMf, kFM3, kFL2 };

// Each divisor scales its factor to lie around 1. For kFM2 the result runs from about 1.038 at I =
// 18.3 degrees down to 0.963 at 28.6.
inline double Factor(FactorKind kind, const Node& n) {
    const double cosHalf = std::cos(n.I / 2);
    const double sinHalf = std::sin(n.I / 2);
    const double sI = std::sin(n.I);
    switch (kind) {
        case kF1:
            return 1.0;
        case kFM2:
            return std::pow(cosHalf, 4) / 0.9154;
        case kFO1:
            return sI * cosHalf * cosHalf / 0.3800;
        case kFK1: {
            const double s2I = std::sin(2 * n.I);
            return std::sqrt(0.8965 * s2I * s2I + 0.6001 * s2I * std::cos(n.nu) + 0.1006);
        }
        case kFK2:
            return std::sqrt(19.0444 * std::pow(sI, 4) + 2.7702 * sI * sI * std::cos(2 * n.nu) +
                             0.0981);
        case kFJ1:
            return std::sin(2 * n.I) / 0.7214;
        case kFOO1:
            return sI * sinHalf * sinHalf / 0.01640;
        case kFMf:
            return sI * sI / 0.1578;
        case kFM3:
            return std::pow(cosHalf, 6) / 0.8758;
        case kFL2: {
            const double t = std::tan(n.I / 2);
            // The radicand equals (1 - 6t²)² + 12t²(1 - cos 2P), so it cannot go negative.
            const double inverseRa =
                std::sqrt(1 - 12 * t * t * std::cos(2 * n.P) + 36 * std::pow(t, 4));
            return std::pow(cosHalf, 4) / 0.9154 * inverseRa;
        }
    }
    // Reached only by a value outside the enumerators, since the switch handles each of them.
    return 1.0;
}

// One basic constituent: V = T, s, h, p, p1 coefficients plus a constant,
// u = coefficients of xi, nu, nu', 2nu'' and R, and its node factor.
struct Basic {
    const char* name;
    int T, s, h, p, p1;
    double constantDeg;
    int xi, nu, nuPrime, twoNuSecond, R;
    FactorKind f;
};

// Columns follow the field order of Basic, and a swapped pair of integers would still compile. M2
// reads V = 2T - 2s + 2h and u = 2xi - 2nu. The T coefficient gives the cycles per day, roughly.
inline const Basic kBasics[] = {
    {"M2", 2, -2, 2, 0, 0, 0, 2, -2, 0, 0, 0, kFM2},
    {"S2", 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kF1},
    {"N2", 2, -3, 2, 1, 0, 0, 2, -2, 0, 0, 0, kFM2},
    {"2N2", 2, -4, 2, 2, 0, 0, 2, -2, 0, 0, 0, kFM2},
    {"MU2", 2, -4, 4, 0, 0, 0, 2, -2, 0, 0, 0, kFM2},
    {"NU2", 2, -3, 4, -1, 0, 0, 2, -2, 0, 0, 0, kFM2},
    {"LDA2", 2, -1, 0, 1, 0, 180, 2, -2, 0, 0, 0, kFM2},
    {"L2", 2, -1, 2, -1, 0, 180, 2, -2, 0, 0, -1, kFL2},
    {"T2", 2, 0, -1, 0, 1, 0, 0, 0, 0, 0, 0, kF1},
    {"K2", 2, 0, 2, 0, 0, 0, 0, 0, 0, -1, 0, kFK2},
    {"K1", 1, 0, 1, 0, 0, -90, 0, 0, -1, 0, 0, kFK1},
    {"O1", 1, -2, 1, 0, 0, 90, 2, -1, 0, 0, 0, kFO1},
    {"P1", 1, 0, -1, 0, 0, 90, 0, 0, 0, 0, 0, kF1},
    {"Q1", 1, -3, 1, 1, 0, 90, 2, -1, 0, 0, 0, kFO1},
    {"2Q1", 1, -4, 1, 2, 0, 90, 2, -1, 0, 0, 0, kFO1},
    {"RHO1", 1, -3, 3, -1, 0, 90, 2, -1, 0, 0, 0, kFO1},
    {"J1", 1, 1, 1, -1, 0, -90, 0, -1, 0, 0, 0, kFJ1},
    {"OO1", 1, 2, 1, 0, 0, -90, -2, -1, 0, 0, 0, kFOO1},
    {"S1", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kF1},
    {"M3", 3, -3, 3, 0, 0, 0, 3, -3, 0, 0, 0, kFM3},
    {"MF", 0, 2, 0, 0, 0, 0, -2, 0, 0, 0, 0, kFMf},
    {"SA", 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, kF1},
    {"SSA", 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, kF1},
};

// Compound constituents: sums and differences of basic ones.
struct Compound {
    const char* name;
    // Filled from the front, since Terms stops at the first null. Each part must name a row of
    // kBasics, because the lookup result is used without a check.
    const char* parts[3];
    // Signed: a negative count subtracts the part's argument, but its node factor is still
    // multiplied in.
    int counts[3];
};

inline const Compound kCompounds[] = {
    {"M4", {"M2", nullptr, nullptr}, {2, 0, 0}}, {"M6", {"M2", nullptr, nullptr}, {3, 0, 0}},
    {"MS4", {"M2", "S2", nullptr}, {1, 1, 0}},   {"MN4", {"M2", "N2", nullptr}, {1, 1, 0}},
    {"MK3", {"M2", "K1", nullptr}, {1, 1, 0}},   {"2MK3", {"M2", "K1", nullptr}, {2, -1, 0}},
    {"2SM2", {"S2", "M2", nullptr}, {2, -1, 0}},
};

inline const Basic* FindBasic(const char* name) {
    for (const Basic& b : kBasics) {
        if (std::strcmp(b.name, name) == 0) {
            return &b;
        }
    }
    return nullptr;
}

// V + u (degrees) and f of a basic constituent.
inline void BasicTerms(const Basic& b, const Astro& a, const Node& n, double* argumentDeg,
                       double* factor) {
    const double v = b.T * a.T + b.s * a.s + b.h * a.h + b.p * a.p + b.p1 * a.p1 + b.constantDeg;
    const double u = (b.xi * n.xi + b.nu * n.nu + b.nuPrime * n.nuPrime +
                      b.twoNuSecond * n.twoNuSecond + b.R * n.R) /
                     kDeg;
    *argumentDeg = v + u;
    *factor = Factor(b.f, n);
}

inline bool Terms(const char* name, const Astro& a, const Node& n, double* argumentDeg,
                  double* factor) {
    if (const Basic* b = FindBasic(name)) {
        BasicTerms(*b, a, n, argumentDeg, factor);
        return true;
    }
    for (const Compound& c : kCompounds) {
        if (std::strcmp(c.name, name) != 0) {
            continue;
        }
        *argumentDeg = 0;
        *factor = 1;
        // For 2MK3 this gives twice M2's argument minus K1's, and M2's factor squared times K1's
        // factor, as the power uses the count's absolute value.
        for (int k = 0; k < 3 && c.parts[k] != nullptr; ++k) {
            double arg = 0;
            double f = 1;
            BasicTerms(*FindBasic(c.parts[k]), a, n, &arg, &f);
            *argumentDeg += c.counts[k] * arg;
            *factor *= std::pow(f, std::abs(c.counts[k]));
        }
        return true;
    }
    // An unknown name leaves both outputs as the caller set them.
    return false;
}

// Height (mm) and its rate (mm/s) of a station at station seconds t.
inline void HeightAt(const TcAccuracyConstituent* list, size_t count, double datumMm,
                     int64_t meridianS, int64_t t, double* height, double* rate) {
    const double utc = static_cast<double>(t - meridianS);
    const Astro a = ArgumentsAt(utc);
    const Node n = NodeAt(a);
    *height = datumMm;
    *rate = 0;
    // The rate differentiates only the cosine, using the station's own speed turned from degrees
    // per hour into radians per second. The slow drift of f and u is left out.
    for (size_t k = 0; k < count; ++k) {
        const TcAccuracyConstituent& c = list[k];
        double arg = 0;
        double f = 1;
        Terms(c.name, a, n, &arg, &f);
        // The meridian term cancels the shift to UTC, so phases refer to the station's clock. For
        // S2 at station midnight on UTC-5, T is 255 at 05:00 UTC, and 2 * 255 - 30 * 5 = 360, so a
        // zero phase puts high water at 00:00 station time.
        const double angle = (arg + c.speedDegPerHour * meridianS / 3600.0 - c.phaseDeg) * kDeg;
        *height += f * c.amplitudeMm * std::cos(angle);
        *rate -= f * c.amplitudeMm * std::sin(angle) * c.speedDegPerHour * kDeg / 3600.0;
    }
}

}  // namespace tc_reference
