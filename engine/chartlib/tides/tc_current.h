#pragma once
// Reversing tidal currents at harmonic current stations: the signed speed
// (flood positive) in thousandths of the station's unit, plain or hydraulic
// (the constituents describe the speed squared), and the next maximum flood,
// maximum ebb or slack.

#include <cstdint>

#include "engine/chartlib/tides/tc_harmonic.h"

inline constexpr int32_t kArcMinutesPerTurn = 21600;

// Speed (16.16 thousandths) from components built for the series' node data.
tc_fixed sum_current_components(const TideStation_tag* series, const TcComponent_tag* components,
                                int64_t t);
// Rounded speed at station time t, node data computed for t.
int32_t compute_primary_current(const TideStation_tag* series, int64_t t);
// count rounded speeds from t at step seconds, node data refreshed every 1800 s.
void compute_primary_current_array(const TideStation_tag* series, int64_t t, int64_t step,
                                   int32_t count, int32_t* values);
// First maximum or slack after station time t; type 8 when none within the
// search window. `ratios` holds kTcMaxConstituents entries.
TcEvent_tag next_primary_current(const TideStation_tag* series, int64_t t, tc_fixed* ratios);

// On local seconds, `count` samples into out (count records). A step < 0,
// step 0 with more than one sample, or count <= 0 gives TC_BAD_STEP; times
// outside the node tables give TC_DATE_RANGE. `values` holds kTcChunkSamples
// entries, `ratios` kTcMaxRatios.
uint32_t TC_compute_primary_current_array(const TideStation_tag* series, int32_t local,
                                          int32_t step, int32_t count, CurrentSample_tag* out,
                                          int32_t* values, tc_fixed* ratios);
// `count` events after local time `local` (the next search kTcEventGapS after
// each). Peaks are typed by the side of slack they lie on: maximum flood or
// ebb, or a weak flood (4) or weak ebb (5) for one that does not turn.
uint32_t TC_next_primary_currents(const TideStation_tag* series, int32_t local,
                                  CurrentSample_tag* out, int32_t count, tc_fixed* ratios);

// Search state of the current event search: node data, plain components for
// the speed and ratio-scaled ones for the derivative, refreshed when the time
// moves more than 1800 s.
struct TcCurrentSearch_tag {
    const TideStation_tag* series;
    tc_fixed* ratios;  // kTcMaxConstituents entries
    bool valid;
    int64_t nodeTime;
    TcNodeData_tag node;
    TcComponent_tag plain[kTcMaxConstituents];
    TcComponent_tag scaled[kTcMaxConstituents];
};
void tc_current_search_init(TcCurrentSearch_tag* search, const TideStation_tag* series,
                            tc_fixed* ratios);
void tc_current_search_setup(TcCurrentSearch_tag* search, int64_t t);
tc_fixed tc_current_search_speed(TcCurrentSearch_tag* search, int64_t t);
tc_fixed tc_current_search_derivative(TcCurrentSearch_tag* search, int64_t t);
// next_primary_current on a search state kept across calls.
TcEvent_tag tc_next_current_event(TcCurrentSearch_tag* search, int64_t t);

// TC_OK, or TC_BAD_STEP for count <= 0, step < 0, or step 0 with more than
// one sample.
uint32_t tc_check_series_request(int32_t step, int32_t count);

// True when the station-time span [first, last] (widened by the searches'
// reach) lies inside the node tables for a series of meridian m.
bool tc_current_span_valid(int64_t meridian, int64_t first, int64_t last);
