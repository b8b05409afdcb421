// Admiralty standard ports: parameters for a date, the simplified harmonic
// sum with its shallow-water terms, high and low waters found on heights,
// series and the day's events.

#include "engine/chartlib/tides/tc_admiralty.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "engine/chartlib/tides/tc_admiralty_internal.h"
#include "engine/chartlib/tides/tc_moon_phase.h"
#include "engine/chartlib/tides/tc_station_work.h"
#include "engine/chartlib/tides/tc_status.h"
#include "engine/chartlib/util/ut_date.h"

namespace {

// Turns the loaded record of a standard port into tide heights and high and low waters.
// tc_GetTideParamByDate must fill the port's coefficients for a date before the queries run,
// because these read the coefficients and not the monthly tables. A BaPredictor expands the
// coefficients into three groups of constituents, sums them for each height asked for, and
// searches those heights for extremes. Times inside are seconds from kTcEpoch2000 on the port's
// meridian, so wall-clock input is converted first. Secondary ports are handed to the
// tc_BASecondary functions, for a day's events only after the standard port's events are found.
constexpr uint32_t kNoValueBits = 0xFFFFFFFFu;
constexpr int64_t kSearchWindowS = 144000;  // 40 hours
constexpr int64_t kFirstStepS = 600;
// Besides the stride of the bracket search, this is the distance TC_ba_next_primary_tides moves
// past an event before it searches again, so a change here also alters which events that series
// reports.
constexpr int64_t kProbeStepS = 10800;
constexpr int64_t kNarrowLimitS = 180;
constexpr int64_t kDayS = 86400;

// The inferred constituents: each group's rows are summed in this order.
// Offsets 60075, 62805 and 2731 are 330, 345 and 15 degrees.
constexpr BaGroupRow_tag kLunarRows[] = {
    {0, kBaM2, 0, 65536},      {16, kBaM2, 60075, 1661}, {17, kBaM2, 60075, 2003},
    {12, kBaM2, 62805, 12548}, {13, kBaM2, 62805, 2383}, {32, kBaM2, 2731, 484},
    {15, kBaM2, 2731, 1853},
};
// The last number is a 16.16 fraction of the source amplitude: 17836 / 65536 is about 0.272, so an
// S2 of 1000 mm gives that row 272 mm.
constexpr BaGroupRow_tag kSolarRows[] = {
    {1, kBaS2, 0, 65536},
    {18, kBaS2, 0, 3841},
    {14, kBaS2, 0, 17836},
};
// This group has two sources, K1 and O1, and the row with ratio 65536 carries each of them over
// unchanged.
constexpr BaGroupRow_tag kDiurnalRows[] = {
    {2, kBaK1, 0, 65536},  {40, kBaK1, 0, 1271}, {11, kBaK1, 0, 21688}, {42, kBaK1, 0, 933},
    {22, kBaK1, 0, 3664},  {3, kBaO1, 0, 65536}, {28, kBaO1, 0, 1661},  {38, kBaO1, 0, 2003},
    {10, kBaO1, 0, 12548}, {33, kBaO1, 0, 2384},
};

struct GroupDef {
    const BaGroupRow_tag* rows;
    int count;
};
constexpr GroupDef kGroupDefs[kBaGroups] = {
    {kLunarRows, static_cast<int>(std::size(kLunarRows))},
    {kSolarRows, static_cast<int>(std::size(kSolarRows))},
    {kDiurnalRows, static_cast<int>(std::size(kDiurnalRows))},
};

// A value of the record that can enter the arithmetic: present and finite
// (a damaged record must not turn into an undefined float conversion).
bool Usable(float v) { return ba_HasValue(v) && std::isfinite(v); }

// x 1000, truncated, held inside 16 bits.
int16_t ToMillimetres(float v) {
    const float mm = v * 1000.0f;
    // Both limits are tested before the cast because converting an out-of-range float to an
    // integer is undefined. A NaN would pass both tests, so callers check Usable first.
    if (mm >= 32767.0f) {
        return 32767;
    }
    if (mm <= -32768.0f) {
        return -32768;
    }
    // The cast cuts towards zero: 0.0009 becomes 0, and -1.9996 becomes -1999.
    return static_cast<int16_t>(mm);
}

// Degrees to 16.16 turns, halves away from zero.
tc_fixed DegreesToTurns(float degrees) {
    // Only the fraction of a turn matters; whole turns are dropped from
    // absurd values so that later angle sums cannot overflow.
    if (std::fabs(degrees) > 1.0e6f) {
        degrees = std::fmod(degrees, 360.0f);
    }
    // One turn is 65536, so 90 degrees gives 16384.
    const double turns = static_cast<double>(degrees / 360.0f * 65536.0f);
    return static_cast<tc_fixed>(std::llround(turns));
}

int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    // C++ division cuts towards zero, so an inexact quotient of operands with different signs is
    // one too high: -1 / 60 gives 0, and the floor is -1.
    if ((a % b != 0) && ((a < 0) != (b < 0))) {
        --q;
    }
    return q;
}

// a / b rounded half away from zero, b != 0.
__int128 RoundDiv128(__int128 a, __int128 b) {
    // With the divisor made positive, the sign of a alone decides the direction of rounding: -7 /
    // 2 becomes -((7 + 1) / 2) = -4.
    if (b < 0) {
        a = -a;
        b = -b;
    }
    return a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b);
}

// Tests the two ends only, so it relies on the valid times forming one unbroken range. The
// meridian is subtracted because compute_ba_tide passes the same difference to the node
// computation.
bool SpanValid(const BaCoefficients_tag* c, int64_t from, int64_t to) {
    return tc_node_time_valid(from - c->meridian) && tc_node_time_valid(to - c->meridian);
}

}  // namespace

float ba_NoValue() { return std::bit_cast<float>(kNoValueBits); }

// The marker for a missing value is a NaN, which compares unequal even to itself, so the bits are
// compared instead of the floats.
bool ba_HasValue(float v) { return std::bit_cast<uint32_t>(v) != kNoValueBits; }

// Clears the whole record, so every flag is off and the coefficients are zero until they are
// loaded. The table pointer is stored as given and read again by tc_GetTideParamByDate, so the
// table must outlive the port.
void ba_InitPort(BaPort_tag* work, tag_BPTable* table) {
    std::memset(static_cast<void*>(work), 0, sizeof *work);
    work->table = table;
}

// ---------------------------------------------------------------------------
// Shared helpers of the standard and secondary port code.

BaPredictor::BaPredictor(const BaCoefficients_tag* coefficients) : coefficients_(coefficients) {
    build_ba_coefficients(coefficients, groups_, &components_);
}

int64_t BaPredictor::Height(int64_t t) { return round_fixed_to_int(Fixed(t)); }

tc_fixed BaPredictor::Fixed(int64_t t) {
    return compute_ba_tide(coefficients_, groups_, &components_, t);
}

// Finds the first high or low water after t in four steps: the direction of the tide at t, a
// bracket around the turn, narrowing of that bracket, and a parabola through the last three
// heights. The direction at t fixes the kind, so a start just after a high water yields the next
// low water. If nothing turns within the window, the result is kTideNoEvent with the end of the
// window as its time.
TcEvent_tag BaPredictor::NextExtreme(int64_t t) {
    const int64_t end = t + kSearchWindowS;
    const int64_t start = Fixed(t);
    int64_t x = t + kFirstStepS;
    int64_t hx = 0;
    for (; x <= end; x += kFirstStepS) {
        hx = Fixed(x);
        // Neighbouring heights can be equal near a turn, so the search steps on until the height
        // differs; without a difference there is no direction to follow.
        if (hx != start) {
            break;
        }
    }
    if (x > end) {
        return {kTideNoEvent, end};
    }
    // Falling towards x: a low water comes first.
    const bool high = !(start >= hx);
    auto sense = [](int64_t a, int64_t b) { return b > a ? 1 : (b < a ? -1 : 0); };

    int64_t left = t, hl = start, mid = x, hm = hx, right = 0, hr = 0;
    for (;;) {
        right = mid + kProbeStepS;
        if (right > end) {
            return {kTideNoEvent, end};
        }
        hr = Fixed(right);
        // The turn lies between left and right once the height stops moving the way it did from
        // left to mid. An equal height also ends the walk, since the tide may have turned between
        // two equal samples.
        if (hr == hm || sense(hl, hm) != sense(hm, hr)) {
            break;
        }
        left = mid;
        hl = hm;
        mid = right;
        hm = hr;
    }

    auto extreme = [high](int64_t v, int64_t a, int64_t b) {
        return high ? (v >= a && v >= b) : (v <= a && v <= b);
    };
    // Each round keeps a middle at least as extreme as both flanks. The left half is tested first
    // and a tie counts as a hit, so of two equal heights the earlier one becomes the middle.
    while (right - left > kNarrowLimitS) {
        const int64_t m1 = left + (mid - left) / 2;
        const int64_t h1 = Fixed(m1);
        if (extreme(h1, hl, hm)) {
            right = mid;
            hr = hm;
            mid = m1;
            hm = h1;
            continue;
        }
        const int64_t m2 = mid + (right - mid) / 2;
        const int64_t h2 = Fixed(m2);
        if (extreme(h2, hm, hr)) {
            left = mid;
            hl = hm;
            mid = m2;
            hm = h2;
            continue;
        }
        // Neither midpoint beats the middle: they become the flanks (and
        // end the narrowing once they are 180 s apart or closer).
        left = m1;
        hl = h1;
        right = m2;
        hr = h2;
    }

    // Vertex of the parabola through the flanks and the middle; wide
    // arithmetic because heights near the saturation limits must not overflow.
    int64_t event = mid;
    const __int128 curvature = static_cast<__int128>(hl) + hr - 2 * static_cast<__int128>(hm);
    if (curvature != 0) {
        const __int128 d = mid - left;
        // With both flanks 90 s away and heights 100, 110 and 106, the curvature is -14 and the
        // shift is (-6 x 90) / (-28), rounded to 19 s after the middle.
        const __int128 shift = RoundDiv128((static_cast<__int128>(hl) - hr) * d, 2 * curvature);
        // A nearly flat curve can put the vertex absurdly far away; such a shift is ignored and
        // the middle stands as the event.
        if (shift > -kSearchWindowS && shift < kSearchWindowS) {
            event = mid + static_cast<int64_t>(shift);
        }
    }
    return {high ? kTideHighWater : kTideLowWater, event};
}

// Converts a wall-clock date and time to the inner time scale. It needs localMinusMeridian, which
// tc_GetTideParamByDate sets, and leaves the output untouched on failure.
uint32_t ba_local_to_station(const BaCoefficients_tag* c, uint32_t date, uint32_t time,
                             int64_t* out) {
    int64_t wall = 0;
    if (tc_DateTimeSeconds(0, date, time, &wall) != TC_OK) {
        return TC_DATE_CONVERSION;
    }
    *out = wall - c->localMinusMeridian - kTcEpoch2000;
    return TC_OK;
}

bool ba_span_valid(const BaCoefficients_tag* c, int64_t from, int64_t to) {
    return SpanValid(c, from, to);
}

// Rounds to the nearest full minute, with exactly 30 seconds going down: 90 becomes 60 and 91
// becomes 120. The floored remainder keeps this right before the epoch too, so -1 becomes 0.
int64_t ba_round_to_minute(int64_t t) {
    const int64_t r = t - FloorDiv(t, 60) * 60;
    return r <= 30 ? t - r : t + 60 - r;
}

// Returns the time difference of greatest magnitude with its sign kept, because the day limit in
// tc_BADailyTides depends on the sign. Missing or absurd values are skipped, and 0 is returned
// when none is left.
int64_t ba_widest_difference(const BaPort_tag* work) {
    int64_t widest = 0;
    for (int k : {kBaHwDiff1, kBaHwDiff2, kBaLwDiff1, kBaLwDiff2}) {
        const float v = work->secTimes[k];
        if (Usable(v) && std::fabs(v) < 1.0e7f) {
            const int64_t d = std::llround(v);
            if (std::llabs(d) > std::llabs(widest)) {
                widest = d;
            }
        }
    }
    return widest;
}

// ---------------------------------------------------------------------------
// Parameters for a date.

uint32_t ddays(int32_t offset, uint32_t date1, uint32_t time1, uint32_t date2, uint32_t time2,
               int32_t* out) {
    int64_t s1 = 0;
    int64_t s2 = 0;
    if (tc_DateTimeSeconds(offset, date1, time1, &s1) != TC_OK ||
        tc_DateTimeSeconds(offset, date2, time2, &s2) != TC_OK) {
        return TC_DATE_CONVERSION;
    }
    // The negated floor of the negated difference rounds up to whole days: one second after gives
    // 1, exactly 86400 seconds gives 1, and one second before gives 0.
    const int64_t diff = s1 - s2;
    *out = static_cast<int32_t>(-FloorDiv(-diff, kDayS));
    return TC_OK;
}

// Picks a mean level by the distance in days from the nearest spring tide. The list holds the lag
// of the spring tide behind the moon at 0, the level for other days at 1, and the levels for
// distances 0 to 7 from 2 on, so it needs ten entries.
uint32_t tc_BA_Mean_Level(int32_t offset, uint32_t date, uint32_t time, const float* list,
                          float* out) {
    // The last spring (new or full moon) before the time and the next one.
    ut_datetime_tag previous{date, time};
    int32_t type = 0;
    uint32_t status = tc_GetPrevMoonPhase(offset, &previous, &type);
    // Phases alternate between springs and quarters, so one further step back from a quarter
    // reaches the spring.
    if (status == TC_OK && (type == kMoonFirstQuarter || type == kMoonLastQuarter)) {
        status = tc_GetPrevMoonPhase(offset, &previous, &type);
    }
    if (status != TC_OK) {
        return status;
    }
    // The forward search starts from the spring just found, not from the given time, so that the
    // two springs are consecutive ones.
    ut_datetime_tag next = previous;
    status = tc_GetNextMoonPhase(offset, &next, &type);
    if (status == TC_OK && (type == kMoonFirstQuarter || type == kMoonLastQuarter)) {
        status = tc_GetNextMoonPhase(offset, &next, &type);
    }
    if (status != TC_OK) {
        return status;
    }
    int32_t d1 = 0;
    int32_t d2 = 0;
    status = ddays(offset, date, time, previous.date, previous.time, &d1);
    if (status == TC_OK) {
        status = ddays(offset, next.date, next.time, date, time, &d2);
    }
    if (status != TC_OK) {
        return status;
    }
    // The range check keeps the conversion to an integer and the day arithmetic below within
    // bounds.
    if (!Usable(list[0]) || list[0] < -1.0e6f || list[0] > 1.0e6f) {
        return TC_NO_DATA;
    }
    const int64_t age = static_cast<int64_t>(list[0]);
    int64_t n = std::llabs(static_cast<int64_t>(d1) - age);
    // The spring tide of the next moon may be closer. With a lag of 2, 10 days since the last
    // spring and 5 to the next, the distances are 8 and 7, so n is 7 and list[9] is used.
    if (n > age + d2) {
        n = age + d2;
    }
    // A negative lag can make n negative, so both ends of the range are tested before indexing.
    const float level = (n >= 0 && n < 8) ? list[n + 2] : list[1];
    if (!Usable(level)) {
        return TC_NO_DATA;
    }
    *out = level;
    return TC_OK;
}

// Fills the port's coefficients in place for one date. Fields are written as they are worked out,
// so an error can leave a mix of old and new values, and the coefficients must not be used after
// one.
uint32_t tc_GetTideParamByDate(BaPort_tag* work, uint32_t date, uint32_t time) {
    BaCoefficients_tag* c = &work->coefficients;
    const int32_t localOffset = tc_table_area(work->table)->localOffset;
    c->meridian = work->meridian;
    c->localMinusMeridian = static_cast<int64_t>(localOffset) - work->meridian;

    int month = 0;
    if (ut_dateisvalid(date) != 0 || ut_timeisvalid(time) != 0 || ut_getmonth(date, &month) != 0 ||
        month < 1 || month > kBaMonths) {
        return TC_DATE_CONVERSION;
    }
    const int m = month - 1;
    auto pick = [&](const float* values, uint16_t flag) {
        // A set flag means the table holds one value per month; otherwise entry 0 serves the whole
        // year.
        return (work->flags & flag) ? values[m] : values[0];
    };

    float z0 = 0.0f;
    // For the mean level the flag selects the list by moon age, not a monthly table.
    if (work->flags & kBaFlagMeanLevel) {
        const uint32_t status = tc_BA_Mean_Level(localOffset, date, time, work->meanLevel, &z0);
        if (status != TC_OK) {
            return status;
        }
    } else {
        z0 = work->meanLevel[0];
        if (!Usable(z0)) {
            return TC_NO_DATA;
        }
    }
    c->z0 = ToMillimetres(z0);

    static constexpr uint16_t kPhaseFlags[kBaMainConstituents] = {kBaFlagM2Phase, kBaFlagS2Phase,
                                                                  kBaFlagK1Phase, kBaFlagO1Phase};
    static constexpr uint16_t kAmplitudeFlags[kBaMainConstituents] = {
        kBaFlagM2Amplitude, kBaFlagS2Amplitude, kBaFlagK1Amplitude, kBaFlagO1Amplitude};
    // An amplitude or coefficient, and its phase only when it is not 0.
    auto term = [&](int index, const float* amplitudes, uint16_t amplitudeFlag, const float* phases,
                    uint16_t phaseFlag) -> uint32_t {
        const float amplitude = pick(amplitudes, amplitudeFlag);
        if (!Usable(amplitude)) {
            return TC_NO_DATA;
        }
        c->amplitude[index] = ToMillimetres(amplitude);
        c->phase[index] = 0;
        // The test is on the truncated value: an amplitude of 0.0009 counts as 0, and a missing
        // phase is then accepted.
        if (c->amplitude[index] != 0) {
            const float phase = pick(phases, phaseFlag);
            if (!Usable(phase)) {
                return TC_NO_DATA;
            }
            c->phase[index] = DegreesToTurns(phase);
        }
        return TC_OK;
    };
    for (int k = 0; k < kBaMainConstituents; ++k) {
        const uint32_t status =
            term(k, work->amplitude[k], kAmplitudeFlags[k], work->phase[k], kPhaseFlags[k]);
        if (status != TC_OK) {
            return status;
        }
    }
    uint32_t status = term(kBaQuarter, work->quarterCoefficient, kBaFlagQuarterCoefficient,
                           work->quarterPhase, kBaFlagQuarterPhase);
    if (status == TC_OK) {
        status = term(kBaSixth, work->sixthCoefficient, kBaFlagSixthCoefficient, work->sixthPhase,
                      kBaFlagSixthPhase);
    }
    if (status != TC_OK) {
        return status;
    }
    const float seasonal = pick(work->seasonal, kBaFlagSeasonal);
    if (!Usable(seasonal)) {
        return TC_NO_DATA;
    }
    c->seasonal = ToMillimetres(seasonal);

    // A negative amplitude has no meaning in the sum: drop the term.
    for (int k = 0; k < kBaTerms; ++k) {
        if (c->amplitude[k] < 0) {
            c->amplitude[k] = 0;
            c->phase[k] = 0;
        }
    }
    return TC_OK;
}

// ---------------------------------------------------------------------------
// The harmonic sum.

void build_ba_coefficients(const BaCoefficients_tag* coefficients, BaGroup_tag* groups,
                           BaComponents_tag* components) {
    for (int g = 0; g < kBaGroups; ++g) {
        BaGroup_tag& group = groups[g];
        group.station = TideStation_tag{};
        group.station.count = kGroupDefs[g].count;
        group.station.constituents = group.constituents;
        group.station.meridian = coefficients->meridian;
        group.station.localMinusMeridian = coefficients->localMinusMeridian;
        group.constant = 0;
        for (int k = 0; k < kGroupDefs[g].count; ++k) {
            const BaGroupRow_tag& row = kGroupDefs[g].rows[k];
            const int64_t main =
                coefficients->amplitude[row.source] > 0 ? coefficients->amplitude[row.source] : 0;
            // Adding half a unit before the shift rounds to nearest: an M2 of 2000 mm with ratio
            // 12548 gives 383 mm. No ratio exceeds 65536, so the result is at most the 16-bit
            // source and fits.
            group.constituents[k].amplitude =
                static_cast<uint16_t>((main * row.ratio + 0x8000) >> 16);
            group.constituents[k].phase = coefficients->phase[row.source] + row.phaseOffset;
            group.constituents[k].index = row.index;
        }
    }
    // The constant level goes into the diurnal group because the other two form the rotating
    // vector in compute_ba_tide, where a constant would distort its length and angle.
    groups[kBaDiurnalGroup].constant = int_to_fixed(static_cast<int64_t>(coefficients->z0) +
                                                    static_cast<int64_t>(coefficients->seasonal));
    // Marking the components invalid forces the first height to compute its node data, as they
    // belong to no time yet.
    components->valid = false;
    components->nodeTime = 0;
}

void sum_ba_components(const BaGroup_tag* group, const TcComponent_tag* components, int64_t t,
                       tc_fixed* sinSum, tc_fixed* cosSum) {
    tc_fixed s = 0;
    tc_fixed c = 0;
    for (int k = 0; k < group->station.count; ++k) {
        const tc_fixed angle =
            compute_angle(group->station.constituents[k].index, components[k].offset, t);
        s = fixed_add(s, fixed_multiply(fixed_positive_sin(angle), components[k].amplitude));
        c = fixed_add(c, fixed_multiply(fixed_positive_cos(angle), components[k].amplitude));
    }
    *sinSum = s;
    *cosSum = c;
}

tc_fixed compute_ba_tide(const BaCoefficients_tag* coefficients, BaGroup_tag* groups,
                         BaComponents_tag* components, int64_t t) {
    // Node data are costly compared with one sum, so they are reused for times up to
    // kTcNodeRefreshS either side of nodeTime. The global data must be computed before the groups'
    // data, which are derived from them.
    if (!components->valid || std::llabs(t - components->nodeTime) > kTcNodeRefreshS) {
        compute_global_tide_data(&components->node, t - coefficients->meridian);
        for (int g = 0; g < kBaGroups; ++g) {
            set_tide_data(&groups[g].station, &components->node, components->group[g]);
        }
        components->nodeTime = t;
        components->valid = true;
    }
    tc_fixed p[kBaGroups] = {};
    tc_fixed c[kBaGroups] = {};
    for (int g = 0; g < kBaGroups; ++g) {
        sum_ba_components(&groups[g], components->group[g], t, &p[g], &c[g]);
        c[g] = fixed_add(groups[g].constant, c[g]);
    }
    // The semidiurnal tide as one rotating vector: its length drives the
    // shallow-water terms, its angle their phase.
    const tc_fixed semidiurnal = fixed_add(c[kBaLunarGroup], c[kBaSolarGroup]);
    tc_fixed theta = 0;
    tc_fixed r = 0;
    cartesian_to_polar(semidiurnal, fixed_minus(fixed_add(p[kBaLunarGroup], p[kBaSolarGroup])),
                       &theta, &r);
    // The shallow-water terms grow with the square and the cube of the range in metres, while
    // their coefficients are stored times 1000, so the products come out in millimetres. With 3 m
    // and a quarter coefficient of 10, the term peaks at 9 x 10 = 90 mm.
    const tc_fixed rm = fixed_scale(r, 1000);  // metres
    const tc_fixed rm2 = fixed_square(rm);
    const tc_fixed quarter =
        fixed_multiply(fixed_positive_cos(2 * theta + coefficients->phase[kBaQuarter]),
                       fixed_multiply_int(rm2, coefficients->amplitude[kBaQuarter]));
    const tc_fixed sixth = fixed_multiply(
        fixed_positive_cos(3 * theta + coefficients->phase[kBaSixth]),
        fixed_multiply_int(fixed_multiply(rm, rm2), coefficients->amplitude[kBaSixth]));
    tc_fixed height = fixed_add(semidiurnal, c[kBaDiurnalGroup]);
    height = fixed_add(height, quarter);
    return fixed_add(height, sixth);
}

int32_t ba_compute_primary_tide(const BaCoefficients_tag* coefficients, int64_t t) {
    BaPredictor predictor(coefficients);
    return static_cast<int32_t>(predictor.Height(t));
}

// One predictor serves the whole array, so node data are shared between neighbouring samples; a
// loop over ba_compute_primary_tide would work them out again for each one.
void ba_compute_primary_tide_array(const BaCoefficients_tag* coefficients, int64_t t, int64_t step,
                                   int32_t count, int32_t* values) {
    BaPredictor predictor(coefficients);
    for (int32_t i = 0; i < count; ++i) {
        values[i] = static_cast<int32_t>(predictor.Height(t + i * step));
    }
}

TcEvent_tag ba_next_primary_tide(const BaCoefficients_tag* coefficients, int64_t t) {
    BaPredictor predictor(coefficients);
    return predictor.NextExtreme(t);
}

// Works through the series in chunks, with values as scratch space for one chunk; it needs room
// for count or kTcChunkSamples heights, whichever is smaller.
uint32_t TC_ba_compute_primary_tide_array(const BaCoefficients_tag* coefficients, int32_t local,
                                          int32_t step, int32_t count, TideSample_tag* out,
                                          int32_t* values) {
    if (step <= 0 || count <= 0) {
        return TC_BAD_STEP;
    }
    // The wall clock is read without sign, as by the harmonic engine.
    const int64_t t0 = static_cast<int64_t>(static_cast<uint32_t>(local)) -
                       coefficients->localMinusMeridian - kTcEpoch2000;
    const int64_t last = t0 + static_cast<int64_t>(count - 1) * step;
    // A single sample has no neighbour to show its direction and needs a search for the next
    // extreme, so the whole search window must be valid.
    if (!SpanValid(coefficients, t0, count == 1 ? t0 + kSearchWindowS : last)) {
        return TC_DATE_RANGE;
    }
    int32_t previous = 0;
    for (int32_t done = 0; done < count;) {
        const int32_t n = count - done < kTcChunkSamples ? count - done : kTcChunkSamples;
        ba_compute_primary_tide_array(coefficients, t0 + static_cast<int64_t>(done) * step, step, n,
                                      values);
        // The sum is made without sign so that it wraps instead of overflowing a signed integer.
        const int32_t chunkLocal =
            static_cast<int32_t>(static_cast<uint32_t>(local) +
                                 static_cast<uint32_t>(done) * static_cast<uint32_t>(step));
        // The last height is carried from chunk to chunk in previous, so the first sample of a
        // later chunk is compared with the one before it.
        tc_write_tide_samples(out + done, values, n, chunkLocal, step, &previous);
        done += n;
    }
    if (count == 1) {
        const TcEvent_tag next = ba_next_primary_tide(coefficients, t0);
        out[0].type = next.type == kTideLowWater ? kTideFalling : kTideRising;
    } else {
        // The first sample has no predecessor, so it takes the direction of the step that follows
        // it.
        out[0].type = out[1].type;
    }
    return TC_OK;
}

uint32_t TC_ba_next_primary_tides(const BaCoefficients_tag* coefficients, int32_t local,
                                  TideSample_tag* out, int32_t count) {
    if (count <= 0) {
        return TC_BAD_STEP;
    }
    BaPredictor predictor(coefficients);
    int64_t t = static_cast<int64_t>(static_cast<uint32_t>(local)) -
                coefficients->localMinusMeridian - kTcEpoch2000;
    for (int32_t i = 0; i < count; ++i) {
        // The range is checked afresh for each event, so entries before the one that fails are
        // already filled when the error is returned.
        if (!SpanValid(coefficients, t, t + kSearchWindowS)) {
            return TC_DATE_RANGE;
        }
        const TcEvent_tag event = predictor.NextExtreme(t);
        out[i].type = static_cast<uint8_t>(event.type);
        out[i].time = static_cast<int32_t>(
            static_cast<uint32_t>(event.time + coefficients->localMinusMeridian + kTcEpoch2000));
        out[i].height = tc_metres(predictor.Height(event.time));
        // Starting three hours on keeps the search from finding the same turn again. After a
        // kTideNoEvent entry the time is the end of its window, and the series goes on from there.
        t = event.time + kProbeStepS;
    }
    return TC_OK;
}

// ---------------------------------------------------------------------------
// Queries on a loaded standard port.

uint32_t tc_BATide(BaPort_tag* work, int isPrimary, uint32_t date, uint32_t time,
                   TideSample_tag* out) {
    if (!isPrimary) {
        return tc_BASecondaryTide(work, date, time, out);
    }
    const BaCoefficients_tag* c = &work->coefficients;
    int64_t t = 0;
    const uint32_t status = ba_local_to_station(c, date, time, &t);
    if (status != TC_OK) {
        return status;
    }
    if (!SpanValid(c, t, t)) {
        return TC_DATE_RANGE;
    }
    const int32_t h = ba_compute_primary_tide(c, t);
    out->type = h >= 0 ? kTideAboveDatum : kTideBelowDatum;
    out->time = static_cast<int32_t>(time);
    out->height = tc_metres(h);
    return TC_OK;
}

uint32_t tc_BATides(BaPort_tag* work, int isPrimary, uint32_t date, uint32_t time, int32_t hours,
                    int32_t step, TideSample_tag* out, int32_t capacity) {
    if (!isPrimary) {
        return tc_BASecondaryTides(work, date, time, hours, step, out, capacity);
    }
    int32_t count = 0;
    uint32_t status = tc_SeriesSize(hours, step, capacity, &count);
    if (status != TC_OK) {
        return status;
    }
    const BaCoefficients_tag* c = &work->coefficients;
    int64_t t0 = 0;
    status = ba_local_to_station(c, date, time, &t0);
    if (status != TC_OK) {
        return status;
    }
    // The step counts units of three minutes: 20 means one sample an hour.
    const int64_t stepS = static_cast<int64_t>(step) * 180;
    if (!SpanValid(c, t0, t0 + (count - 1) * stepS)) {
        return TC_DATE_RANGE;
    }
    BaPredictor predictor(c);
    for (int32_t i = 0; i < count; ++i) {
        const int64_t h = predictor.Height(t0 + i * stepS);
        out[i].type = h >= 0 ? kTideAboveDatum : kTideBelowDatum;
        out[i].time = ut_addtimeofs(static_cast<int32_t>(time),
                                    ut_secstotimeofs(static_cast<int32_t>(i * stepS)));
        out[i].height = tc_metres(h);
    }
    return TC_OK;
}

// Lists the day's high and low waters in order of time. Every entry is cleared first, so unused
// ones read kTideNoEvent, also after an error.
uint32_t tc_BADailyTides(BaPort_tag* work, int isPrimary, uint32_t date, TideSample_tag* out) {
    for (int i = 0; i < kBaDailyEvents; ++i) {
        out[i] = TideSample_tag{kTideNoEvent, 0, 0.0f};
    }
    const BaCoefficients_tag* c = &work->coefficients;
    int64_t midnight = 0;
    uint32_t status = ba_local_to_station(c, date, 0, &midnight);
    if (status != TC_OK) {
        return status;
    }
    // A secondary port's day is the standard port's day shifted by its
    // largest time difference.
    const int64_t widest = isPrimary ? 0 : ba_widest_difference(work);
    // The search begins two hours before the day so that an event near midnight is met together
    // with a close neighbour of its kind.
    const int64_t start = midnight - 7200 - std::llabs(widest);
    // The sign matters here: at a port one hour later than the standard port, standard events from
    // 23:00 on already belong to the next day, while at an earlier port the limit moves past
    // midnight.
    const int64_t limit = midnight + kDayS - widest;
    const int64_t searchEnd = midnight + 2 * kDayS;
    if (!SpanValid(c, start, searchEnd + kSearchWindowS)) {
        return TC_DATE_RANGE;
    }

    BaPredictor predictor(c);
    TcEvent_tag event = predictor.NextExtreme(start);
    event.time = ba_round_to_minute(event.time);
    int written = 0;
    while (event.type != kTideNoEvent && event.time < limit && written < kBaDailyEvents) {
        // Extremes of the same kind within six hours are one event: keep the
        // higher high water or the lower low water.
        TcEvent_tag kept = event;
        // The height is taken at the rounded minute, so it matches the time that is reported.
        int64_t keptHeight = predictor.Height(kept.time);
        TcEvent_tag next{kTideNoEvent, 0};
        int64_t from = kept.time;
        for (;;) {
            // Starting an hour past the event steps over it, and over a brief dip or rise that has
            // already turned back by then. Double high or low waters therefore come back as the
            // same kind.
            TcEvent_tag e = predictor.NextExtreme(from + 3600);
            if (e.type == kTideNoEvent) {
                break;
            }
            e.time = ba_round_to_minute(e.time);
            if (e.time > searchEnd) {
                break;
            }
            // The distance is measured from the event kept so far, which moves when a more extreme
            // one replaces it. The first event that does not merge becomes the start of the next
            // outer round.
            if (e.type != kept.type || e.time - kept.time > 21599) {
                next = e;
                break;
            }
            const int64_t h = predictor.Height(e.time);
            if (kept.type == kTideHighWater ? h > keptHeight : h < keptHeight) {
                kept = e;
                keptHeight = h;
            }
            from = e.time;
        }
        out[written].type = static_cast<uint8_t>(kept.type);
        out[written].time = ut_secstotimeofs(static_cast<int32_t>(kept.time - midnight));
        out[written].height = tc_metres(keptHeight);
        ++written;
        event = next;
    }

    // The secondary port gets the events unfiltered, since its time differences can move one from
    // outside the standard day into its own.
    if (!isPrimary) {
        return tc_BASecondaryDailyTides(work, date, out);
    }
    for (int i = 0; i < kBaDailyEvents; ++i) {
        // Only the type is cleared, and the entry stays in its place. An event before midnight can
        // leave a gap at the front, so readers must test each entry and not stop at the first
        // empty one.
        if (out[i].time < 0 || out[i].time > 235959) {
            out[i].type = kTideNoEvent;
        }
    }
    return TC_OK;
}

// Collects up to three high waters of a day at the standard port. Each output time may be null and
// is then skipped, though the event still counts; count itself must not be null.
uint32_t tc_GetHWTides(BaPort_tag* work, uint32_t date, int32_t* count, int64_t* hw1, int64_t* hw2,
                       int64_t* hw3) {
    int64_t* slots[3] = {hw1, hw2, hw3};
    for (int64_t* slot : slots) {
        if (slot != nullptr) {
            *slot = 0;
        }
    }
    *count = 0;
    TideSample_tag events[kBaDailyEvents];
    const uint32_t status = tc_BADailyTides(work, 1, date, events);
    if (status != TC_OK) {
        return status;
    }
    int64_t midnight = 0;
    // The status needs no check, because tc_BADailyTides has just made the same conversion with
    // success.
    ba_local_to_station(&work->coefficients, date, 0, &midnight);
    int32_t n = 0;
    for (const TideSample_tag& e : events) {
        if (e.type != kTideHighWater || n == 3) {
            continue;
        }
        // Only the epoch is added back, not localMinusMeridian, so these times are on the port's
        // meridian and not on the wall clock.
        const int64_t t = midnight + ut_timeofstosecs(e.time) + kTcEpoch2000;
        if (slots[n] != nullptr) {
            *slots[n] = t;
        }
        ++n;
    }
    *count = n;
    return n == 0 ? TC_NO_DATA : TC_OK;
}
