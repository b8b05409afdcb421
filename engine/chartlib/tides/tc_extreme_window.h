#pragma once
// The window of reference extremes behind every subordinate prediction
// (subordinate tides, subordinate currents, subordinate rotary currents).
//
// Twelve slots used as a ring around the evaluation time: slots next-6 ..
// next-1 hold reference extremes whose subordinate time lies before it,
// next .. next+5 the ones at or after it. Slot next+6 (mod 12) is the oldest,
// next+5 the newest. The differences and ratios of a subordinate station vary
// with where a reference value lies inside the window's envelope (low, high),
// so the window is also what makes the subordinate curve continuous.
//
// A window lives for one series or event call: it is filled once at the first
// time and then only moves forward, overwriting its oldest slot. What differs
// between tides, currents and rotary currents is held in the five operations,
// so the filling and advancing code is shared.

#include <cstdint>

#include "engine/chartlib/tides/tc_fixed.h"

inline constexpr int32_t kExtremeSlots = 12;
// Tides: the next search starts just past the last extreme, so the window
// holds every high and low water however close (kTcEventGapS).
inline constexpr int32_t kTideWindowStepS = 120;
inline constexpr int32_t kRotaryWindowStepS = 3600;  // rotary currents: merged events

// One reference extreme.
struct ExtremeSlot_tag {
    int64_t referenceTime;    // station seconds of the reference
    int64_t subordinateTime;  // station seconds, after the time difference
    int32_t type;             // event type of the series (6 none; rotary: 8 none)
    int32_t value;            // reference height (mm) or speed (thousandths) at the event
    int32_t direction;        // rotary currents: reference direction at the event, arc minutes
};

struct ExtremeWindow_tag;

// The next extreme after (previous extreme before) station time t of the
// reference series, with its rounded value; subordinateTime is left to the
// window. `reference` and `ratios` are the window's.
using ExtremeSearchFn = void (*)(const void* reference, int64_t t, tc_fixed* ratios,
                                 ExtremeSlot_tag* out);
// True when the slot holds no extreme (the search found none).
using ExtremeIsEmptyFn = bool (*)(const ExtremeSlot_tag* slot);
// Sets slots[slot].subordinateTime from its reference time and value.
using ExtremeSubordinateTimeFn = void (*)(ExtremeWindow_tag* window, int32_t slot);
// Sets the slack pair between the previous and the next slot.
using ExtremeSlackSearchFn = void (*)(ExtremeWindow_tag* window);

struct ExtremeWindow_tag {
    ExtremeSlot_tag slots[kExtremeSlots];
    int32_t next;      // first slot whose subordinate time is not before the evaluation time
    int32_t previous;  // the slot before it
    int32_t low;       // envelope, same unit as the values
    int32_t high;
    int64_t slackReferenceTime;  // currents: slack between previous and next
    int64_t slackSubordinateTime;
    int32_t step;           // kTideWindowStepS, kTcEventGapS or kRotaryWindowStepS
    void* subordinate;      // SecondaryTide_tag, SecondaryCurrent_tag or the rotary subordinate
    const void* reference;  // the searched series (TideStation_tag or RotaryStation_tag)
    tc_fixed* ratios;       // scratch of kTcMaxRatios entries for the searches
    ExtremeSearchFn searchNext;
    ExtremeSearchFn searchPrevious;
    ExtremeIsEmptyFn isEmpty;
    ExtremeSubordinateTimeFn computeSubordinateTime;
    ExtremeSlackSearchFn searchSlack;
};

// Ring index of next + offset (offset may be negative).
inline int32_t extreme_slot(const ExtremeWindow_tag* window, int32_t offset) {
    int32_t i = (window->next + offset) % kExtremeSlots;
    return i < 0 ? i + kExtremeSlots : i;
}

// Fills the window for station time t. The operations, step and subordinate
// must be set; `reference` and `ratios` are stored in the window.
void load_extremes_array(ExtremeWindow_tag* window, const void* reference, int64_t t,
                         tc_fixed* ratios);
// Recomputes low and high for evaluation time t: the range of the ten inner
// slots, with the oldest and newest slots blended in by how far t has moved
// from the previous towards the next extreme.
void update_extremes(ExtremeWindow_tag* window, int64_t t);
// One step of the ring: the oldest slot takes the extreme after the newest
// one, next moves on and the new slot's subordinate time and the slack pair
// are computed. False (and nothing changed) when the newest slot is empty.
bool shift_extremes(ExtremeWindow_tag* window);
// Shifts while the next slot's subordinate time is before t. False when an
// empty newest slot stopped it first.
bool advance_extremes(ExtremeWindow_tag* window, int64_t t);
// Reference time of subordinate time t, linear between the previous and the
// next slot (the previous slot's reference time when their subordinate times
// are equal).
int64_t extreme_reference_time(const ExtremeWindow_tag* window, int64_t t);

// Where v lies in the envelope, 0 .. 1 (16.16): tides and reversing currents
// split the envelope at 0 (0.5 there), rotary currents use it linearly.
tc_fixed extreme_envelope_fraction(const ExtremeWindow_tag* window, int32_t v);
tc_fixed tide_envelope_fraction(int32_t v, int32_t low, int32_t high);
tc_fixed rotary_envelope_fraction(const ExtremeWindow_tag* window, int32_t v);

// Operations shared by tides and reversing currents.
bool is_null_tide_extreme(const ExtremeSlot_tag* slot);  // type 6
void skip_slack_search(ExtremeWindow_tag* window);       // no slack pair
