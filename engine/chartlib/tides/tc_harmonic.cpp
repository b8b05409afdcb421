/*
 * Predicts tide heights and the times of high and low water by summing harmonic constituents in
 * fixed-point arithmetic. For one instant, node factors and angles are interpolated from tables
 * and merged with the station's constituents into an amplitude and an angle offset per term, and
 * the cosine terms are added up. Extremes are zeros of the matching sine sum: a search walks in
 * fixed steps until the sign changes, then narrows the bracket. Node data are reused for nearby
 * instants and rebuilt once the time has moved beyond the refresh interval. The TC_ functions
 * check their arguments and convert between local clock and station time.
 */
#include "engine/chartlib/tides/tc_harmonic.h"

#include <algorithm>

#include "engine/chartlib/tides/tc_node_tables.h"
#include "engine/chartlib/tides/tc_status.h"

namespace {

constexpr int64_t kSearchWindowS = 144000;  // 40 hours either side
// Used only to step off a start instant whose derivative is exactly zero and so has no sign to
// compare with.
constexpr int64_t kFirstStepS = 600;
// The derivative is probed on this step: two extremes closer than it (a
// double low water's shallow dip) are the only ones a probe can step over,
// and those differ from each other by millimetres.
constexpr int64_t kProbeStepS = 600;
// Once the bracket is this narrow, search_zero stops probing and places the zero with one last
// chord.
constexpr int64_t kZeroBracketS = 60;

// Linear interpolation between two rows, rounded half away from zero; the
// tables' ends hold for times outside them.
int64_t Interpolate(const int64_t* table, int rows, int shift, int64_t t) {
    // This also keeps the shift and the mask below away from negative times.
    if (t <= 0) {
        return table[0];
    }
    const int64_t i = t >> shift;
    // Row i + 1 is read below, so the last row has to be answered here.
    if (i >= rows - 1) {
        return table[rows - 1];
    }
    const int64_t r = t & ((int64_t{1} << shift) - 1);
    const int64_t d = table[i + 1] - table[i];
    const int64_t product = d * r;  // |d| < 2^17, r < 2^21
    const int64_t half = int64_t{1} << (shift - 1);
    // The shift is applied to a non-negative value in both branches, so rising and falling tables
    // round alike: with shift 4 and r = 8, a difference of 1 gives (8 + 8) >> 4 = 1 and a
    // difference of -1 gives -1.
    const int64_t step = product >= 0 ? (product + half) >> shift : -((half - product) >> shift);
    return fixed_add(table[i], step);
}

int64_t Coarse(const int64_t* table, int64_t t) {
    return Interpolate(table, kTcCoarseRows, kTcCoarseShift, t);
}
int64_t Fine(const int64_t* table, int64_t t) {
    return Interpolate(table, kTcFineRows, kTcFineShift, t);
}

// Every loop over constituents takes its bound from here, which keeps it inside component arrays
// of kTcMaxConstituents entries. Surplus constituents are ignored, and a missing or empty series
// counts as 0.
int32_t SeriesCount(const TideStation_tag* station) {
    if (station == nullptr || station->constituents == nullptr || station->count <= 0) {
        return 0;
    }
    return station->count < kTcMaxConstituents ? station->count : kTcMaxConstituents;
}

bool ValidRow(uint32_t index) { return index < static_cast<uint32_t>(kTcConstituentRows); }

// Rows whose period is a single unit add a constant term; their angle never
// moves, so they have no derivative and cannot be the reference of a search.
bool ConstantRow(uint32_t index) { return constituent_table[index].period <= 1; }

// Periods of two rows brought to the smaller of their shifts, the other one
// shifted right with its last bit rounded.
void AlignedPeriods(uint32_t i, uint32_t j, uint64_t* pi, uint64_t* pj) {
    // The table is read without a check, so both indices must have passed ValidRow.
    const TcConstituentRow_tag& a = constituent_table[i];
    const TcConstituentRow_tag& b = constituent_table[j];
    *pi = a.period;
    *pj = b.period;
    if (a.shift > b.shift) {
        // The difference is at least 1 here, so d - 1 is a valid shift. For a period of 1003 and d
        // = 2: 1003 >> 1 = 501, then (501 + 1) >> 1 = 251, which is 250.75 rounded.
        const uint32_t d = a.shift - b.shift;
        *pi = ((a.period >> (d - 1)) + 1) >> 1;
    } else if (b.shift > a.shift) {
        const uint32_t d = b.shift - a.shift;
        *pj = ((b.period >> (d - 1)) + 1) >> 1;
    }
}

// Evaluates the function at t, first rerunning the setup callback if t is further than
// kTcNodeRefreshS, in either direction, from the last setup. The search can therefore jump about
// without tracking the age of its node data.
tc_fixed Probe(TcZeroSearch_tag* search, int64_t t) {
    const int64_t since = t - search->lastNodeTime;
    if (since > kTcNodeRefreshS || since < -kTcNodeRefreshS) {
        search->setup(search->context, t);
        search->lastNodeTime = t;
    }
    return search->evaluate(search->context, t);
}

// round(vLow / (vLow - vHigh) x span): where the chord between the two ends
// crosses zero, as an offset from the low end.
int64_t SecantOffset(tc_fixed vLow, tc_fixed vHigh, int64_t span) {
    // With ends of opposite sign the denominator is at least as large as vLow in magnitude, so the
    // fraction lies between 0 and 1. For vLow = 3.0, vHigh = -1.0 and a span of 60 it is 0.75,
    // which gives an offset of 45.
    const tc_fixed denominator = fixed_subtract(vLow, vHigh);
    // Equal values define no crossing, so the midpoint stands in for it.
    if (denominator == 0) {
        return span / 2;
    }
    const tc_fixed fraction = fixed_divide(vLow, denominator);
    return round_fixed_to_int(fixed_multiply_int(fraction, static_cast<int32_t>(span)));
}

// After StartExtremeSearch, search.context points at the context member of the same object. A copy
// would still point into the original, so the struct has to stay where it was set up.
struct ExtremeSearch {
    TcDerivativeContext_tag context;
    TcZeroSearch_tag search;
};

// Prepares a search from t. The caller's ratios array is filled here and kept by pointer, so it
// needs room for SeriesCount entries and must outlive the search.
void StartExtremeSearch(ExtremeSearch* s, const TideStation_tag* station, tc_fixed* ratios,
                        int64_t t) {
    // The ratios must exist before setup_derivative runs, because it multiplies the amplitudes by
    // them.
    compute_component_ratios(station, search_min_period(station), ratios);
    s->context.station = station;
    s->context.ratios = ratios;
    s->search.context = &s->context;
    s->search.setup = setup_derivative;
    s->search.evaluate = evaluate_tide_derivative;
    setup_derivative(&s->context, t);
    // Records the setup just made, so that the first Probe at t does not repeat it.
    s->search.lastNodeTime = t;
}

int32_t ExtremeType(tc_fixed derivativeBefore) {
    // The derivative carries the opposite sign of the height's slope: positive means the water was
    // falling, so the extreme that ends the fall is a low water.
    return derivativeBefore > 0 ? kTideLowWater : kTideHighWater;
}

// Station time of the first sample and of the last instant a request reads
// node data for must both map into the tables.
bool StationSpanValid(const TideStation_tag* station, int64_t first, int64_t last) {
    // The valid times form one unbroken range, so checking both ends covers everything between
    // them. Subtracting the meridian turns station time into the UTC the tables use.
    return tc_node_time_valid(first - station->meridian) &&
           tc_node_time_valid(last - station->meridian);
}

// Station time of the tables' end.
int64_t TablesEnd(const TideStation_tag* station) { return kTcTablesEndUtc + station->meridian; }

}  // namespace

float tc_metres(int64_t millimetres) {
    return static_cast<float>(static_cast<double>(millimetres) * 0.001);
}

// Sets each sample's trend by comparing it with the one before. The last value is handed back
// through previous, so a series written in several chunks keeps its trend across the joins.
void tc_write_tide_samples(TideSample_tag* out, const int32_t* values, int32_t n, int32_t local,
                           int32_t step, int32_t* previous) {
    for (int32_t i = 0; i < n; ++i) {
        // The sum is formed unsigned, so times beyond the signed 32-bit range wrap instead of
        // overflowing.
        out[i].time = static_cast<int32_t>(static_cast<uint32_t>(local) +
                                           static_cast<uint32_t>(i) * static_cast<uint32_t>(step));
        out[i].height = tc_metres(values[i]);
        // The comparison is strict: a height equal to the one before counts as falling.
        out[i].type = static_cast<uint8_t>(values[i] > *previous ? kTideRising : kTideFalling);
        *previous = values[i];
    }
}

bool tc_node_time_valid(int64_t utc2000) { return utc2000 >= 0 && utc2000 < kTcTablesEndUtc; }

// The caller's 32-bit wall clock is read without sign: times before 1970 are
// outside the tables anyway, and so the clock reaches the tables' end in
// 2051 instead of stopping in 2038.
int64_t tc_local_to_station(const TideStation_tag* station, int32_t local) {
    // Removes the local offset and moves the origin to 2000, giving seconds of station time.
    return static_cast<int64_t>(static_cast<uint32_t>(local)) - station->localMinusMeridian -
           kTcEpoch2000;
}

int32_t tc_station_to_local(const TideStation_tag* station, int64_t stationTime) {
    // Reverses tc_local_to_station modulo 2^32. Clock values past the signed limit come out
    // negative, and the unsigned read there restores them.
    return static_cast<int32_t>(
        static_cast<uint32_t>(stationTime + station->localMinusMeridian + kTcEpoch2000));
}

// Fills the factor slots f and the angle slots u for the UTC time t, in seconds from 2000.
// Constituent rows refer to these slots by number, so renumbering one changes every row that uses
// it. Angles are in turns.
void compute_global_tide_data(TcNodeData_tag* node, int64_t t) {
    tc_fixed* f = node->f;
    tc_fixed* u = node->u;

    const tc_fixed f73 = Coarse(f73_table, t);
    const tc_fixed f75 = Coarse(f75_table, t);
    const tc_fixed f76 = Coarse(f76_table, t);
    const tc_fixed f77 = Coarse(f77_table, t);
    const tc_fixed f78 = Coarse(f78_table, t);
    const tc_fixed f79 = Coarse(f79_table, t);
    const tc_fixed f149 = Coarse(f149_table, t);
    const tc_fixed f227 = Coarse(f227_table, t);
    const tc_fixed f235 = Coarse(f235_table, t);
    const tc_fixed f206 = Fine(f206_table, t);
    const tc_fixed f215 = Fine(f215_table, t);
    const tc_fixed xi = Coarse(xi_table, t);
    const tc_fixed ni = Coarse(ni_table, t);
    const tc_fixed minusNi1 = Coarse(minus_ni_1_table, t);
    const tc_fixed ni2 = Coarse(ni_2_table, t);
    const tc_fixed minusNiQ = Fine(minus_ni_q_table, t);
    const tc_fixed xiNiR = Fine(xi_ni_r_table, t);
    const tc_fixed fBet1 = Coarse(f_bet1_table, t);
    const tc_fixed uBet1 = Coarse(bet1_table, t);

    // Slot 0 is the neutral factor 1.0 for rows without a nodal correction.
    f[0] = kFixedOne;
    f[1] = f73;
    f[2] = fixed_multiply(65007, f79);
    f[3] = f75;
    f[4] = f76;
    f[5] = f77;
    f[6] = f78;
    f[7] = f79;
    f[8] = f149;
    f[9] = f206;
    f[10] = f215;
    f[11] = f227;
    f[12] = f235;
    f[13] = fixed_square(f75);
    f[14] = fixed_multiply(f75, f78);
    // From here on slots build on earlier products, so the order matters: f[14] is f75 x f78,
    // f[15] multiplies in f78 again and f[17] once more, giving f75 x f78^3.
    f[15] = fixed_multiply(f[14], f78);
    f[16] = fixed_multiply(f[14], f235);
    f[17] = fixed_multiply(f[15], f78);
    f[18] = fixed_multiply(f78, f215);
    f[19] = fixed_multiply(f78, f227);
    f[20] = fixed_multiply(f78, f235);
    f[21] = fixed_multiply(f[20], f235);
    f[22] = fixed_multiply(f[18], f235);
    // f[19] already holds f78 x f227, so this makes f78 x f227^3.
    f[23] = fixed_multiply(f[19], fixed_square(f227));
    f[24] = fixed_square(f78);
    f[25] = fixed_multiply(f[24], f215);
    f[26] = fixed_multiply(f[24], f227);
    f[27] = fixed_multiply(f[24], f235);
    f[28] = fixed_square(f[20]);
    f[29] = fixed_multiply(f[24], f78);
    f[30] = fixed_multiply(f[29], f215);
    f[31] = fixed_multiply(f[29], f227);
    f[32] = fixed_multiply(f[29], f235);
    f[33] = fixed_square(f[24]);
    f[34] = fixed_multiply(f[33], f215);
    f[35] = fixed_multiply(f[33], f227);
    // Cube times square: the fifth power of f78.
    f[36] = fixed_multiply(f[29], f[24]);
    f[37] = fBet1;
    f[38] = fixed_multiply(f[19], f235);

    // 1.0 is one full turn. Adding whole turns leaves the cosine unchanged, since the
    // trigonometric functions use only the low 16 bits of an angle.
    const tc_fixed one = kFixedOne;
    const tc_fixed two = int_to_fixed(2);
    const tc_fixed twoXi = fixed_add(xi, xi);
    u[0] = 0;
    u[1] = fixed_subtract(one, twoXi);
    u[2] = fixed_subtract(one, ni);
    u[3] = minusNiQ;
    u[4] = minusNi1;
    u[5] = fixed_add(one, ni2);
    u[6] = fixed_subtract(one, ni2);
    u[7] = xiNiR;
    u[8] = fixed_subtract(fixed_add(one, twoXi), ni);
    u[9] = fixed_subtract(two, u[8]);
    // Each row is a target slot and the two slots it adds up. Rows run in table order, so a row
    // that reads another row's target has to come after it. A row naming a slot out of range is
    // skipped.
    for (const auto& row : coefficient_addition_table) {
        if (row[0] < static_cast<uint32_t>(kTcNodeUSlots) &&
            row[1] < static_cast<uint32_t>(kTcNodeUSlots) &&
            row[2] < static_cast<uint32_t>(kTcNodeUSlots)) {
            u[row[0]] = fixed_add(u[row[1]], u[row[2]]);
        }
    }
    // This block must follow the loop: it reads u[11], u[13], u[14] and u[19], which no assignment
    // above sets.
    u[36] = fixed_subtract(int_to_fixed(3), u[13]);
    u[37] = fixed_add(u[36], u[6]);
    u[38] = fixed_add(u[14], fixed_add(u[4], u[4]));
    u[39] = fixed_add(u[13], fixed_subtract(xi, ni));
    u[40] = fixed_add(two, fixed_subtract(u[19], u[4]));
    u[41] = fixed_add(one, fixed_subtract(u[19], u[11]));
    u[42] = uBet1;
    u[43] = fixed_add(u[14], u[6]);
}

// Combines station constants with node data into one amplitude and one constant angle per
// constituent. Only the time-dependent part of the angle is left for compute_angle.
void set_tide_data(const TideStation_tag* station, const TcNodeData_tag* node,
                   TcComponent_tag* components) {
    const int32_t count = SeriesCount(station);
    for (int32_t k = 0; k < count; ++k) {
        const TideConstituent_tag& c = station->constituents[k];
        if (!ValidRow(c.index)) {
            // A row the table does not have contributes nothing.
            components[k].amplitude = 0;
            // The entry is written rather than skipped, because the sums still visit it.
            components[k].offset = 0;
            continue;
        }
        const TcConstituentRow_tag& row = constituent_table[c.index];
        // A slot number out of range means no nodal correction: factor 1.0 here and angle 0 below.
        const tc_fixed f =
            row.fSlot < static_cast<uint32_t>(kTcNodeFSlots) ? node->f[row.fSlot] : kFixedOne;
        const tc_fixed u =
            row.uSlot < static_cast<uint32_t>(kTcNodeUSlots) ? node->u[row.uSlot] : 0;
        // The amplitude is stored as a whole part and a 16-bit fraction, each scaled by f. For
        // 1200 and 0.5 with f = 1.5 that is 1800 + 0.75 = 1800.75.
        components[k].amplitude =
            fixed_add(fixed_multiply_int(f, c.amplitude), fixed_multiply(f, c.fraction));
        // Node angle plus v0 less the station's phase, with one whole turn added that does not
        // alter the cosine.
        components[k].offset = fixed_add(kFixedOne, fixed_subtract(fixed_add(u, row.v0), c.phase));
    }
}

// Position of t within its cycle as a fraction of a turn. The true period is period / 2^shift
// seconds, so t is scaled up by 2^shift modulo period. With period 100, shift 1 (50 seconds) and t
// = 70: c = 140 mod 100 = 40, and 0.4 turn is returned as 26214.
tc_fixed period_fraction(int64_t t, uint64_t period, uint32_t shift) {
    if (period == 0) {
        return 0;
    }
    const int64_t p = static_cast<int64_t>(period);
    int64_t c = t % p;
    // The remainder takes the sign of t, so times before 2000 need one period added: -10 with
    // period 100 becomes 90.
    if (c < 0) {
        c += p;
    }
    if (shift <= 32 && p < (int64_t{1} << 31)) {
        // Doubling shift times, less the period whenever it is reached, is
        // c x 2^shift mod period; the product fits 64 bits here.
        c = (c << shift) % p;
    } else {
        // Here c << shift might not fit 64 bits. c stays below p after each pass, so a single
        // subtraction per doubling is enough.
        for (uint32_t i = 0; i < shift; ++i) {
            c *= 2;
            if (c >= p) {
                c -= p;
            }
        }
    }
    // c / period as a rounded 16-bit fraction, halves up: the value
    // fixed_long_ratio gives for 0 <= c < period, in one division instead of
    // its sixteen dependent steps (this runs once per term of every sum).
    if (p < (int64_t{1} << 46)) {
        // c is below 2^46, so the shifted value stays below 2^62.
        const int64_t scaled = c << 16;
        const int64_t q = scaled / p;
        const int64_t r = scaled - q * p;
        // Rounding up can give 65536, a full turn, which the sine table reads as 0.
        return 2 * r >= p ? q + 1 : q;
    }
    return fixed_long_ratio(c, p);
}

tc_fixed compute_angle(uint32_t index, tc_fixed offset, int64_t t) {
    // An unknown row has no moving part; set_tide_data has given it amplitude 0 as well.
    if (!ValidRow(index)) {
        return offset;
    }
    const TcConstituentRow_tag& row = constituent_table[index];
    return fixed_add(period_fraction(t, row.period, row.shift), offset);
}

// The height without the Z0 level, i.e. the deviation that the constituents alone cause.
tc_fixed sum_variable_components(const TideStation_tag* station, const TcComponent_tag* components,
                                 int64_t t) {
    tc_fixed sum = 0;
    const int32_t count = SeriesCount(station);
    for (int32_t k = 0; k < count; ++k) {
        const tc_fixed angle =
            compute_angle(station->constituents[k].index, components[k].offset, t);
        sum = fixed_add(sum, fixed_multiply(fixed_positive_cos(angle), components[k].amplitude));
    }
    return sum;
}

tc_fixed sum_components(const TideStation_tag* station, const TcComponent_tag* components,
                        int64_t t) {
    // Z0 first: the saturating additions run in constituent order after it.
    tc_fixed sum = int_to_fixed(station->z0);
    const int32_t count = SeriesCount(station);
    for (int32_t k = 0; k < count; ++k) {
        const tc_fixed angle =
            compute_angle(station->constituents[k].index, components[k].offset, t);
        sum = fixed_add(sum, fixed_multiply(fixed_positive_cos(angle), components[k].amplitude));
    }
    return sum;
}

// The slope of A cos(angle) is -A x speed x sin(angle), so this sum is the negated slope, measured
// relative to the reference row's speed. Positive means falling water. The components must carry
// amplitudes already multiplied by their ratios, as setup_derivative leaves them.
tc_fixed compute_primary_derivative(const TideStation_tag* station, const TcComponent_tag* scaled,
                                    int64_t t) {
    tc_fixed sum = 0;
    const int32_t count = SeriesCount(station);
    for (int32_t k = 0; k < count; ++k) {
        const tc_fixed angle = compute_angle(station->constituents[k].index, scaled[k].offset, t);
        sum = fixed_add(sum, fixed_multiply(fixed_positive_sin(angle), scaled[k].amplitude));
    }
    return sum;
}

// Returns the row with the shorter period. An invalid index yields to the other one, and a tie
// keeps i.
uint32_t min_period_index(uint32_t i, uint32_t j) {
    if (!ValidRow(i)) {
        return j;
    }
    if (!ValidRow(j)) {
        return i;
    }
    uint64_t pi = 0;
    uint64_t pj = 0;
    AlignedPeriods(i, j, &pi, &pj);
    return pj < pi ? j : i;
}

uint32_t search_min_period(const TideStation_tag* station) {
    const int32_t count = SeriesCount(station);
    bool found = false;
    uint32_t best = 0;
    for (int32_t k = 0; k < count; ++k) {
        const uint32_t index = station->constituents[k].index;
        if (!ValidRow(index) || ConstantRow(index)) {
            continue;
        }
        best = found ? min_period_index(best, index) : index;
        found = true;
    }
    // Without a moving constituent this is 0, which does no harm: compute_component_ratios then
    // gives each term ratio 0 whatever the reference.
    return best;
}

// Each ratio is the reference period over the constituent's own, i.e. its relative angular speed.
// With the shortest period as reference, a term of twice that period gets 0.5 (32768).
void compute_component_ratios(const TideStation_tag* station, uint32_t reference,
                              tc_fixed* ratios) {
    const int32_t count = SeriesCount(station);
    for (int32_t k = 0; k < count; ++k) {
        const uint32_t index = station->constituents[k].index;
        // A ratio of 0 removes the term from the derivative, as a constant or unknown row has no
        // slope.
        if (!ValidRow(index) || !ValidRow(reference) || ConstantRow(index)) {
            ratios[k] = 0;
            continue;
        }
        uint64_t pr = 0;
        uint64_t pk = 0;
        AlignedPeriods(reference, index, &pr, &pk);
        // Covers the reference itself, and periods that become equal or change order when
        // alignment rounds them.
        ratios[k] = pr >= pk
                        ? kFixedOne
                        : fixed_long_ratio(static_cast<tc_fixed>(pr), static_cast<tc_fixed>(pk));
    }
}

// Takes node data for exactly t, whereas the array version may use data up to kTcNodeRefreshS old;
// the two can therefore differ slightly for the same instant.
int32_t compute_primary_tide(const TideStation_tag* station, int64_t t) {
    TcNodeData_tag node;
    TcComponent_tag components[kTcMaxConstituents];
    compute_global_tide_data(&node, t - station->meridian);
    set_tide_data(station, &node, components);
    return static_cast<int32_t>(round_fixed_to_int(sum_components(station, components, t)));
}

void compute_primary_tide_array(const TideStation_tag* station, int64_t t, int64_t step,
                                int32_t count, int32_t* values) {
    if (count <= 0) {
        return;
    }
    TcNodeData_tag node;
    TcComponent_tag components[kTcMaxConstituents];
    int64_t nodeTime = t;
    compute_global_tide_data(&node, nodeTime - station->meridian);
    set_tide_data(station, &node, components);
    for (int32_t i = 0; i < count; ++i) {
        const int64_t ti = t + step * i;
        const int64_t since = ti - nodeTime;
        // The same refresh rule as in Probe: the components are rebuilt only when the sample has
        // moved far enough from the last node time.
        if (since > kTcNodeRefreshS || since < -kTcNodeRefreshS) {
            nodeTime = ti;
            compute_global_tide_data(&node, nodeTime - station->meridian);
            set_tide_data(station, &node, components);
        }
        values[i] =
            static_cast<int32_t>(round_fixed_to_int(sum_components(station, components, ti)));
    }
}

// Setup callback of the extreme search. The context's station and ratios must be set beforehand.
void setup_derivative(void* context, int64_t t) {
    auto* c = static_cast<TcDerivativeContext_tag*>(context);
    compute_global_tide_data(&c->node, t - c->station->meridian);
    set_tide_data(c->station, &c->node, c->components);
    const int32_t count = SeriesCount(c->station);
    for (int32_t k = 0; k < count; ++k) {
        // Scales in place. Repeated setups do not compound the ratios, because set_tide_data has
        // just rewritten the amplitudes.
        c->components[k].amplitude = fixed_multiply(c->components[k].amplitude, c->ratios[k]);
    }
}

tc_fixed evaluate_tide_derivative(void* context, int64_t t) {
    auto* c = static_cast<TcDerivativeContext_tag*>(context);
    return compute_primary_derivative(c->station, c->components, t);
}

// Narrows a bracket around a sign change and returns the time of the zero. vLow and vHigh must
// belong to low and high and have opposite signs; each pass keeps it so.
int64_t search_zero(TcZeroSearch_tag* search, int64_t low, int64_t high, tc_fixed vLow,
                    tc_fixed vHigh) {
    while (high - low > kZeroBracketS) {
        const int64_t h = high - low;
        const int64_t s = SecantOffset(vLow, vHigh, h);
        // One third midpoint, two thirds chord: for h = 600 and s = 150 the offset is (300 + 300)
        // / 3 = 200. As s lies within 0 to h, the offset stays roughly between h / 6 and 5h / 6,
        // so neither end can get stuck.
        int64_t m = low + (h / 2 + 2 * s) / 3;
        if (m <= low || m >= high) {
            m = (low + high) / 2;
        }
        const tc_fixed v = Probe(search, m);
        // Tested before the sign comparison, which would count zero as positive.
        if (v == 0) {
            return m;
        }
        // The probe replaces the end whose sign it shares, so the zero stays enclosed.
        if (fixed_same_sign(v, vLow)) {
            low = m;
            vLow = v;
        } else {
            high = m;
            vHigh = v;
        }
    }
    return low + SecantOffset(vLow, vHigh, high - low);
}

// Finds the first extreme after t, up to 40 hours ahead. The result carries a time even without an
// event, and TC_next_primary_tides continues from it.
TcEvent_tag next_primary_tide(const TideStation_tag* station, int64_t t, tc_fixed* ratios) {
    ExtremeSearch s;
    StartExtremeSearch(&s, station, ratios, t);
    // Past the tables' end there are no node data to predict with: the
    // window stops there, so a search close to the end finds the extremes
    // still inside the tables and reports none after them.
    const int64_t end = std::min(t + kSearchWindowS, TablesEnd(station));
    if (end <= t) {
        return {kTideNoEvent, t};
    }

    int64_t a = t;
    tc_fixed va = Probe(&s.search, a);
    // At an exact extreme the start has no sign, so it moves on until it has one. A series with no
    // moving terms stays at zero and ends here without an event.
    while (va == 0) {
        a += kFirstStepS;
        if (a >= end) {
            return {kTideNoEvent, end};
        }
        va = Probe(&s.search, a);
    }
    for (;;) {
        const int64_t g = a + kProbeStepS;
        if (g >= end) {
            // No sign change early enough: the window ends without an event.
            return {kTideNoEvent, g};
        }
        const tc_fixed vg = Probe(&s.search, g);
        if (vg == 0) {
            // The probe hit the extreme exactly; va still holds the sign before it, which decides
            // the type.
            return {ExtremeType(va), g};
        }
        if (fixed_same_sign(vg, va)) {
            a = g;
            va = vg;
            continue;
        }
        // The sign change lies between a and g, which is the bracket search_zero requires.
        return {ExtremeType(va), search_zero(&s.search, a, g, va, vg)};
    }
}

TcEvent_tag previous_primary_tide(const TideStation_tag* station, int64_t t, tc_fixed* ratios) {
    ExtremeSearch s;
    StartExtremeSearch(&s, station, ratios, t);
    // Likewise the tables' start bounds the search backwards.
    const int64_t start = std::max(t - kSearchWindowS, station->meridian);
    if (start >= t) {
        return {kTideNoEvent, t};
    }

    int64_t a = t;
    tc_fixed va = Probe(&s.search, a);
    while (va == 0) {
        a -= kFirstStepS;
        if (a <= start) {
            return {kTideNoEvent, start};
        }
        va = Probe(&s.search, a);
    }
    // Falling (D > 0) after the extreme means it was a high water.
    const int32_t type = va <= 0 ? kTideLowWater : kTideHighWater;
    // The type can be fixed before the loop, because a moves back only while the sign stays the
    // same.
    for (;;) {
        const int64_t g = a - kProbeStepS;
        if (g <= start) {
            return {kTideNoEvent, g};
        }
        const tc_fixed vg = Probe(&s.search, g);
        if (vg == 0) {
            return {type, g};
        }
        if (fixed_same_sign(vg, va)) {
            a = g;
            va = vg;
            continue;
        }
        // Going backwards, g is the earlier end and so is passed as low, together with its value.
        return {type, search_zero(&s.search, g, a, vg, va)};
    }
}

// Fills out with count samples from the local time on. values is scratch space for one chunk, at
// most kTcChunkSamples entries; ratios is used only when count is 1.
uint32_t TC_compute_primary_tide_array(const TideStation_tag* station, int32_t local, int32_t step,
                                       int32_t count, TideSample_tag* out, int32_t* values,
                                       tc_fixed* ratios) {
    if (station == nullptr || out == nullptr || values == nullptr || ratios == nullptr) {
        return TC_IMPOSSIBLE;
    }
    if (step <= 0 || count <= 0) {
        return TC_BAD_STEP;
    }
    const int64_t first = tc_local_to_station(station, local);
    const int64_t last = first + static_cast<int64_t>(step) * (count - 1);
    // A single sample takes its trend from the next extreme, searched up to
    // 40 hours ahead.
    const int64_t lastRead = count == 1 ? first + kSearchWindowS : last;
    if (!StationSpanValid(station, first, lastRead)) {
        return TC_DATE_RANGE;
    }

    // Comparing the first sample with 0 says nothing about its trend; its type is overwritten
    // after the loop.
    int32_t previous = 0;
    for (int32_t done = 0; done < count;) {
        const int32_t n = count - done < kTcChunkSamples ? count - done : kTcChunkSamples;
        const int64_t chunkStart = first + static_cast<int64_t>(step) * done;
        // Each chunk starts with node data computed for its own first sample.
        compute_primary_tide_array(station, chunkStart, step, n, values);
        tc_write_tide_samples(out + done, values, n, tc_station_to_local(station, chunkStart), step,
                              &previous);
        done += n;
    }
    if (count == 1) {
        const TcEvent_tag next = next_primary_tide(station, first, ratios);
        // Water heading for a low is falling. If no event is found, the sample is reported as
        // rising.
        out[0].type = static_cast<uint8_t>(next.type == kTideLowWater ? kTideFalling : kTideRising);
    } else {
        // The first sample has no predecessor, so it takes the trend from the first to the second.
        out[0].type = out[1].type;
    }
    return TC_OK;
}

// Lists the next count extremes, each search starting shortly after the previous result. All count
// entries are written, those without an event with type kTideNoEvent.
uint32_t TC_next_primary_tides(const TideStation_tag* station, int32_t local, TideSample_tag* out,
                               int32_t count, tc_fixed* ratios) {
    if (station == nullptr || out == nullptr || ratios == nullptr) {
        return TC_IMPOSSIBLE;
    }
    if (count <= 0) {
        return TC_BAD_STEP;
    }
    int64_t t = tc_local_to_station(station, local);
    // A list that starts inside the tables is answered: each search stops at
    // the tables' end, and the events it cannot reach are no events.
    if (!StationSpanValid(station, t, t)) {
        return TC_DATE_RANGE;
    }
    for (int32_t i = 0; i < count; ++i) {
        // The gap added below can carry t past the tables; held at their end, the search reports
        // no event straight away.
        const TcEvent_tag event =
            next_primary_tide(station, std::min(t, TablesEnd(station)), ratios);
        out[i].type = static_cast<uint8_t>(event.type);
        out[i].time = tc_station_to_local(station, event.time);
        out[i].height = tc_metres(compute_primary_tide(station, event.time));
        // Steps past the extreme just found, so that the next search does not return it again.
        t = event.time + kTcEventGapS;
    }
    return TC_OK;
}
