#pragma once
// Harmonic tide engine: height = Z0 + sum f H cos(speed t + V0 + u - kappa),
// all in 16.16 fixed point (tc_fixed.h), heights in millimetres (thousandths
// of the station's speed unit for currents), angles in turns.
//
// Times: "station seconds" count from 2000-01-01 00:00 in the station's
// standard time (UTC + meridian); "local seconds" are the caller's wall clock
// read as 32-bit seconds since 1970-01-01. Node data are indexed by UTC
// seconds since 2000-01-01.

#include <cstdint>

#include "engine/chartlib/tides/tc_fixed.h"

inline constexpr int kTcMaxConstituents = 150;  // per series
inline constexpr int kTcNodeFSlots = 39;
inline constexpr int kTcNodeUSlots = 44;
inline constexpr int kTcChunkSamples = 256;         // samples computed per chunk
inline constexpr int kTcMaxRatios = 300;            // both series of a rotary current
inline constexpr int64_t kTcNodeRefreshS = 1800;    // node data reused within this
inline constexpr int64_t kTcEpoch2000 = 946684800;  // 2000-01-01 in seconds since 1970
// UTC seconds since 2000-01-01 covered by the node tables: [0, 768 x 2^21).
inline constexpr int64_t kTcTablesEndUtc = 768LL << 21;
// An event search places an extreme or a slack within 60 s of the curve's
// own, so the search for the one after it starts twice that far on: past the
// event found, and before any other.
inline constexpr int64_t kTcEventGapS = 120;

// Event and sample types of tide outputs.
enum : int32_t {
    kTideHighWater = 0,
    kTideLowWater = 1,
    kTideAboveDatum = 2,
    kTideBelowDatum = 3,
    kTideRising = 4,
    kTideFalling = 5,
    kTideNoEvent = 6,
};

// One station constituent as kept in memory.
struct TideConstituent_tag {
    tc_fixed phase;      // kappa, turns
    uint16_t amplitude;  // H, whole millimetres or thousandths of the speed unit
    uint16_t index;      // row of constituent_table
    // The rest of H below the whole unit, in 1/65536 of it. A whole
    // millimetre is up to a third of a small constituent (0.01 ft is
    // 3.048 mm), and where the curve turns slowly, at the flat high and low
    // waters of small-range stations, that moves an extreme by minutes.
    uint16_t fraction = 0;
};

// One harmonic series: a tide station, a reversing current, or one component
// of a rotary current.
struct TideStation_tag {
    int16_t z0;  // millimetres or thousandths
    int32_t count;
    const TideConstituent_tag* constituents;  // in the table's predictor area
    int64_t meridian;                         // seconds east of UTC
    int64_t localMinusMeridian;               // caller's local offset - meridian, seconds
    uint16_t floodDirection;                  // currents: arc minutes
    uint16_t ebbDirection;
    int32_t speedSquared;  // hydraulic current station
};

struct TcNodeData_tag {
    tc_fixed f[kTcNodeFSlots];
    tc_fixed u[kTcNodeUSlots];
};

// Work entry of one constituent: A = f H (16.16; times the period ratio
// during event searches) and the offset angle phi = 1 + u + V0 - kappa.
struct TcComponent_tag {
    tc_fixed amplitude;
    tc_fixed offset;
};

struct TcEvent_tag {
    int32_t type;
    int64_t time;  // station seconds
};

// Output records of the tide and current queries. `time` is local seconds
// from the TC_ functions and a local time of day HHMMSS from the queries.
struct TideSample_tag {
    uint8_t type;
    int32_t time;
    float height;  // metres
};
// Event and sample types of current outputs (CurrentSample_tag::type), the
// same for harmonic, subordinate, rotary and tidal-stream stations.
enum : int32_t {
    kCurrentMaxFlood = 0,
    kCurrentMaxEbb = 1,
    kCurrentSlackBeforeFlood = 2,
    kCurrentSlackBeforeEbb = 3,
    kCurrentFlood = 4,
    kCurrentEbb = 5,
    kCurrentNone = 6,     // an hourly tidal-stream record that is no event
    kCurrentNoEvent = 8,  // an unused place of a daily output
};

struct CurrentSample_tag {
    uint8_t type;
    int32_t time;
    float direction;
    float speed;
};

// True when UTC seconds since 2000-01-01 lie inside the node tables.
bool tc_node_time_valid(int64_t utc2000);
int64_t tc_local_to_station(const TideStation_tag* station, int32_t local);
int32_t tc_station_to_local(const TideStation_tag* station, int64_t stationTime);

// Node data for UTC seconds t since 2000-01-01. Times outside the tables are
// held at the tables' ends so nothing is read past them; the TC_ entry points
// refuse such times first.
void compute_global_tide_data(TcNodeData_tag* node, int64_t t);
void set_tide_data(const TideStation_tag* station, const TcNodeData_tag* node,
                   TcComponent_tag* components);
// Fraction of a turn of t x 2^shift / period (16-bit, 16.16).
tc_fixed period_fraction(int64_t t, uint64_t period, uint32_t shift);
tc_fixed compute_angle(uint32_t index, tc_fixed offset, int64_t t);
tc_fixed sum_variable_components(const TideStation_tag* station, const TcComponent_tag* components,
                                 int64_t t);
tc_fixed sum_components(const TideStation_tag* station, const TcComponent_tag* components,
                        int64_t t);
// Sum A sin(angle) over ratio-scaled components; positive while the tide falls.
tc_fixed compute_primary_derivative(const TideStation_tag* station, const TcComponent_tag* scaled,
                                    int64_t t);
// Of two constituent-table rows, the one with the shorter period.
uint32_t min_period_index(uint32_t i, uint32_t j);
// Constituent-table row of the station's shortest-period constituent.
uint32_t search_min_period(const TideStation_tag* station);
// Per constituent: the reference row's period over its period (16.16).
void compute_component_ratios(const TideStation_tag* station, uint32_t reference, tc_fixed* ratios);
int32_t compute_primary_tide(const TideStation_tag* station, int64_t t);
void compute_primary_tide_array(const TideStation_tag* station, int64_t t, int64_t step,
                                int32_t count, int32_t* values);
TcEvent_tag next_primary_tide(const TideStation_tag* station, int64_t t, tc_fixed* ratios);
TcEvent_tag previous_primary_tide(const TideStation_tag* station, int64_t t, tc_fixed* ratios);

// Secant-bisection search for the zero of a function bracketed by
// [low, high] (values of opposite signs). `setup` refreshes node data and
// components for a time when the evaluation has moved more than 1800 s from
// `lastNodeTime`; `evaluate` gives the function's value.
struct TcZeroSearch_tag {
    void* context;
    int64_t lastNodeTime;
    void (*setup)(void* context, int64_t t);
    tc_fixed (*evaluate)(void* context, int64_t t);
};
int64_t search_zero(TcZeroSearch_tag* search, int64_t low, int64_t high, tc_fixed vLow,
                    tc_fixed vHigh);

// Context of the tide-extreme search: ratio-scaled components of one series.
struct TcDerivativeContext_tag {
    const TideStation_tag* station;
    const tc_fixed* ratios;
    TcNodeData_tag node;
    TcComponent_tag components[kTcMaxConstituents];
};
void setup_derivative(void* context, int64_t t);
tc_fixed evaluate_tide_derivative(void* context, int64_t t);

// Millimetres as the metres of the output records.
float tc_metres(int64_t millimetres);
// Writes n samples of a height series from their heights in millimetres:
// local times from `local` every `step` seconds on the 32-bit local clock,
// heights in metres, and each sample's trend against the one before it
// (`previous`, carried from chunk to chunk). The first sample's trend is left
// for the caller to settle once the series is complete.
void tc_write_tide_samples(TideSample_tag* out, const int32_t* values, int32_t n, int32_t local,
                           int32_t step, int32_t* previous);

// On local seconds. `values` holds kTcChunkSamples entries, `ratios`
// kTcMaxRatios. TC_OK, or TC_DATE_RANGE when a time falls outside the tables.
uint32_t TC_compute_primary_tide_array(const TideStation_tag* station, int32_t local, int32_t step,
                                       int32_t count, TideSample_tag* out, int32_t* values,
                                       tc_fixed* ratios);
uint32_t TC_next_primary_tides(const TideStation_tag* station, int32_t local, TideSample_tag* out,
                               int32_t count, tc_fixed* ratios);
