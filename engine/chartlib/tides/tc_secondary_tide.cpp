#include "engine/chartlib/tides/tc_secondary_tide.h"

#include <climits>

#include "engine/chartlib/tides/tc_harmonic.h"
#include "engine/chartlib/tides/tc_station_work.h"
#include "engine/chartlib/tides/tc_status.h"

namespace {

// An extreme search reads node data up to 40 hours either side of where it
// starts.
constexpr int64_t kSearchReachS = 144000;
constexpr int64_t kEventGapS = kTcEventGapS;  // next event at least this far after the last
constexpr int32_t kEventBatch = 50;

// The reference heights of the low and the high water around the
// evaluation time h: the window's previous and next extremes, one of each
// kind. Where only one kind is there (an empty slot ends the window), that
// kind's values apply throughout; with neither, h sits halfway between and
// takes the mean of both.
void neighbouring_waters(const ExtremeWindow_tag* window, int32_t h, int32_t* low, int32_t* high) {
    const ExtremeSlot_tag& p = window->slots[window->previous];
    const ExtremeSlot_tag& n = window->slots[window->next];
    if (p.type == kTideLowWater && n.type == kTideHighWater) {
        *low = p.value;
        *high = n.value;
    } else if (p.type == kTideHighWater && n.type == kTideLowWater) {
        *low = n.value;
        *high = p.value;
    } else if (n.type == kTideHighWater || (n.type != kTideLowWater && p.type == kTideHighWater)) {
        *low = INT32_MIN;  // every height at or above the high water's
        *high = INT32_MIN;
    } else if (n.type == kTideLowWater || p.type == kTideLowWater) {
        *low = INT32_MAX;  // every height at or below the low water's
        *high = INT32_MAX;
    } else {
        *low = h == INT32_MIN ? h : h - 1;
        *high = h == INT32_MIN ? h + 2 : h + 1;
    }
}

int32_t subordinate_height(int32_t h, const SecondaryTide_tag* subordinate, int32_t low,
                           int32_t high) {
    int32_t difference = 0;
    tc_fixed ratio = 0;
    interpolate_tide_data(h, subordinate, low, high, &difference, &ratio);
    return static_cast<int32_t>(round_fixed_to_int(fixed_multiply_int(ratio, h)) + difference);
}

int64_t local_to_subordinate(const SecondaryTide_tag* subordinate, int32_t local) {
    // Read without sign, as the primary conversions do.
    return static_cast<int64_t>(static_cast<uint32_t>(local)) - subordinate->localMinusMeridian -
           kTcEpoch2000;
}

int32_t subordinate_to_local(const SecondaryTide_tag* subordinate, int64_t t) {
    return static_cast<int32_t>(
        static_cast<uint32_t>(t + subordinate->localMinusMeridian + kTcEpoch2000));
}

// The TC_ entry points search through this guard: a search whose 40-hour
// reach would leave the node tables is not made (the slot comes back empty,
// which stops the window) and the request is refused afterwards.
struct GuardedReference {
    const TideStation_tag* station;
    bool* outOfRange;
};

bool search_in_tables(const GuardedReference* guard, int64_t t, ExtremeSlot_tag* out) {
    const int64_t m = guard->station->meridian;
    if (tc_node_time_valid(t - kSearchReachS - m) && tc_node_time_valid(t + kSearchReachS - m)) {
        return true;
    }
    *guard->outOfRange = true;
    *out = ExtremeSlot_tag{t, t, kTideNoEvent, 0, 0};
    return false;
}

void guarded_next(const void* reference, int64_t t, tc_fixed* ratios, ExtremeSlot_tag* out) {
    const auto* guard = static_cast<const GuardedReference*>(reference);
    if (search_in_tables(guard, t, out)) search_next_tide_extreme(guard->station, t, ratios, out);
}

void guarded_previous(const void* reference, int64_t t, tc_fixed* ratios, ExtremeSlot_tag* out) {
    const auto* guard = static_cast<const GuardedReference*>(reference);
    if (search_in_tables(guard, t, out))
        search_previous_tide_extreme(guard->station, t, ratios, out);
}

void init_guarded_window(ExtremeWindow_tag* window, SecondaryTide_tag* subordinate) {
    init_secondary_tide_window(window, subordinate);
    window->searchNext = guarded_next;
    window->searchPrevious = guarded_previous;
}

// Events from the loaded window: each is its next slot, after which the
// window moves on until its next slot lies kEventGapS past the event.
void window_events(ExtremeWindow_tag* window, SecondaryTideEvent_tag* events, int32_t count) {
    const auto* subordinate = static_cast<const SecondaryTide_tag*>(window->subordinate);
    for (int32_t i = 0; i < count; ++i) {
        const ExtremeSlot_tag slot = window->slots[window->next];
        // A high water takes exactly the high-water ratio and difference, a
        // low water the low-water ones.
        const bool high = slot.type == kTideHighWater;
        events[i].type = slot.type;
        events[i].time = slot.subordinateTime;
        events[i].height = subordinate_height(slot.value, subordinate, high ? INT32_MIN : INT32_MAX,
                                              high ? INT32_MIN : INT32_MAX);
        // An empty newest slot stops the window; the following events then
        // repeat from it unchanged.
        advance_extremes(window, slot.subordinateTime + kEventGapS);
    }
}

int32_t evaluate_reference(const TideStation_tag* reference, SecondaryTideEvaluator_tag* evaluator,
                           int64_t t) {
    const int64_t since = t - evaluator->nodeTime;
    if (!evaluator->valid || since > kTcNodeRefreshS || since < -kTcNodeRefreshS) {
        evaluator->valid = true;
        evaluator->nodeTime = t;
        compute_global_tide_data(&evaluator->node, t - reference->meridian);
        set_tide_data(reference, &evaluator->node, evaluator->components);
    }
    return static_cast<int32_t>(
        round_fixed_to_int(sum_components(reference, evaluator->components, t)));
}

bool usable(const SecondaryTide_tag* subordinate) {
    return subordinate != nullptr && subordinate->reference != nullptr;
}

}  // namespace

void search_next_tide_extreme(const void* series, int64_t t, tc_fixed* ratios,
                              ExtremeSlot_tag* out) {
    const auto* station = static_cast<const TideStation_tag*>(series);
    const TcEvent_tag event = next_primary_tide(station, t, ratios);
    *out = ExtremeSlot_tag{event.time, event.time, event.type,
                           compute_primary_tide(station, event.time), 0};
}

void search_previous_tide_extreme(const void* series, int64_t t, tc_fixed* ratios,
                                  ExtremeSlot_tag* out) {
    const auto* station = static_cast<const TideStation_tag*>(series);
    const TcEvent_tag event = previous_primary_tide(station, t, ratios);
    *out = ExtremeSlot_tag{event.time, event.time, event.type,
                           compute_primary_tide(station, event.time), 0};
}

// Each extreme takes the time difference of its own kind: the high-water one
// for a high water, the low-water one for a low water, whatever the heights
// around it (and so whatever time the window was filled for).
void compute_secondary_tide_time(ExtremeWindow_tag* window, int32_t slot) {
    const auto* subordinate = static_cast<const SecondaryTide_tag*>(window->subordinate);
    ExtremeSlot_tag& s = window->slots[slot];
    int64_t difference = 0;
    if (s.type == kTideHighWater) {
        difference = subordinate->hwTimeDifference;
    } else if (s.type == kTideLowWater) {
        difference = subordinate->lwTimeDifference;
    } else {
        difference =
            (static_cast<int64_t>(subordinate->hwTimeDifference) + subordinate->lwTimeDifference) /
            2;
    }
    s.subordinateTime = s.referenceTime + difference;
}

void init_secondary_tide_window(ExtremeWindow_tag* window, SecondaryTide_tag* subordinate) {
    *window = ExtremeWindow_tag{};
    window->step = kTideWindowStepS;
    window->subordinate = subordinate;
    window->searchNext = search_next_tide_extreme;
    window->searchPrevious = search_previous_tide_extreme;
    window->isEmpty = is_null_tide_extreme;
    window->computeSubordinateTime = compute_secondary_tide_time;
    window->searchSlack = skip_slack_search;
}

void interpolate_tide_data(int32_t height, const SecondaryTide_tag* subordinate, int32_t low,
                           int32_t high, int32_t* difference, tc_fixed* ratio) {
    // The fraction of the way from the low water's height to the high
    // water's: 0 at the low water, 1 at the high water, so the curve meets
    // both events and moves between them with the reference.
    tc_fixed c = 0;
    if (height >= high) {
        c = kFixedOne;
    } else if (height > low) {
        c = fixed_long_ratio(static_cast<int64_t>(height) - low, static_cast<int64_t>(high) - low);
    }
    *ratio =
        fixed_add(subordinate->lwRatio,
                  fixed_multiply(c, fixed_subtract(subordinate->hwRatio, subordinate->lwRatio)));
    const int32_t span =
        static_cast<int32_t>(subordinate->hwHeightDifference) - subordinate->lwHeightDifference;
    *difference = static_cast<int32_t>(subordinate->lwHeightDifference +
                                       round_fixed_to_int(fixed_multiply_int(c, span)));
}

void compute_secondary_tide_array(const SecondaryTide_tag* subordinate, ExtremeWindow_tag* window,
                                  SecondaryTideEvaluator_tag* evaluator, int64_t t, int64_t step,
                                  int32_t count, int32_t* values) {
    for (int32_t i = 0; i < count; ++i) {
        const int64_t ti = t + step * i;
        advance_extremes(window, ti);
        const int32_t h = evaluate_reference(subordinate->reference, evaluator,
                                             extreme_reference_time(window, ti));
        int32_t low = 0;
        int32_t high = 0;
        neighbouring_waters(window, h, &low, &high);
        values[i] = subordinate_height(h, subordinate, low, high);
    }
}

void next_secondary_tides(SecondaryTide_tag* subordinate, int64_t t, SecondaryTideEvent_tag* events,
                          int32_t count, tc_fixed* ratios) {
    if (count <= 0 || !usable(subordinate)) return;
    ExtremeWindow_tag window;
    init_secondary_tide_window(&window, subordinate);
    load_extremes_array(&window, subordinate->reference, t, ratios);
    window_events(&window, events, count);
}

uint32_t TC_compute_secondary_tide_array(SecondaryTide_tag* subordinate, int32_t local,
                                         int32_t step, int32_t count, TideSample_tag* out,
                                         int32_t* values, tc_fixed* ratios) {
    if (!usable(subordinate) || out == nullptr || values == nullptr || ratios == nullptr)
        return TC_IMPOSSIBLE;
    if (step <= 0 || count <= 0) return TC_BAD_STEP;

    const int64_t first = local_to_subordinate(subordinate, local);
    bool outOfRange = false;
    const GuardedReference guard{subordinate->reference, &outOfRange};
    ExtremeWindow_tag window;
    init_guarded_window(&window, subordinate);
    load_extremes_array(&window, &guard, first, ratios);
    SecondaryTideEvaluator_tag evaluator;
    evaluator.valid = false;
    evaluator.nodeTime = 0;

    int32_t previous = 0;
    for (int32_t done = 0; done < count && !outOfRange;) {
        const int32_t n = count - done < kTcChunkSamples ? count - done : kTcChunkSamples;
        const int64_t chunkStart = first + static_cast<int64_t>(step) * done;
        compute_secondary_tide_array(subordinate, &window, &evaluator, chunkStart, step, n, values);
        tc_write_tide_samples(out + done, values, n, subordinate_to_local(subordinate, chunkStart),
                              step, &previous);
        done += n;
    }
    if (outOfRange) return TC_DATE_RANGE;
    if (count == 1) {
        // The window's next slot is the next subordinate event after the sample.
        out[0].type = static_cast<uint8_t>(
            window.slots[window.next].type == kTideLowWater ? kTideFalling : kTideRising);
    } else {
        out[0].type = out[1].type;
    }
    return TC_OK;
}

uint32_t TC_next_secondary_tides(SecondaryTide_tag* subordinate, int32_t local, TideSample_tag* out,
                                 int32_t count, tc_fixed* ratios) {
    if (!usable(subordinate) || out == nullptr || ratios == nullptr) return TC_IMPOSSIBLE;
    if (count <= 0) return TC_BAD_STEP;

    int64_t t = local_to_subordinate(subordinate, local);
    bool outOfRange = false;
    const GuardedReference guard{subordinate->reference, &outOfRange};
    SecondaryTideEvent_tag events[kEventBatch];
    for (int32_t done = 0; done < count;) {
        const int32_t n = count - done < kEventBatch ? count - done : kEventBatch;
        ExtremeWindow_tag window;
        init_guarded_window(&window, subordinate);
        load_extremes_array(&window, &guard, t, ratios);
        window_events(&window, events, n);
        if (outOfRange) return TC_DATE_RANGE;
        for (int32_t i = 0; i < n; ++i) {
            TideSample_tag& sample = out[done + i];
            sample.type = static_cast<uint8_t>(events[i].type);
            sample.time = subordinate_to_local(subordinate, events[i].time);
            sample.height = tc_metres(events[i].height);
        }
        done += n;
        t = events[n - 1].time + kEventGapS;
    }
    return TC_OK;
}
