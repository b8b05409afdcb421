#pragma once
// Subordinate current stations: the events of a reference current station
// moved by time differences and scaled by speed ratios, between them a curve
// driven by the window of reference extremes (tc_extreme_window.h). Reversing
// references use the slack between two extremes as a third knot of the time
// mapping; rotary references interpolate speed and direction between the
// reference's maxima.
//
// All times here are station seconds of the reference series; the local
// times of the TC_ functions are converted with the reference's offsets, so
// a subordinate station of another meridian gets the same instants.

#include <cstdint>

#include "engine/chartlib/tides/tc_current.h"
#include "engine/chartlib/tides/tc_extreme_window.h"
#include "engine/chartlib/tides/tc_rotary.h"
#include "engine/chartlib/tides/tc_station_work.h"

// ---- reversing subordinate currents ----

// Window operations (reference: TideStation_tag, subordinate: SecondaryCurrent_tag).
void search_next_current_extreme(const void* reference, int64_t t, tc_fixed* ratios,
                                 ExtremeSlot_tag* out);
void search_previous_current_extreme(const void* reference, int64_t t, tc_fixed* ratios,
                                     ExtremeSlot_tag* out);
void compute_secondary_current_time(ExtremeWindow_tag* window, int32_t slot);
void search_current_slack(ExtremeWindow_tag* window);

// Speed ratio and speed difference for reference speed v: the flood's for a
// flooding speed, the ebb's for an ebbing one.
void interpolate_current_data(const ExtremeWindow_tag* window, const SecondaryCurrent_tag* station,
                              int32_t v, tc_fixed* ratio, int32_t* difference);
// Reference time of subordinate time t: linear between the previous slot, the
// slack pair and the next slot.
int64_t map_secondary_current_time(const ExtremeWindow_tag* window, int64_t t);

// One run of a subordinate current prediction: the window plus the state
// that evaluates the reference speed.
struct TcSecondaryCurrentRun_tag {
    ExtremeWindow_tag window;
    const SecondaryCurrent_tag* station;
    TcCurrentSearch_tag speed;
    tc_fixed speedRatios[kTcMaxConstituents];
};
// Sets up the window operations and fills the window for station time t.
void tc_secondary_current_start(TcSecondaryCurrentRun_tag* run, const SecondaryCurrent_tag* station,
                                int64_t t, tc_fixed* ratios);
// Zero-search hooks on a TcSecondaryCurrentRun_tag: refresh the reference
// node data, and the subordinate speed (16.16) at subordinate time t.
void setup_secondary_current(void* run, int64_t t);
tc_fixed evaluate_secondary_current(void* run, int64_t t);

// count rounded subordinate speeds from t at step seconds (the window of a
// started run moves with them).
void compute_secondary_current_array(TcSecondaryCurrentRun_tag* run, int64_t t, int64_t step,
                                     int32_t count, int32_t* values);
// count events (maxima 0/1, inserted slacks 2/3, 8 none) from t; direction 0.
void next_secondary_currents(const SecondaryCurrent_tag* station, int64_t t,
                             TcRotaryEvent_tag* events, int32_t count, tc_fixed* ratios);

uint32_t TC_compute_secondary_current_array(const SecondaryCurrent_tag* station, int32_t local,
                                            int32_t step, int32_t count, CurrentSample_tag* out,
                                            int32_t* values, tc_fixed* ratios);
uint32_t TC_next_secondary_currents(const SecondaryCurrent_tag* station, int32_t local,
                                    CurrentSample_tag* out, int32_t count, tc_fixed* ratios);

// ---- subordinate rotary currents ----

// The window's subordinate for a rotary reference.
struct TcSecondaryRotary_tag {
    const SecondaryCurrent_tag* station;  // differences, ratios, subordinate directions
    const RotaryStation_tag* reference;
};

// Window operations (reference: RotaryStation_tag, subordinate: TcSecondaryRotary_tag).
void search_next_rotary_extreme(const void* reference, int64_t t, tc_fixed* ratios,
                                ExtremeSlot_tag* out);
void search_previous_rotary_extreme(const void* reference, int64_t t, tc_fixed* ratios,
                                    ExtremeSlot_tag* out);
bool is_null_rotary_extreme(const ExtremeSlot_tag* slot);  // type 8
void compute_secondary_rotary_time(ExtremeWindow_tag* window, int32_t slot);

// Subordinate speed (thousandths) for reference speed v.
int32_t interpolate_rotary_data(const ExtremeWindow_tag* window,
                                const SecondaryCurrent_tag* station, int32_t v);
// Subordinate direction (arc minutes) for reference direction a; 10800 when
// the window has no usable maximum.
int32_t secondary_rotary_direction(const ExtremeWindow_tag* window,
                                   const SecondaryCurrent_tag* station, int32_t a);

// Sets up the window operations and fills it for station time t.
void tc_secondary_rotary_start(ExtremeWindow_tag* window, TcSecondaryRotary_tag* subordinate,
                               int64_t t, tc_fixed* ratios);
// count samples from t at step seconds: type (4, 5, 8), speed, direction.
void compute_secondary_rotary_array(ExtremeWindow_tag* window, int64_t t, int64_t step,
                                    int32_t count, TcRotaryEvent_tag* samples);
void next_secondary_rotaries(TcSecondaryRotary_tag* subordinate, int64_t t,
                             TcRotaryEvent_tag* events, int32_t count, tc_fixed* ratios);

uint32_t TC_compute_secondary_rotary_array(const SecondaryCurrent_tag* station,
                                           const RotaryStation_tag* reference, int32_t local,
                                           int32_t step, int32_t count, CurrentSample_tag* out,
                                           tc_fixed* ratios);
uint32_t TC_next_secondary_rotaries(const SecondaryCurrent_tag* station,
                                    const RotaryStation_tag* reference, int32_t local,
                                    CurrentSample_tag* out, int32_t count, tc_fixed* ratios);
