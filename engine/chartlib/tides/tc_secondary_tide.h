#pragma once
// Subordinate tide stations: the reference station's high and low waters
// shifted by time differences and their heights scaled by ratios and shifted
// by height differences. Between the high-water and the low-water values the
// differences and ratios follow where the reference height lies in the
// window of reference extremes (tc_extreme_window.h), which also gives a
// continuous curve between the events.
//
// Subordinate station seconds are the reference's station seconds plus the
// time differences, read in the subordinate's own standard time.

#include <cstdint>

#include "engine/chartlib/tides/tc_extreme_window.h"
#include "engine/chartlib/tides/tc_harmonic.h"

struct SecondaryTide_tag;

struct SecondaryTideEvent_tag {
    int32_t type;    // 0 high water, 1 low water, 6 none
    int64_t time;    // subordinate station seconds
    int32_t height;  // millimetres
};

// Window operations of a subordinate tide (reference: TideStation_tag).
void search_next_tide_extreme(const void* series, int64_t t, tc_fixed* ratios,
                              ExtremeSlot_tag* out);
void search_previous_tide_extreme(const void* series, int64_t t, tc_fixed* ratios,
                                  ExtremeSlot_tag* out);
void compute_secondary_tide_time(ExtremeWindow_tag* window, int32_t slot);
// Sets the step, the operations and the subordinate; load_extremes_array
// fills it.
void init_secondary_tide_window(ExtremeWindow_tag* window, SecondaryTide_tag* subordinate);

// Height difference (mm) and ratio (16.16) for reference height h inside the
// envelope (low, high).
void interpolate_tide_data(int32_t height, const SecondaryTide_tag* subordinate, int32_t low,
                           int32_t high, int32_t* difference, tc_fixed* ratio);

// The reference height at reference time t with the node data kept while t
// stays within 1800 s of the time they were computed for.
struct SecondaryTideEvaluator_tag {
    bool valid;
    int64_t nodeTime;
    TcNodeData_tag node;
    TcComponent_tag components[kTcMaxConstituents];
};

// count heights (mm) at subordinate times t, t + step, ... into values. The
// window must be loaded (init_secondary_tide_window, load_extremes_array at
// or before t) and moves forward with the samples.
void compute_secondary_tide_array(const SecondaryTide_tag* subordinate, ExtremeWindow_tag* window,
                                  SecondaryTideEvaluator_tag* evaluator, int64_t t, int64_t step,
                                  int32_t count, int32_t* values);
// The count subordinate high and low waters from subordinate time t.
// `ratios` holds kTcMaxRatios entries.
void next_secondary_tides(SecondaryTide_tag* subordinate, int64_t t, SecondaryTideEvent_tag* events,
                          int32_t count, tc_fixed* ratios);

// On local seconds, as the primary TC_ functions. `out` holds count records,
// `values` kTcChunkSamples, `ratios` kTcMaxRatios. TC_BAD_STEP for a count or
// step of 0 or below, TC_DATE_RANGE when the window would leave the node
// tables.
uint32_t TC_compute_secondary_tide_array(SecondaryTide_tag* subordinate, int32_t local,
                                         int32_t step, int32_t count, TideSample_tag* out,
                                         int32_t* values, tc_fixed* ratios);
uint32_t TC_next_secondary_tides(SecondaryTide_tag* subordinate, int32_t local, TideSample_tag* out,
                                 int32_t count, tc_fixed* ratios);
