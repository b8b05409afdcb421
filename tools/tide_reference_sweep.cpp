// Compares the harmonic tide engine's day lists of high and low water with
// an independent prediction from a Tide Constituent Database (.tcd) read
// through libtcd, over whole years:
//
//   tide_reference_sweep /usr/share/xtide/harmonics-dwf-20191229-free.tcd
//       "Woods Hole" 2026 3
//
// (one command line). The reference sums every constituent of the station
// in double precision with the database's own equilibrium arguments (1
// January) and node factors (mid-year) of each year, and finds its extremes
// where the rate changes sign, to the second. The engine's extremes are its
// day lists as the daily query makes them (the first five events of the
// day, searched from 15 minutes before the station's midnight, rounded to
// the minute).
//
// With --constituents it prints instead, for every constituent of the
// database that a row of our constituent table matches by speed, the largest
// difference of the row's node factor and V0 + u from the database's over
// 2000-2050.
//
// Environment switches for looking into a difference: SWEEP_RAW=1 compares
// the engine's event times before the day list's rounding to the minute;
// SWEEP_WHOLE=1 stores amplitudes in whole millimetres only, without the
// rest below the millimetre that the loader keeps; SWEEP_NO_M1=1 leaves M1 out of both predictions,
// SWEEP_WITHOUT=<name>,<name>... the named constituents;
// SWEEP_TERMS=1 prints each constituent's term of both on one instant; SWEEP_EVENTS=<UTC seconds
// since 2000> lists the engine's next twelve extremes from there;
// SWEEP_MODEL=1 also finds the extremes of the engine's own model (its node
// data and amplitudes) in double precision, with exact angles and a search to
// the second, and prints how far the reference and the fixed-point engine
// each lie from it: what the model gives, apart from the fixed-point sums and
// the search; and, for the worst extremes, the curvature of the reference
// there (how badly the time of a flat extreme is conditioned).
//
// The database is Debian's xtide-data (scripts/deps).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <tcd.h>

#include "engine/chartlib/tides/tc_fixed.h"
#include "engine/chartlib/tides/tc_harmonic.h"
#include "engine/chartlib/tides/tc_node_tables.h"
#include "engine/chartlib/tides/tc_station_data.h"
#include "tools/tcd_constituent_rows.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// UTC seconds since 2000-01-01 of 1 January of a year.
int64_t YearStart(int year) {
    int64_t days = 0;
    for (int y = 2000; y < year; ++y) {
        days += (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0)) ? 366 : 365;
    }
    return days * 86400;
}

int YearOf(int64_t utc2000) {
    int year = 2000;
    while (YearStart(year + 1) <= utc2000) {
        ++year;
    }
    return year;
}

struct RefConstituent {
    int number;  // in the database
    double speedDegPerHour;
    double amplitudeMm;
    double phaseDeg;
    // Per year from kFirstYear: node factor at mid-year and the node angle's
    // change since kFirstYear (degrees, unwrapped), from the database's
    // equilibrium arguments less the steady advance of the speed.
    std::vector<double> f, du;
    double v0;  // V0 + u at 1 January of kFirstYear
};

constexpr int kFirstYear = 1998;
constexpr int kLastYear = 2053;

double Wrap(double deg) { return deg - 360.0 * std::floor((deg + 180.0) / 360.0); }

// The database tabulates f and u once a year; between the mid-years a cubic
// through four years follows the 18.6-year node cycle to a few thousandths
// of a degree, where holding the year's value would be up to a degree off.
double Cubic(const std::vector<double>& v, double x) {
    int i = static_cast<int>(std::floor(x));
    i = std::clamp(i, 1, static_cast<int>(v.size()) - 3);
    const double t = x - i;
    const double p0 = v[i - 1], p1 = v[i], p2 = v[i + 1], p3 = v[i + 2];
    return p1 * (1 - t) * (1 + t) * (2 - t) / 2 + p2 * t * (1 + t) * (2 - t) / 2 -
           p0 * t * (1 - t) * (2 - t) / 6 + p3 * t * (1 + t) * (t - 1) / 6;
}

struct Reference {
    std::vector<RefConstituent> list;
    double datumMm = 0;
    int64_t meridianS = 0;

    void Add(int number, int dbFirstYear, double amplitudeMm, double phaseDeg) {
        RefConstituent c{number, get_speed(number), amplitudeMm, phaseDeg, {}, {}, 0};
        c.v0 = get_equilibrium(number, kFirstYear - dbFirstYear);
        double last = 0;
        for (int y = kFirstYear; y <= kLastYear; ++y) {
            c.f.push_back(get_node_factor(number, y - dbFirstYear));
            const double hours = static_cast<double>(YearStart(y) - YearStart(kFirstYear)) / 3600.0;
            const double u = Wrap(get_equilibrium(number, y - dbFirstYear) - c.v0 -
                                  std::fmod(c.speedDegPerHour * hours, 360.0));
            last += Wrap(u - Wrap(last));
            c.du.push_back(last);
        }
        list.push_back(std::move(c));
    }

    // Fractional year index of a UTC time against the mid-years.
    static double YearIndex(int64_t utc) {
        const int year = YearOf(utc);
        const double mid = (YearStart(year) + YearStart(year + 1)) / 2.0;
        const double length = static_cast<double>(YearStart(year + 1) - YearStart(year));
        return year - kFirstYear + (static_cast<double>(utc) - mid) / length;
    }

    void Terms(const RefConstituent& c, int64_t utc, double x, double* f, double* argRad) const {
        *f = Cubic(c.f, x);
        const double hours = static_cast<double>(utc - YearStart(kFirstYear)) / 3600.0;
        const double arg = std::fmod(c.speedDegPerHour * hours, 360.0) + c.v0 + Cubic(c.du, x) +
                           c.speedDegPerHour * static_cast<double>(meridianS) / 3600.0 - c.phaseDeg;
        *argRad = arg * kPi / 180.0;
    }

    // Rate (mm/s) at UTC seconds since 2000-01-01.
    double Rate(int64_t utc) const {
        const double x = YearIndex(utc);
        double rate = 0;
        for (const RefConstituent& c : list) {
            double f = 0, a = 0;
            Terms(c, utc, x, &f, &a);
            rate -= f * c.amplitudeMm * std::sin(a) * c.speedDegPerHour * kPi / 180.0 / 3600.0;
        }
        return rate;
    }
    double Height(int64_t utc) const {
        const double x = YearIndex(utc);
        double h = datumMm;
        for (const RefConstituent& c : list) {
            double f = 0, a = 0;
            Terms(c, utc, x, &f, &a);
            h += f * c.amplitudeMm * std::cos(a);
        }
        return h;
    }
};

struct Extreme {
    int type;      // kTideHighWater or kTideLowWater
    int64_t time;  // UTC seconds since 2000-01-01
    double heightMm;
};

std::vector<Extreme> ReferenceExtremes(const Reference& ref, int64_t from, int64_t to) {
    std::vector<Extreme> out;
    int64_t a = from;
    double ra = ref.Rate(a);
    for (int64_t b = from + 60; b <= to; b += 60) {
        const double rb = ref.Rate(b);
        if ((ra > 0) != (rb > 0)) {
            int64_t lo = a;
            int64_t hi = b;
            const bool loPositive = ra > 0;
            while (hi - lo > 1) {
                const int64_t mid = (lo + hi) / 2;
                if ((ref.Rate(mid) > 0) == loPositive) {
                    lo = mid;
                } else {
                    hi = mid;
                }
            }
            out.push_back({loPositive ? kTideHighWater : kTideLowWater, lo, ref.Height(lo)});
        }
        a = b;
        ra = rb;
    }
    return out;
}

// Whether SWEEP_WITHOUT names the constituent.
bool LeftOut(const char* name) {
    const char* list = std::getenv("SWEEP_WITHOUT");
    if (list == nullptr) return false;
    const std::string all = std::string(",") + list + ",";
    return all.find(std::string(",") + name + ",") != std::string::npos;
}

// The engine's harmonic model in double precision: the same node data,
// amplitudes and offset angles as its fixed-point sums, but exact angles
// t x 2^shift / period and exact sines. Rate in mm/s at station time t.
double ModelRate(const TideStation_tag& station, int64_t t) {
    TcNodeData_tag node;
    static TcComponent_tag comps[kTcMaxConstituents];
    compute_global_tide_data(&node, t - station.meridian);
    set_tide_data(&station, &node, comps);
    double rate = 0;
    for (int k = 0; k < station.count; ++k) {
        const TcConstituentRow_tag& row = constituent_table[station.constituents[k].index];
        if (row.period <= 1) continue;
        const int64_t p = static_cast<int64_t>(row.period);
        int64_t c = ((t % p) + p) % p;
        for (uint32_t i = 0; i < row.shift; ++i) {
            c *= 2;
            if (c >= p) c -= p;
        }
        const double turns = static_cast<double>(c) / static_cast<double>(p) +
                             static_cast<double>(comps[k].offset) / 65536.0;
        const double omega = 2 * kPi * std::ldexp(1.0, static_cast<int>(row.shift)) /
                             static_cast<double>(row.period);
        rate -=
            static_cast<double>(comps[k].amplitude) / 65536.0 * omega * std::sin(2 * kPi * turns);
    }
    return rate;
}

// Its extremes between two UTC times, to the second.
std::vector<Extreme> ModelExtremes(const TideStation_tag& station, int64_t from, int64_t to) {
    std::vector<Extreme> out;
    const int64_t m = station.meridian;
    int64_t a = from;
    double ra = ModelRate(station, a + m);
    for (int64_t b = from + 60; b <= to; b += 60) {
        const double rb = ModelRate(station, b + m);
        if ((ra > 0) != (rb > 0)) {
            int64_t lo = a;
            int64_t hi = b;
            const bool loPositive = ra > 0;
            while (hi - lo > 1) {
                const int64_t mid = (lo + hi) / 2;
                if ((ModelRate(station, mid + m) > 0) == loPositive) {
                    lo = mid;
                } else {
                    hi = mid;
                }
            }
            out.push_back({loPositive ? kTideHighWater : kTideLowWater, lo, 0.0});
        }
        a = b;
        ra = rb;
    }
    return out;
}

// The nearest extreme of the same type within half an hour, or null.
const Extreme* Nearest(const std::vector<Extreme>& list, const Extreme& x) {
    const Extreme* best = nullptr;
    for (const Extreme& e : list) {
        if (e.type == x.type && std::llabs(e.time - x.time) < 1800 &&
            (best == nullptr || std::llabs(e.time - x.time) < std::llabs(best->time - x.time))) {
            best = &e;
        }
    }
    return best;
}

// Second derivative of the reference's height, mm/h^2.
double Curvature(const Reference& ref, int64_t t) {
    return (ref.Rate(t + 300) - ref.Rate(t - 300)) / 600.0 * 3600.0 * 3600.0;
}

int Sweep(const char* file, const char* prefix, int firstYear, int years) {
    std::string path = file;
    if (!open_tide_db(path.data())) {
        std::fprintf(stderr, "cannot open %s\n", file);
        return 1;
    }
    const DB_HEADER_PUBLIC db = get_tide_db_header();
    TIDE_STATION_HEADER header;
    NV_INT32 number = -1;
    for (NV_INT32 i = 0; get_partial_tide_record(i, &header); ++i) {
        if (header.record_type == REFERENCE_STATION &&
            std::strncmp(header.name, prefix, std::strlen(prefix)) == 0) {
            number = i;
            break;
        }
    }
    auto record = std::make_unique<TIDE_RECORD>();
    if (number < 0 || read_tide_record(number, record.get()) < 0) {
        std::fprintf(stderr, "no reference station named %s...\n", prefix);
        return 1;
    }
    const double mmPerUnit = MillimetresPerUnit(get_level_units(record->level_units));
    if (mmPerUnit == 0.0) {
        std::fprintf(stderr, "not a tide station\n");
        return 1;
    }
    const int zone = record->zone_offset;
    const int64_t meridianS =
        (zone < 0 ? -1 : 1) * ((std::abs(zone) / 100) * 3600L + (std::abs(zone) % 100) * 60L);

    Reference ref;
    ref.datumMm = record->datum_offset * mmPerUnit;
    ref.meridianS = meridianS;
    static TideConstituent_tag constituents[kTcMaxConstituents];
    int count = 0;
    for (NV_U_INT32 i = 0; i < db.constituents; ++i) {
        if (record->amplitude[i] <= 0.0f) {
            continue;
        }
        const NV_INT32 n = static_cast<NV_INT32>(i);
        if (LeftOut(get_constituent(n))) {
            continue;
        }
        const double mm = record->amplitude[i] * mmPerUnit;
        if (std::getenv("SWEEP_NO_M1") == nullptr || std::strcmp(get_constituent(n), "M1") != 0) {
            ref.Add(n, db.start_year, mm, record->epoch[i]);
        }
        const int row = MatchRow(get_speed(n));
        if (row < 0) {
            std::printf("no row for %s (%.4f mm)\n", get_constituent(n), mm);
            continue;
        }
        // As the station loader stores a pair.
        TideConstituent_tag& c = constituents[count++];
        c.amplitude = static_cast<uint16_t>(static_cast<int32_t>(mm));
        c.fraction = std::getenv("SWEEP_WHOLE") != nullptr
                         ? 0
                         : static_cast<uint16_t>(
                               std::min(std::round((mm - std::floor(mm)) * 65536.0), 65535.0));
        if (std::getenv("SWEEP_NO_M1") != nullptr && std::strcmp(get_constituent(n), "M1") == 0) {
            c.amplitude = 0;
        }
        c.phase = tc_ToFixed(std::fmod(static_cast<double>(record->epoch[i]), 360.0) / 360.0);
        c.index = static_cast<uint16_t>(row);
    }
    static tc_fixed ratios0[kTcMaxRatios];
    TideStation_tag station{};
    station.z0 = static_cast<int16_t>(ref.datumMm);
    station.count = count;
    station.constituents = constituents;
    station.meridian = meridianS;
    if (std::getenv("SWEEP_EVENTS") != nullptr) {
        int64_t t = std::atoll(std::getenv("SWEEP_EVENTS")) + meridianS;
        for (int i = 0; i < 12; ++i) {
            const TcEvent_tag e = next_primary_tide(&station, t, ratios0);
            std::printf("event %d at %lld\n", e.type, static_cast<long long>(e.time - meridianS));
            t = e.time + kTcEventGapS;
        }
    }
    std::printf("%s: %d constituents, meridian %lld s\n", record->header.name, count,
                static_cast<long long>(meridianS));

    if (std::getenv("SWEEP_TERMS") != nullptr) {
        const int64_t u = YearStart(firstYear) + 40 * 86400 + 3600 * 5;
        TcNodeData_tag node;
        static TcComponent_tag comps[kTcMaxConstituents];
        compute_global_tide_data(&node, u);
        set_tide_data(&station, &node, comps);
        int k = 0;
        for (const RefConstituent& c : ref.list) {
            if (MatchRow(c.speedDegPerHour) < 0) continue;
            while (constituents[k].amplitude == 0) ++k;
            const double e = static_cast<double>(fixed_multiply(
                                 fixed_positive_cos(compute_angle(constituents[k].index,
                                                                  comps[k].offset, u + meridianS)),
                                 comps[k].amplitude)) /
                             65536.0;
            double f = 0, arg = 0;
            ref.Terms(c, u, Reference::YearIndex(u), &f, &arg);
            std::printf("%-6s row %3d A %7.1f engine %8.2f reference %8.2f\n",
                        get_constituent(c.number), constituents[k].index, c.amplitudeMm, e,
                        f * c.amplitudeMm * std::cos(arg));
            ++k;
        }
    }
    if (std::getenv("SWEEP_HEIGHTS") != nullptr) {
        for (int64_t u = YearStart(firstYear); u < YearStart(firstYear) + 86400; u += 3 * 3600) {
            std::printf("%lld engine %d reference %.1f\n", static_cast<long long>(u),
                        compute_primary_tide(&station, u + meridianS), ref.Height(u));
        }
    }
    // Station days: midnight of the station's own clock.
    const int64_t from = YearStart(firstYear) - meridianS;
    const int64_t to = YearStart(firstYear + years) - meridianS;
    const std::vector<Extreme> reference = ReferenceExtremes(ref, from - 3600, to + 3600);

    std::vector<Extreme> engine;
    int fullDays = 0;
    static tc_fixed ratios[kTcMaxRatios];
    for (int64_t day = from; day < to; day += 86400) {
        int64_t t = day + meridianS - 900;  // station seconds
        int kept = 0;
        for (int i = 0; i < 9 && kept < 5; ++i) {
            const TcEvent_tag e = next_primary_tide(&station, t, ratios);
            t = e.time + kTcEventGapS;
            if (e.type == kTideNoEvent) {
                continue;
            }
            const int64_t rest = ((e.time % 60) + 60) % 60;
            const int64_t rounded = std::getenv("SWEEP_RAW") != nullptr ? e.time
                                    : rest <= 30                        ? e.time - rest
                                                                        : e.time + (60 - rest);
            const int64_t utc = rounded - meridianS;
            if (utc >= day && utc < day + 86400) {
                engine.push_back({e.type, utc, compute_primary_tide(&station, e.time) * 1.0});
                ++kept;
            }
        }
        if (kept == 5) {
            ++fullDays;
        }
    }

    int inRange = 0;
    int missing = 0;
    int missingOnShortDays = 0;  // on days whose list has room left
    int overMinute = 0;
    double worst = 0;
    std::vector<std::pair<double, const Extreme*>> errors;
    for (const Extreme& r : reference) {
        if (r.time < from || r.time >= to) {
            continue;
        }
        ++inRange;
        const Extreme* best = nullptr;
        for (const Extreme& e : engine) {
            if (e.type == r.type && std::llabs(e.time - r.time) < 1800 &&
                (best == nullptr ||
                 std::llabs(e.time - r.time) < std::llabs(best->time - r.time))) {
                best = &e;
            }
        }
        if (best == nullptr) {
            ++missing;
            const int64_t day = from + (r.time - from) / 86400 * 86400;
            int listed = 0;
            for (const Extreme& e : engine) {
                listed += e.time >= day && e.time < day + 86400 ? 1 : 0;
            }
            if (listed < 5) {
                ++missingOnShortDays;
            }
            std::printf("missing %s at %lld (%.1f mm)\n", r.type == kTideHighWater ? "HW" : "LW",
                        static_cast<long long>(r.time), r.heightMm);
            continue;
        }
        const double dt = static_cast<double>(best->time - r.time);
        errors.push_back({std::fabs(dt), &r});
        worst = std::max(worst, std::fabs(dt));
        if (std::fabs(dt) > 60.0) {
            ++overMinute;
        }
    }
    std::sort(errors.begin(), errors.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t i = 0; i < errors.size() && i < 8; ++i) {
        std::printf("off %.0f s: %s at %lld (%.1f mm, curvature %.2f mm/h^2)\n", errors[i].first,
                    errors[i].second->type == kTideHighWater ? "HW" : "LW",
                    static_cast<long long>(errors[i].second->time), errors[i].second->heightMm,
                    Curvature(ref, errors[i].second->time));
    }
    if (std::getenv("SWEEP_MODEL") != nullptr) {
        const std::vector<Extreme> model = ModelExtremes(station, from - 3600, to + 3600);
        // Per reference extreme: reference - model and engine - model.
        double worstModel = 0;
        double worstEngine = 0;
        int modelOver = 0;
        int engineOver = 0;
        int compared = 0;
        for (const Extreme& r : reference) {
            if (r.time < from || r.time >= to) continue;
            const Extreme* mo = Nearest(model, r);
            const Extreme* en = Nearest(engine, r);
            if (mo == nullptr || en == nullptr) continue;
            ++compared;
            const double dm = std::fabs(static_cast<double>(mo->time - r.time));
            const double de = std::fabs(static_cast<double>(en->time - mo->time));
            worstModel = std::max(worstModel, dm);
            worstEngine = std::max(worstEngine, de);
            modelOver += dm > 60 ? 1 : 0;
            engineOver += de > 60 ? 1 : 0;
            if (dm > 60 || de > 60) {
                std::printf(
                    "  %s at %lld: model %+lld s from the reference, engine %+lld s from "
                    "the model (curvature %.2f mm/h^2)\n",
                    r.type == kTideHighWater ? "HW" : "LW", static_cast<long long>(r.time),
                    static_cast<long long>(mo->time - r.time),
                    static_cast<long long>(en->time - mo->time), Curvature(ref, r.time));
            }
        }
        std::printf(
            "model in double: %d compared; model vs reference worst %.0f s (%d over 60 s); "
            "engine vs model worst %.0f s (%d over 60 s)\n",
            compared, worstModel, modelOver, worstEngine, engineOver);
    }
    {
        // Station days whose reference holds more extremes than the day list's five.
        int crowded = 0;
        int beyond = 0;
        for (int64_t day = from; day < to; day += 86400) {
            int n = 0;
            for (const Extreme& r : reference) n += r.time >= day && r.time < day + 86400 ? 1 : 0;
            if (n > 5) {
                ++crowded;
                beyond += n - 5;
            }
        }
        std::printf(
            "%d station days with more than five reference extremes (%d extremes beyond "
            "the fifth)\n",
            crowded, beyond);
    }
    std::printf(
        "%d reference extremes, %d missing (%d on days with room left), %d listed more than "
        "60 s off, worst %.0f s; %zu listed, %d days with five\n",
        inRange, missing, missingOnShortDays, overMinute, worst, engine.size(), fullDays);
    close_tide_db();
    return 0;
}

int Constituents(const char* file) {
    std::string path = file;
    if (!open_tide_db(path.data())) {
        std::fprintf(stderr, "cannot open %s\n", file);
        return 1;
    }
    const DB_HEADER_PUBLIC db = get_tide_db_header();
    for (NV_U_INT32 i = 0; i < db.constituents; ++i) {
        const NV_INT32 n = static_cast<NV_INT32>(i);
        const int row = MatchRow(get_speed(n));
        if (row < 0) {
            continue;
        }
        const TcConstituentRow_tag& r = constituent_table[row];
        double worstF = 0;
        double worstDeg = 0;
        int worstYear = 0;
        for (int year = 2000; year <= 2050; ++year) {
            TcNodeData_tag node;
            const int64_t jan = YearStart(year);
            const int64_t mid = YearStart(year) + (YearStart(year + 1) - YearStart(year)) / 2;
            compute_global_tide_data(&node, mid);
            const double f = static_cast<double>(node.f[r.fSlot]) / 65536.0;
            const double u = static_cast<double>(node.u[r.uSlot]) / 65536.0;
            const double v = static_cast<double>(r.v0) / 65536.0 +
                             static_cast<double>(period_fraction(jan, r.period, r.shift)) / 65536.0;
            const double deg = std::fmod((u + v) * 360.0, 360.0);
            double miss =
                std::fmod(deg - get_equilibrium(n, year - db.start_year) + 540.0, 360.0) - 180.0;
            const double fMiss = f - get_node_factor(n, year - db.start_year);
            if (std::fabs(fMiss) > std::fabs(worstF)) {
                worstF = fMiss;
            }
            if (std::fabs(miss) > std::fabs(worstDeg)) {
                worstDeg = miss;
                worstYear = year;
            }
        }
        if (std::fabs(worstF) > 0.002 || std::fabs(worstDeg) > 0.2) {
            std::printf("row %3d %-8s f off by %+.4f, V0 + u by %+.2f deg (%d)\n", row,
                        get_constituent(n), worstF, worstDeg, worstYear);
        }
    }
    close_tide_db();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--constituents") == 0) {
        return Constituents(argv[2]);
    }
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <file.tcd> <station name prefix> <first year> <years>\n",
                     argv[0]);
        return 2;
    }
    return Sweep(argv[1], argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
}
