#pragma once
// Admiralty tide predictions: standard ports by the simplified harmonic
// method (M2, S2, K1, O1 with the smaller constituents inferred from them by
// fixed ratios, plus shallow-water terms in the square and cube of the
// semidiurnal amplitude) and secondary ports by time and height differences
// applied to the standard port's high and low waters.
//
// Times: station seconds as in tc_harmonic.h (seconds since 2000-01-01 in
// the standard port's standard time); dates DDMMYY and times HHMMSS are the
// caller's local wall clock (the table's local offset). Event times of the
// daily outputs are packed signed offsets from the requested date's
// midnight (ut_secstotimeofs), so a time on the previous or next day reads
// below 0 or from 240000 up.

#include <cstdint>

#include "engine/chartlib/tides/tc_harmonic.h"

struct tag_BPTable;

// Parameter flags of a standard port: which values vary by month. A flag
// that is clear means the value at position 0 holds for every month.
enum : uint16_t {
    kBaFlagMeanLevel = 0x1,  // mean-level list varies with the spring-neap cycle
    kBaFlagM2Phase = 0x2,
    kBaFlagM2Amplitude = 0x4,
    kBaFlagS2Phase = 0x8,
    kBaFlagS2Amplitude = 0x10,
    kBaFlagK1Phase = 0x20,
    kBaFlagK1Amplitude = 0x40,
    kBaFlagO1Phase = 0x80,
    kBaFlagO1Amplitude = 0x100,
    kBaFlagQuarterPhase = 0x200,
    kBaFlagQuarterCoefficient = 0x400,
    kBaFlagSixthPhase = 0x800,
    kBaFlagSixthCoefficient = 0x1000,
    kBaFlagSeasonal = 0x2000,
};

// Main constituents and shallow-water terms, as indices of the per-term
// arrays below.
enum : int {
    kBaM2 = 0,
    kBaS2 = 1,
    kBaK1 = 2,
    kBaO1 = 3,
    kBaQuarter = 4,  // quarter-diurnal term
    kBaSixth = 5,    // sixth-diurnal term
    kBaTerms = 6,
    kBaMainConstituents = 4,
};

// Indices of the standard levels and of the secondary height differences.
enum : int { kBaMHWS = 0, kBaMHWN = 1, kBaMLWN = 2, kBaMLWS = 3 };

// Indices of the secondary port's time values (seconds).
enum : int {
    kBaHwTime1 = 0,
    kBaHwDiff1,
    kBaHwTime2,
    kBaHwDiff2,
    kBaLwTime1,
    kBaLwDiff1,
    kBaLwTime2,
    kBaLwDiff2,
    kBaSecTimes = 8,
};

// Bit 3 of the secondary port's type word: time differences interpolated
// between two standard times.
inline constexpr uint16_t kBaSecTwoStandardTimes = 0x8;

inline constexpr int kBaMeanLevels = 10;
inline constexpr int kBaMonths = 12;
inline constexpr int kBaDailyEvents = 5;

// "No value": a float whose four bytes are all 0xFF, as in the records.
float ba_NoValue();
bool ba_HasValue(float v);

// The parameters for one date.
struct BaCoefficients_tag {
    int16_t z0;                   // millimetres
    int16_t seasonal;             // millimetres
    tc_fixed phase[kBaTerms];     // 16.16 turns
    int16_t amplitude[kBaTerms];  // millimetres; quarter and sixth: coefficient x 1000
    int64_t meridian;             // seconds east of UTC
    int64_t localMinusMeridian;   // seconds
};

// Work record of an Admiralty tide station, cleared to zeros before the
// loader fills it: a value the record does not carry is 0, a value the
// record stores as "no value" is kept as ba_NoValue().
struct BaPort_tag {
    tag_BPTable* table;
    uint16_t flags;                                   // kBaFlag...
    int64_t meridian;                                 // standard port, seconds east of UTC
    float meanLevel[kBaMeanLevels];                   // metres; see tc_BA_Mean_Level
    float phase[kBaMainConstituents][kBaMonths];      // degrees, M2 S2 K1 O1
    float amplitude[kBaMainConstituents][kBaMonths];  // metres
    float quarterPhase[kBaMonths];                    // degrees
    float quarterCoefficient[kBaMonths];
    float sixthPhase[kBaMonths];
    float sixthCoefficient[kBaMonths];
    float seasonal[kBaMonths];  // standard port, metres
    float levels[4];            // MHWS MHWN MLWN MLWS, metres
    // Secondary port (its record read first; the standard port's units).
    uint16_t secondaryType;
    float secTimes[kBaSecTimes];   // seconds
    float secHeights[4];           // differences at MHWS MHWN MLWN MLWS, metres
    float secSeasonal[kBaMonths];  // metres
    BaCoefficients_tag coefficients;
};

// Clears a work record (all zeros) and binds it to its table.
void ba_InitPort(BaPort_tag* work, tag_BPTable* table);

// One constituent of a group: row of constituent_table, the main term it is
// taken from (kBaM2 ...), phase offset and amplitude ratio in 1/65536.
struct BaGroupRow_tag {
    uint16_t index;
    uint16_t source;
    uint32_t phaseOffset;
    uint32_t ratio;
};

enum : int {
    kBaLunarGroup = 0,
    kBaSolarGroup = 1,
    kBaDiurnalGroup = 2,
    kBaGroups = 3,
    kBaGroupRows = 10
};

// The constituents of one group as a harmonic series (station z0 unused;
// the group constant is kept in 16.16 millimetres).
struct BaGroup_tag {
    TideStation_tag station;
    tc_fixed constant;
    TideConstituent_tag constituents[kBaGroupRows];
};

// Component entries of the three groups and the node data they came from.
struct BaComponents_tag {
    TcNodeData_tag node;
    int64_t nodeTime;  // station seconds of the last refresh
    bool valid;
    TcComponent_tag group[kBaGroups][kBaGroupRows];
};

// Parameters for a local date and time into work->coefficients (the table's
// local offset gives local-minus-meridian). TC_OK, TC_DATE_CONVERSION or
// TC_NO_DATA; with a spring-neap mean level also the moon phases' refusals.
uint32_t tc_GetTideParamByDate(BaPort_tag* work, uint32_t date, uint32_t time);
// Mean level (metres) from a list of kBaMeanLevels values at a local date and
// time (offset seconds east of UTC). TC_OK, TC_NO_DATA, TC_DATE_CONVERSION or
// TC_DATE_TOO_EARLY / TC_DATE_RANGE from the moon phases.
uint32_t tc_BA_Mean_Level(int32_t offset, uint32_t date, uint32_t time, const float* list,
                          float* out);
// ceil((t1 - t2) / 86400) of two local dates and times. TC_OK or TC_DATE_CONVERSION.
uint32_t ddays(int32_t offset, uint32_t date1, uint32_t time1, uint32_t date2, uint32_t time2,
               int32_t* out);

// Builds the group series (constituents and constants) from the coefficients.
void build_ba_coefficients(const BaCoefficients_tag* coefficients, BaGroup_tag* groups,
                           BaComponents_tag* components);
// Height (16.16 millimetres) at station time t; refreshes node data and
// components when t is more than 1800 s from the last refresh.
tc_fixed compute_ba_tide(const BaCoefficients_tag* coefficients, BaGroup_tag* groups,
                         BaComponents_tag* components, int64_t t);
// Sum A sin(angle) and sum A cos(angle) of one group.
void sum_ba_components(const BaGroup_tag* group, const TcComponent_tag* components, int64_t t,
                       tc_fixed* sinSum, tc_fixed* cosSum);

// Rounded height (millimetres) at station time t.
int32_t ba_compute_primary_tide(const BaCoefficients_tag* coefficients, int64_t t);
void ba_compute_primary_tide_array(const BaCoefficients_tag* coefficients, int64_t t, int64_t step,
                                   int32_t count, int32_t* values);
// First high (0) or low (1) water after station time t; type 6 when none
// within 40 hours.
TcEvent_tag ba_next_primary_tide(const BaCoefficients_tag* coefficients, int64_t t);

// On local seconds, as TC_compute_primary_tide_array / TC_next_primary_tides.
// `values` holds kTcChunkSamples entries. TC_OK, TC_BAD_STEP (step <= 0 or
// count <= 0) or TC_DATE_RANGE.
uint32_t TC_ba_compute_primary_tide_array(const BaCoefficients_tag* coefficients, int32_t local,
                                          int32_t step, int32_t count, TideSample_tag* out,
                                          int32_t* values);
uint32_t TC_ba_next_primary_tides(const BaCoefficients_tag* coefficients, int32_t local,
                                  TideSample_tag* out, int32_t count);

// Queries on a loaded work record whose coefficients were set by
// tc_GetTideParamByDate. Times in the outputs are local HHMMSS.
uint32_t tc_BATide(BaPort_tag* work, int isPrimary, uint32_t date, uint32_t time,
                   TideSample_tag* out);
// hours x 20 / step samples, step x 180 s apart; `capacity` is the size of
// `out`: a count above it, a step <= 0 or a count <= 0 gives TC_BAD_STEP.
uint32_t tc_BATides(BaPort_tag* work, int isPrimary, uint32_t date, uint32_t time, int32_t hours,
                    int32_t step, TideSample_tag* out, int32_t capacity);
uint32_t tc_BADailyTides(BaPort_tag* work, int isPrimary, uint32_t date, TideSample_tag* out);

// Secondary ports. Heights between events come from the pair of converted
// events that encloses the secondary time. TC_DATE_RANGE outside the node
// tables, TC_NO_DATA for an unusable event, TC_IMPOSSIBLE for coinciding
// events or levels, TC_SECONDARY_TIME when no standard-time interval fits.
uint32_t tc_BASecondaryTide(BaPort_tag* work, uint32_t date, uint32_t time, TideSample_tag* out);
uint32_t tc_BASecondaryTides(BaPort_tag* work, uint32_t date, uint32_t time, int32_t hours,
                             int32_t step, TideSample_tag* out, int32_t capacity);
// Converts the standard port's five daily events in place.
uint32_t tc_BASecondaryDailyTides(BaPort_tag* work, uint32_t date, TideSample_tag* events);
void tc_SetBASecHeight(BaPort_tag* work, TideSample_tag* event);
// Standard event (time a packed offset from the date's midnight, height in
// metres) to the secondary event, in place.
uint32_t tc_GetBABigSec(BaPort_tag* work, uint32_t date, TideSample_tag* event);
uint32_t tc_GetBASecWaterTime(BaPort_tag* work, TideSample_tag* event, int isHighWater);
// The last standard event before and the first at or after a local date and time.
uint32_t tc_GetBABigEvents(BaPort_tag* work, uint32_t date, uint32_t time, TideSample_tag* before,
                           TideSample_tag* after);

// Up to three high waters of a local date (parameters set for that date by
// tc_GetTideParamByDate first), as seconds since 1970 counted in
// the standard port's standard time (UTC + meridian), in 64 bits so that they
// run past 2038 to the end of the node tables. TC_OK or TC_NO_DATA when the
// day has none.
uint32_t tc_GetHWTides(BaPort_tag* work, uint32_t date, int32_t* count, int64_t* hw1, int64_t* hw2,
                       int64_t* hw3);
