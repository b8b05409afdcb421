#pragma once
// Rotary tidal currents: two harmonic component series give a speed
// (thousandths of the station unit) and a direction (arc minutes true). Events
// are the maxima of speed (flood or ebb side of the station's axis) and its
// minima (before flood or before ebb).

#include <cstdint>

#include "engine/chartlib/tides/tc_harmonic.h"
#include "engine/chartlib/tides/tc_station_work.h"

// A rotary event or sample: type as for currents (tc_current.h), station
// time, speed (thousandths) and direction (arc minutes).
struct TcRotaryEvent_tag {
    int32_t type;
    int64_t time;
    int32_t speed;
    int32_t direction;
};

// Local events of the speed before merging: a local maximum or minimum.
enum : int32_t {
    kRotaryLocalMax = 0,
    kRotaryLocalMin = 2,
};

// Speed and direction at station time t: speed in the high 32 bits, direction
// in the low 32 bits.
int64_t compute_primary_rotary(const RotaryStation_tag* rotary, int64_t t);
inline int32_t tc_rotary_speed(int64_t packed) { return static_cast<int32_t>(packed >> 32); }
inline int32_t tc_rotary_direction(int64_t packed) {
    return static_cast<int32_t>(packed & 0xFFFFFFFF);
}
// count packed values from t at step seconds.
void compute_primary_rotary_array(const RotaryStation_tag* rotary, int64_t t, int64_t step,
                                  int32_t count, int64_t* values);

// The derivative of the speed squared, R > 0 while the speed falls, with the
// components of both series rebuilt when the time moves more than 1800 s.
struct TcRotaryContext_tag {
    const RotaryStation_tag* rotary;
    tc_fixed ratios[kTcMaxRatios];  // first series 0.., second series from 150
    int64_t lastNodeTime;
    bool valid;
    TcNodeData_tag node;
    TcComponent_tag first[kTcMaxConstituents];
    TcComponent_tag second[kTcMaxConstituents];
    TcComponent_tag firstScaled[kTcMaxConstituents];
    TcComponent_tag secondScaled[kTcMaxConstituents];
};
void tc_rotary_context_init(TcRotaryContext_tag* context, const RotaryStation_tag* rotary);
void compute_rotary_derivative_coefficients(TcRotaryContext_tag* context, int64_t t);
tc_fixed compute_rotary_derivative(TcRotaryContext_tag* context, int64_t t);
int64_t search_zero_rotary_derivative(TcRotaryContext_tag* context, int64_t low, int64_t high,
                                      tc_fixed vLow, tc_fixed vHigh);
// Local extreme of the speed after / before t (type kRotaryLocalMax,
// kRotaryLocalMin or 8 none), with its speed and direction.
TcRotaryEvent_tag next_local_primary_rotary(TcRotaryContext_tag* context, int64_t t);
TcRotaryEvent_tag previous_local_primary_rotary(TcRotaryContext_tag* context, int64_t t);
// Which side of the station's axis a direction lies: true on the ebb side.
bool tc_rotary_on_ebb_side(uint16_t flood, uint16_t ebb, int32_t direction);
// Classifies a merged local event: 0/1 for a maximum, 2/3 for a minimum.
int32_t identify_rotary_event(TcRotaryContext_tag* context, const TcRotaryEvent_tag* event);
// Next merged and classified event after t (types 0-3 or 8).
TcRotaryEvent_tag next_primary_rotary(TcRotaryContext_tag* context, int64_t t);
// Sample type (4 flooding, 5 ebbing, 8 none) of an event type.
int32_t identify_rotary(int32_t eventType);

// On local seconds of the first series. Errors as for the reversing series.
uint32_t TC_compute_primary_rotary_array(const RotaryStation_tag* rotary, int32_t local,
                                         int32_t step, int32_t count, CurrentSample_tag* out);
uint32_t TC_next_primary_rotaries(const RotaryStation_tag* rotary, int32_t local,
                                  CurrentSample_tag* out, int32_t count);
