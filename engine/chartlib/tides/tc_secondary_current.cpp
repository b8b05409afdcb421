/*
 * Derives currents at a subordinate station from the events of a reference station, for reversing
 * and for rotary references. An extreme window holds neighbouring reference extremes with their
 * shifted subordinate times; callbacks set by the start functions tell it how to search and shift
 * them. For a sample, the window is moved to the subordinate time, that time is mapped back to
 * reference time, the reference current is computed there, and its speed and direction are
 * corrected by the station's ratios and differences. Window state carries over from sample to
 * sample, so times must run forward within a run. The TC_ functions check the date range, convert
 * local time and work in batches.
 */
#include "engine/chartlib/tides/tc_secondary_current.h"

#include "engine/chartlib/tides/tc_status.h"

namespace {

constexpr tc_fixed kHalf = kFixedOne / 2;
constexpr int64_t kSlackSearchLeadS = 300;
constexpr int64_t kEventGapS = 3600;
constexpr int64_t kSecondaryBatchGapS = 1800;
constexpr int32_t kEventBatch = 50;
// Given when the slots around a time do not supply two maxima to turn between. The value is also
// an ordinary direction, 180 degrees.
constexpr int32_t kDirectionUnknown = 10800;
// How far before its first time a window reaches back (six extremes, each
// searched up to 40 hours back) and how far past an evaluation time forward.
constexpr int64_t kWindowReachS = 12 * 144000;
// Two searches of 40 hours plus one merge span of three hours, 298800 s in all.
constexpr int64_t kSearchReachS = 2 * 144000 + 10800;

// The multiplier is narrowed to 32 bits, so n has to fit int32.
int64_t round_scaled(tc_fixed fraction, int64_t n) {
    return round_fixed_to_int(fixed_multiply_int(fraction, static_cast<int32_t>(n)));
}

// a + c (b - a) for 16.16 values.
tc_fixed blend_fixed(tc_fixed a, tc_fixed b, tc_fixed c) {
    return fixed_add(a, fixed_multiply(c, fixed_subtract(b, a)));
}

// Maps t from the interval s0..s1 onto r0..r1, multiplying before dividing to keep whole seconds
// exact. With s from 1000 to 2000 and r from 900 to 2900, t = 1500 gives 1900. An empty source
// interval returns r0 instead of dividing by zero.
int64_t lerp_time(int64_t s0, int64_t r0, int64_t s1, int64_t r1, int64_t t) {
    if (s1 == s0) return r0;
    return r0 + (r1 - r0) * (t - s0) / (s1 - s0);
}

int sign_of(int64_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// The window stores its subordinate as an untyped pointer. A window started for reversing currents
// points straight at the station, one started for rotary currents at a wrapper that also holds the
// reference, so each accessor fits only its own kind of window.
const SecondaryCurrent_tag* current_station(const ExtremeWindow_tag* window) {
    return static_cast<const SecondaryCurrent_tag*>(window->subordinate);
}

const SecondaryCurrent_tag* rotary_station(const ExtremeWindow_tag* window) {
    return static_cast<const TcSecondaryRotary_tag*>(window->subordinate)->station;
}

// In 64 bits: a damaged record may hold differences whose sum leaves int32,
// and their mean always fits again.
int32_t slack_mean(const SecondaryCurrent_tag* s) {
    return static_cast<int32_t>(
        (int64_t{s->slackBeforeFloodDifference} + s->slackBeforeEbbDifference) / 2);
}

int32_t maximum_mean(const SecondaryCurrent_tag* s) {
    return static_cast<int32_t>((int64_t{s->maxFloodDifference} + s->maxEbbDifference) / 2);
}

int32_t sample_type_of_slot(int32_t slotType) { return identify_rotary(slotType); }

// Covers the reach of the window on both sides of the requested times, because the searches
// evaluate the reference far outside them.
bool span_valid(const TideStation_tag* reference, int64_t first, int64_t last) {
    return tc_current_span_valid(reference->meridian, first - kWindowReachS, last + kSearchReachS);
}

}  // namespace

// ---- reversing subordinate currents ----

namespace {

// A reference extreme of the speed, named by the side of slack it lies on as
// the primary current events are: the speed's maximum while flooding is the
// maximum flood, its minimum while ebbing the maximum ebb, and a peak that
// does not turn a weak flood or a weak ebb.
void fill_current_extreme(const TideStation_tag* series, const TcEvent_tag& event,
                          ExtremeSlot_tag* out) {
    out->referenceTime = event.time;
    out->value = compute_primary_current(series, event.time);
    out->direction = 0;
    out->type = event.type;
    // A highest speed of -200 is still an ebb and becomes a weak ebb, and a lowest speed of 200 a
    // weak flood. A peak of exactly 0 counts as ebb and a trough of exactly 0 as flood.
    if (event.type == kTideHighWater) {
        out->type = out->value > 0 ? kCurrentMaxFlood : kCurrentEbb;
    } else if (event.type == kTideLowWater) {
        out->type = out->value < 0 ? kCurrentMaxEbb : kCurrentFlood;
    }
}

}  // namespace

// The tide search is run on the current series as if speeds were heights, so a high water is a
// maximum of signed speed and a low water a minimum.
void search_next_current_extreme(const void* reference, int64_t t, tc_fixed* ratios,
                                 ExtremeSlot_tag* out) {
    const auto* series = static_cast<const TideStation_tag*>(reference);
    fill_current_extreme(series, next_primary_tide(series, t, ratios), out);
}

void search_previous_current_extreme(const void* reference, int64_t t, tc_fixed* ratios,
                                     ExtremeSlot_tag* out) {
    const auto* series = static_cast<const TideStation_tag*>(reference);
    fill_current_extreme(series, previous_primary_tide(series, t, ratios), out);
}

// Each maximum takes its own kind's time difference, whatever the speeds
// around it (so whatever time the window was filled for); a weak flood or
// ebb moves with the maxima of its side, anything else with the slacks.
void compute_secondary_current_time(ExtremeWindow_tag* window, int32_t slot) {
    const SecondaryCurrent_tag* s = current_station(window);
    ExtremeSlot_tag& e = window->slots[slot];
    // The mean of the two slack differences is the fallback for slots that are neither a maximum
    // nor a weak flood or ebb. A maximum flood at reference time 36000 with a difference of -1200
    // gets subordinate time 34800.
    int64_t difference = slack_mean(s);
    if (e.type == kCurrentMaxFlood || e.type == kCurrentFlood) {
        difference = s->maxFloodDifference;
    } else if (e.type == kCurrentMaxEbb || e.type == kCurrentEbb) {
        difference = s->maxEbbDifference;
    }
    e.subordinateTime = e.referenceTime + difference;
}

// Finds the slack pair, one reference and one subordinate time, at which
// map_secondary_current_time bends. A real slack is shifted by the difference of its own kind.
void search_current_slack(ExtremeWindow_tag* window) {
    const SecondaryCurrent_tag* s = current_station(window);
    const ExtremeSlot_tag& previous = window->slots[window->previous];
    const ExtremeSlot_tag& next = window->slots[window->next];
    const auto* series = static_cast<const TideStation_tag*>(window->reference);
    // Starting 300 s after the previous extreme keeps the search from returning that extreme
    // again.
    const TcEvent_tag event =
        next_primary_current(series, previous.referenceTime + kSlackSearchLeadS, window->ratios);
    if (event.type == kCurrentSlackBeforeFlood || event.type == kCurrentSlackBeforeEbb) {
        window->slackReferenceTime = event.time;
        window->slackSubordinateTime =
            event.time + (event.type == kCurrentSlackBeforeFlood ? s->slackBeforeFloodDifference
                                                                 : s->slackBeforeEbbDifference);
        return;
    }
    // With no slack next, as between a maximum flood and a weak flood, the midpoints stand in. For
    // reference times 0 and 21600 and subordinate times 600 and 22800 the pair is 10800 and 11700.
    window->slackReferenceTime =
        previous.referenceTime + (next.referenceTime - previous.referenceTime) / 2;
    window->slackSubordinateTime =
        previous.subordinateTime + (next.subordinateTime - previous.subordinateTime) / 2;
}

// The flood's ratio for a flooding speed and the ebb's for an ebbing one:
// the published rule, and continuous through slack, where both give 0.
void interpolate_current_data(const ExtremeWindow_tag* /*window*/,
                              const SecondaryCurrent_tag* station, int32_t v, tc_fixed* ratio,
                              int32_t* difference) {
    const bool flood = v >= 0;
    *ratio = flood ? station->floodRatio : station->ebbRatio;
    *difference = flood ? station->floodSpeedDifference : station->ebbSpeedDifference;
}

// Maps subordinate time to reference time in two straight pieces that meet at the slack, so a
// subordinate slack time lands on the reference slack. With the previous extreme at 0 (reference
// 600) and slack at 10000 (reference 10200), t = 5000 maps to 5400. The window must already be
// placed around t.
int64_t map_secondary_current_time(const ExtremeWindow_tag* window, int64_t t) {
    const ExtremeSlot_tag& p = window->slots[window->previous];
    const ExtremeSlot_tag& n = window->slots[window->next];
    const int64_t ks = window->slackSubordinateTime;
    const int64_t kr = window->slackReferenceTime;
    // A slack pair outside the interval (a reference whose slack search
    // found the wrong event) would fold the mapping back on itself.
    if (ks < p.subordinateTime || ks > n.subordinateTime || kr < p.referenceTime ||
        kr > n.referenceTime) {
        return extreme_reference_time(window, t);
    }
    if (t <= ks) return lerp_time(p.subordinateTime, p.referenceTime, ks, kr, t);
    return lerp_time(ks, kr, n.subordinateTime, n.referenceTime, t);
}

// The run keeps a pointer to the station, which must outlive it.
void tc_secondary_current_start(TcSecondaryCurrentRun_tag* run, const SecondaryCurrent_tag* station,
                                int64_t t, tc_fixed* ratios) {
    run->station = station;
    tc_current_search_init(&run->speed, station->reference, run->speedRatios);
    ExtremeWindow_tag& w = run->window;
    w.step = kTcEventGapS;  // every extreme, however close
    // The window wants a non-const pointer, but the callbacks set here read the station through a
    // const one.
    w.subordinate = const_cast<SecondaryCurrent_tag*>(station);
    w.searchNext = search_next_current_extreme;
    w.searchPrevious = search_previous_current_extreme;
    w.isEmpty = is_null_tide_extreme;
    w.computeSubordinateTime = compute_secondary_current_time;
    w.searchSlack = search_current_slack;
    // Comes last because loading the extremes works through the callbacks and the step set above.
    load_extremes_array(&w, station->reference, t, ratios);
}

// Setup callback of the slack search. The search runs in subordinate time while the components
// belong to the reference, so they are rebuilt for the mapped time.
void setup_secondary_current(void* raw, int64_t t) {
    auto* run = static_cast<TcSecondaryCurrentRun_tag*>(raw);
    run->speed.valid = false;
    tc_current_search_setup(&run->speed, map_secondary_current_time(&run->window, t));
}

// The rounded speed only selects the flood or ebb correction; the product uses the unrounded
// speed. The result therefore varies more finely than in whole thousandths, which the zero search
// needs to place the slack.
tc_fixed evaluate_secondary_current(void* raw, int64_t t) {
    auto* run = static_cast<TcSecondaryCurrentRun_tag*>(raw);
    const int64_t tr = map_secondary_current_time(&run->window, t);
    const tc_fixed v = tc_current_search_speed(&run->speed, tr);
    tc_fixed ratio = 0;
    int32_t difference = 0;
    interpolate_current_data(&run->window, run->station,
                             static_cast<int32_t>(round_fixed_to_int(v)), &ratio, &difference);
    return fixed_add(fixed_multiply(ratio, v), int_to_fixed(difference));
}

namespace {

// Whole-number form of the same correction: a ratio of 0.8 and a difference of 50 turn 1500 into
// 1250.
int32_t secondary_speed(TcSecondaryCurrentRun_tag* run, int32_t v) {
    tc_fixed ratio = 0;
    int32_t difference = 0;
    interpolate_current_data(&run->window, run->station, v, &ratio, &difference);
    return static_cast<int32_t>(round_scaled(ratio, v) + difference);
}

}  // namespace

void compute_secondary_current_array(TcSecondaryCurrentRun_tag* run, int64_t t, int64_t step,
                                     int32_t count, int32_t* values) {
    ExtremeWindow_tag* w = &run->window;
    for (int32_t i = 0; i < count; ++i) {
        const int64_t ti = t + step * i;
        // The window has to be around ti before the mapping reads its previous and next slots and
        // the slack pair.
        advance_extremes(w, ti);
        update_extremes(w, ti);
        const int64_t tr = map_secondary_current_time(w, ti);
        const int32_t v =
            static_cast<int32_t>(round_fixed_to_int(tc_current_search_speed(&run->speed, tr)));
        values[i] = secondary_speed(run, v);
    }
}

// Reports the extremes held by the window and inserts a slack wherever the corrected speed changes
// sign between two of them. Slacks come from the subordinate speed itself, not from shifted
// reference slacks, because the speed differences can move the point where it passes zero.
void next_secondary_currents(const SecondaryCurrent_tag* station, int64_t t,
                             TcRotaryEvent_tag* events, int32_t count, tc_fixed* ratios) {
    TcSecondaryCurrentRun_tag run;
    tc_secondary_current_start(&run, station, t, ratios);
    ExtremeWindow_tag* w = &run.window;

    update_extremes(w, t);
    // The speed at t stands in for an earlier event. A slack between t and the first maximum is
    // thus found, while one reported just before t by an earlier batch is not repeated.
    int32_t last = static_cast<int32_t>(round_fixed_to_int(evaluate_secondary_current(&run, t)));
    int64_t lastTime = t;
    int32_t i = 0;
    while (i < count) {
        // A copy, because the window is moved on while the slot's values are still in use.
        const ExtremeSlot_tag slot = w->slots[w->next];
        update_extremes(w, slot.subordinateTime);
        TcRotaryEvent_tag event{kCurrentNoEvent, slot.subordinateTime, 0, 0};
        if (slot.type == kCurrentMaxFlood || slot.type == kCurrentMaxEbb ||
            slot.type == kCurrentFlood || slot.type == kCurrentEbb) {
            event.type = slot.type;
            event.speed = secondary_speed(&run, slot.value);
        }
        // The subordinate speed changes sign before this maximum: a slack
        // lies between the last reported time and it.
        if (event.type != kCurrentNoEvent && sign_of(last) * sign_of(event.speed) < 0 &&
            lastTime < slot.subordinateTime) {
            TcZeroSearch_tag zero{};
            zero.context = &run;
            zero.lastNodeTime = run.speed.nodeTime;
            zero.setup = setup_secondary_current;
            zero.evaluate = evaluate_secondary_current;
            const tc_fixed vLow = evaluate_secondary_current(&run, lastTime);
            const tc_fixed vHigh = evaluate_secondary_current(&run, slot.subordinateTime);
            int64_t slackTime = lastTime;
            // The ends are evaluated again in fixed point and may disagree with the rounded
            // speeds. The zero search runs only on a true sign change; otherwise the slack is put
            // at the end of the interval if the speed is zero there, or at its start.
            if (sign_of(vLow) * sign_of(vHigh) < 0) {
                slackTime = search_zero(&zero, lastTime, slot.subordinateTime, vLow, vHigh);
            } else if (vHigh == 0) {
                slackTime = slot.subordinateTime;
            }
            events[i++] = TcRotaryEvent_tag{
                event.type == kCurrentMaxEbb ? kCurrentSlackBeforeEbb : kCurrentSlackBeforeFlood,
                slackTime, 0, 0};
            // The slack took the last place. The maximum after it is left out here, and the next
            // batch starts from the slack's time.
            if (i >= count) break;
        }
        events[i++] = event;
        // An empty slot leaves last unchanged, so a change of sign across the gap still shows at
        // the next maximum.
        if (event.type != kCurrentNoEvent) last = event.speed;
        lastTime = slot.subordinateTime;
        advance_extremes(w, slot.subordinateTime + kTcEventGapS);
    }
}

// values is scratch space from the caller for one chunk: the smaller of count and kTcChunkSamples
// entries. The speeds written to out are signed, negative on the ebb, and a speed of 0 is reported
// as flood.
uint32_t TC_compute_secondary_current_array(const SecondaryCurrent_tag* station, int32_t local,
                                            int32_t step, int32_t count, CurrentSample_tag* out,
                                            int32_t* values, tc_fixed* ratios) {
    const uint32_t check = tc_check_series_request(step, count);
    if (check != TC_OK) return check;
    const TideStation_tag* reference = station->reference;
    const int64_t t0 = tc_local_to_station(reference, local);
    const int64_t last = t0 + static_cast<int64_t>(step) * (count - 1);
    if (!span_valid(reference, t0, last)) return TC_DATE_RANGE;

    TcSecondaryCurrentRun_tag run;
    tc_secondary_current_start(&run, station, t0, ratios);
    // One run serves all chunks, so the window continues from the last sample instead of being
    // loaded again.
    for (int32_t done = 0; done < count;) {
        const int32_t n = count - done < kTcChunkSamples ? count - done : kTcChunkSamples;
        compute_secondary_current_array(&run, t0 + static_cast<int64_t>(step) * done, step, n,
                                        values);
        for (int32_t i = 0; i < n; ++i) {
            CurrentSample_tag& sample = out[done + i];
            const int32_t v = values[i];
            sample.type = static_cast<uint8_t>(v < 0 ? kCurrentEbb : kCurrentFlood);
            sample.direction =
                static_cast<float>(v < 0 ? station->ebbDirection : station->floodDirection);
            sample.speed = static_cast<float>(v) * 0.001f;
            sample.time =
                tc_station_to_local(reference, t0 + static_cast<int64_t>(step) * (done + i));
        }
        done += n;
    }
    return TC_OK;
}

// Works in batches of up to 50 events; a count of 120 takes 50, 50 and 20. Each batch loads a new
// window at its own start time.
uint32_t TC_next_secondary_currents(const SecondaryCurrent_tag* station, int32_t local,
                                    CurrentSample_tag* out, int32_t count, tc_fixed* ratios) {
    if (count <= 0) return TC_BAD_STEP;
    const TideStation_tag* reference = station->reference;
    int64_t t = tc_local_to_station(reference, local);
    TcRotaryEvent_tag events[kEventBatch];
    for (int32_t done = 0; done < count;) {
        const int32_t n = count - done < kEventBatch ? count - done : kEventBatch;
        // Allows the full search reach for each event of the batch. If a later batch fails the
        // check, the entries of the earlier ones remain in out.
        if (!span_valid(reference, t, t + static_cast<int64_t>(n) * kSearchReachS))
            return TC_DATE_RANGE;
        next_secondary_currents(station, t, events, n, ratios);
        for (int32_t i = 0; i < n; ++i) {
            CurrentSample_tag& sample = out[done + i];
            sample.type = static_cast<uint8_t>(events[i].type);
            sample.time = tc_station_to_local(reference, events[i].time);
            // A slack has speed 0 and so receives the flood direction, whichever way the stream
            // turns next.
            sample.direction = static_cast<float>(events[i].speed >= 0 ? station->floodDirection
                                                                       : station->ebbDirection);
            sample.speed = static_cast<float>(events[i].speed) * 0.001f;
        }
        done += n;
        // Half an hour past the last event keeps the new batch from reporting it again.
        t = events[n - 1].time + kSecondaryBatchGapS;
    }
    return TC_OK;
}

// ---- subordinate rotary currents ----

namespace {

// Span and step equal those of the forward search in tc_rotary.cpp. A window mixes events from
// both directions, so both must group local extremes alike.
constexpr int64_t kRotaryMergeSpanS = 10800;
constexpr int64_t kRotaryStartStepS = 600;
constexpr int kMaxMergeSteps = 64;

bool replaces(const TcRotaryEvent_tag& kept, const TcRotaryEvent_tag& candidate) {
    if (candidate.type != kept.type) return false;
    return kept.type == kRotaryLocalMax ? candidate.speed > kept.speed
                                        : candidate.speed < kept.speed;
}

// Leaves subordinateTime to the window's time callback. An empty slot still carries the time at
// which the search ended.
void store_rotary_slot(const TcRotaryEvent_tag& event, ExtremeSlot_tag* out) {
    out->referenceTime = event.time;
    out->type = event.type;
    out->value = event.type == kCurrentNoEvent ? 0 : event.speed;
    out->direction = event.type == kCurrentNoEvent ? 0 : event.direction;
}

bool is_rotary_maximum(int32_t type) { return type == kCurrentMaxFlood || type == kCurrentMaxEbb; }

// Inclusive: on the arc from start to end in increasing angle.
bool on_arc(int32_t x, int32_t start, int32_t end) {
    // Both ends belong to the arc, so a direction equal to that of a maximum counts as on it. From
    // 21000 to 600 the length is 1200, and north, at distance 600, is on the arc. Equal ends leave
    // a single point.
    const int32_t d = ((x - start) % kArcMinutesPerTurn + kArcMinutesPerTurn) % kArcMinutesPerTurn;
    const int32_t length =
        ((end - start) % kArcMinutesPerTurn + kArcMinutesPerTurn) % kArcMinutesPerTurn;
    return d <= length;
}

}  // namespace

// Here the reference is a rotary station. The window's ratio buffer goes unused because the
// context holds ratios for both series.
void search_next_rotary_extreme(const void* reference, int64_t t, tc_fixed* /*ratios*/,
                                ExtremeSlot_tag* out) {
    TcRotaryContext_tag context;
    tc_rotary_context_init(&context, static_cast<const RotaryStation_tag*>(reference));
    store_rotary_slot(next_primary_rotary(&context, t), out);
}

// Backward counterpart of next_primary_rotary. It starts one merge span after t, so that an event
// just before t is first compared with its neighbours just after t, and then returns the latest
// merged event strictly before t.
void search_previous_rotary_extreme(const void* reference, int64_t t, tc_fixed* /*ratios*/,
                                    ExtremeSlot_tag* out) {
    TcRotaryContext_tag context;
    tc_rotary_context_init(&context, static_cast<const RotaryStation_tag*>(reference));
    TcRotaryEvent_tag kept = previous_local_primary_rotary(&context, t + kRotaryMergeSpanS);
    for (int round = 0; round < kMaxMergeSteps; ++round) {
        if (kept.type == kCurrentNoEvent) break;
        TcRotaryEvent_tag look = kept;
        for (int merge = 0; merge < kMaxMergeSteps; ++merge) {
            look = previous_local_primary_rotary(&context, look.time - kRotaryStartStepS);
            // Looking backward, the span is measured from the kept event towards earlier times and
            // moves with it whenever a stronger one takes its place.
            if (look.type == kCurrentNoEvent || look.time < kept.time - kRotaryMergeSpanS) break;
            if (replaces(kept, look)) kept = look;
        }
        if (kept.time < t) {
            TcRotaryEvent_tag classified = kept;
            classified.type = identify_rotary_event(&context, &kept);
            store_rotary_slot(classified, out);
            return;
        }
        kept = previous_local_primary_rotary(&context, kept.time - kRotaryStartStepS);
    }
    // Reached when a local search found nothing or the rounds ran out; the slot is marked empty.
    store_rotary_slot(TcRotaryEvent_tag{kCurrentNoEvent, kept.time, 0, 0}, out);
}

bool is_null_rotary_extreme(const ExtremeSlot_tag* slot) { return slot->type == kCurrentNoEvent; }

// Rotary time differences depend on speed as well as kind. Each event starts from base and moves
// towards target by the envelope fraction g: a maximum from the slack mean to its own difference,
// a slack from its own difference to the mean of the maxima. With a slack mean of 600, a flood
// difference of 1200 and g = 0.75, a maximum flood is shifted by 1050 s.
void compute_secondary_rotary_time(ExtremeWindow_tag* window, int32_t slot) {
    const SecondaryCurrent_tag* s = rotary_station(window);
    ExtremeSlot_tag& e = window->slots[slot];
    int64_t base = maximum_mean(s);
    int64_t target = base;
    switch (e.type) {
        case kCurrentMaxFlood:
            base = slack_mean(s);
            target = s->maxFloodDifference;
            break;
        case kCurrentMaxEbb:
            base = slack_mean(s);
            target = s->maxEbbDifference;
            break;
        case kCurrentSlackBeforeFlood:
            base = s->slackBeforeFloodDifference;
            break;
        case kCurrentSlackBeforeEbb:
            base = s->slackBeforeEbbDifference;
            break;
        // Other types have base equal to target, so they take the mean of the maxima whatever g
        // is.
        default:
            break;
    }
    const tc_fixed g = rotary_envelope_fraction(window, e.value);
    e.subordinateTime = e.referenceTime + base + round_scaled(g, target - base);
}

// Blends the ebb and flood corrections with a flood weight k. While flooding with c = 0.5, k is
// 0.75; ratios of 0.8 (ebb) and 1.2 (flood) give 1.1, differences of 20 and 100 give 80, and a
// speed of 1000 becomes about 1180.
int32_t interpolate_rotary_data(const ExtremeWindow_tag* window,
                                const SecondaryCurrent_tag* station, int32_t v) {
    const tc_fixed c = rotary_envelope_fraction(window, v);
    tc_fixed k = kHalf;
    // The next event tells which way the stream runs now. At c = 0 both branches give one half, so
    // the correction does not jump when the side changes.
    switch (window->slots[window->next].type) {
        case kCurrentMaxEbb:
        case kCurrentSlackBeforeFlood:
            k = kHalf - c / 2;
            break;
        case kCurrentMaxFlood:
        case kCurrentSlackBeforeEbb:
            k = kHalf + c / 2;
            break;
        default:
            break;
    }
    const tc_fixed ratio = blend_fixed(station->ebbRatio, station->floodRatio, k);
    const int64_t difference = station->ebbSpeedDifference +
                               round_scaled(k, static_cast<int64_t>(station->floodSpeedDifference) -
                                                   station->ebbSpeedDifference);
    return static_cast<int32_t>(round_scaled(ratio, v) + difference);
}

// Turns the subordinate direction between its own flood and ebb directions in step with the
// reference, which turns between the directions of its previous and next maxima. Take a next
// maximum flood at 5400, a previous maximum at 16200 and a reference direction of 8100: l is 0.75,
// and with subordinate flood 6000 and ebb 17000 the result is 17000 - 8250 = 8750, a quarter of
// the way from flood to ebb, just as 8100 is from 5400 to 16200.
int32_t secondary_rotary_direction(const ExtremeWindow_tag* window,
                                   const SecondaryCurrent_tag* station, int32_t a) {
    const ExtremeSlot_tag* maximum = &window->slots[window->next];
    if (is_null_rotary_extreme(maximum)) return kDirectionUnknown;
    // A minimum comes next, so the maximum is expected one slot further on.
    if (!is_rotary_maximum(maximum->type)) {
        maximum = &window->slots[extreme_slot(window, 1)];
        if (!is_rotary_maximum(maximum->type)) return kDirectionUnknown;
    }
    const ExtremeSlot_tag* previous = &window->slots[window->previous];
    if (is_null_rotary_extreme(previous)) return kDirectionUnknown;
    // The turn runs from the previous maximum to the next one; a minimum in
    // between must not restart it, or the direction would jump at the slack.
    if (!is_rotary_maximum(previous->type)) {
        previous = &window->slots[extreme_slot(window, -2)];
        if (!is_rotary_maximum(previous->type)) return kDirectionUnknown;
    }

    const int32_t f = maximum->direction;
    const int32_t g = previous->direction;
    // The two maxima cut the turn into two arcs. The one holding the reference direction is used,
    // which lets the same formula serve either sense of rotation.
    const bool onFG = on_arc(a, f, g);
    int64_t start = onFG ? f : g;
    int64_t end = onFG ? g : f;
    // Adding a turn keeps the arc increasing when it passes north, so that the differences below
    // are not negative.
    if (end < start) end += kArcMinutesPerTurn;
    int64_t at = a;
    if (at < start) at += kArcMinutesPerTurn;
    // Maxima with the same direction leave no arc to measure along; l = 0 avoids the division.
    const tc_fixed l = end == start ? 0 : fixed_long_ratio(end - at, end - start);

    // r runs from o at l = 0 to m at l = 1, in the sense the reference turns.
    // At l = 1 the reference direction is f on the f-g arc and g on the
    // other: the subordinate direction there must be the maximum's own kind
    // on the f-g arc and the other kind off it.
    const bool flood = maximum->type == kCurrentMaxFlood;
    const bool maximumKindAtM = onFG;
    const bool mIsFlood = maximumKindAtM ? flood : !flood;
    const int64_t o = mIsFlood ? station->ebbDirection : station->floodDirection;
    const int64_t m = mIsFlood ? station->floodDirection : station->ebbDirection;
    // r runs downwards from o to m, so o is raised by a turn when it is the smaller. As the
    // reference angle grows l shrinks, and r therefore grows with it.
    int64_t r = o < m ? o + kArcMinutesPerTurn : o;
    r -= round_scaled(l, r - m);
    // Exactly one full turn is kept, so north can come out as 21600 as well as 0.
    if (r > kArcMinutesPerTurn) r -= kArcMinutesPerTurn;
    return static_cast<int32_t>(r);
}

// The window keeps the pointer to the wrapper, which must live as long as the window is used.
void tc_secondary_rotary_start(ExtremeWindow_tag* window, TcSecondaryRotary_tag* subordinate,
                               int64_t t, tc_fixed* ratios) {
    window->step = kRotaryWindowStepS;
    window->subordinate = subordinate;
    window->searchNext = search_next_rotary_extreme;
    window->searchPrevious = search_previous_rotary_extreme;
    window->isEmpty = is_null_rotary_extreme;
    window->computeSubordinateTime = compute_secondary_rotary_time;
    // Minima of a rotary current are slots of their own with their own shifted times, so no
    // separate slack pair is needed between two slots.
    window->searchSlack = skip_slack_search;
    load_extremes_array(window, subordinate->reference, t, ratios);
}

void compute_secondary_rotary_array(ExtremeWindow_tag* window, int64_t t, int64_t step,
                                    int32_t count, TcRotaryEvent_tag* samples) {
    const auto* subordinate = static_cast<const TcSecondaryRotary_tag*>(window->subordinate);
    for (int32_t i = 0; i < count; ++i) {
        const int64_t ti = t + step * i;
        advance_extremes(window, ti);
        update_extremes(window, ti);
        const int64_t packed =
            compute_primary_rotary(subordinate->reference, extreme_reference_time(window, ti));
        TcRotaryEvent_tag& sample = samples[i];
        sample.type = sample_type_of_slot(window->slots[window->next].type);
        sample.time = ti;
        sample.speed =
            interpolate_rotary_data(window, subordinate->station, tc_rotary_speed(packed));
        sample.direction =
            secondary_rotary_direction(window, subordinate->station, tc_rotary_direction(packed));
    }
}

// Unlike the reversing case, slacks are not searched for: each slot of the window is already an
// event, maximum or minimum, and gives exactly one entry.
void next_secondary_rotaries(TcSecondaryRotary_tag* subordinate, int64_t t,
                             TcRotaryEvent_tag* events, int32_t count, tc_fixed* ratios) {
    ExtremeWindow_tag window;
    tc_secondary_rotary_start(&window, subordinate, t, ratios);
    for (int32_t i = 0; i < count; ++i) {
        const ExtremeSlot_tag slot = window.slots[window.next];
        // The corrections read the neighbouring slots, so the window is brought up to date for
        // this event's time before they are applied.
        update_extremes(&window, slot.subordinateTime);
        TcRotaryEvent_tag& event = events[i];
        event.type = slot.type;
        event.time = slot.subordinateTime;
        // An empty slot is still reported, with its type and time, so the output always has count
        // entries.
        if (is_null_rotary_extreme(&slot)) {
            event.speed = 0;
            event.direction = 0;
        } else {
            event.speed = interpolate_rotary_data(&window, subordinate->station, slot.value);
            event.direction =
                secondary_rotary_direction(&window, subordinate->station, slot.direction);
        }
        // Moves an hour past the event so that the window's next slot is a later one.
        advance_extremes(&window, slot.subordinateTime + kEventGapS);
    }
}

uint32_t TC_compute_secondary_rotary_array(const SecondaryCurrent_tag* station,
                                           const RotaryStation_tag* reference, int32_t local,
                                           int32_t step, int32_t count, CurrentSample_tag* out,
                                           tc_fixed* ratios) {
    const uint32_t check = tc_check_series_request(step, count);
    if (check != TC_OK) return check;
    const TideStation_tag* first = reference->first;
    const int64_t t0 = tc_local_to_station(first, local);
    const int64_t last = t0 + static_cast<int64_t>(step) * (count - 1);
    if (!span_valid(first, t0, last)) return TC_DATE_RANGE;

    // Declared outside the loop because the window points at it through all batches.
    TcSecondaryRotary_tag subordinate{station, reference};
    ExtremeWindow_tag window;
    tc_secondary_rotary_start(&window, &subordinate, t0, ratios);
    TcRotaryEvent_tag samples[kEventBatch];
    // The window is kept between batches, so splitting the request does not restart the searches;
    // the batch size only limits the array on the stack.
    for (int32_t done = 0; done < count;) {
        const int32_t n = count - done < kEventBatch ? count - done : kEventBatch;
        compute_secondary_rotary_array(&window, t0 + static_cast<int64_t>(step) * done, step, n,
                                       samples);
        for (int32_t i = 0; i < n; ++i) {
            CurrentSample_tag& sample = out[done + i];
            sample.type = static_cast<uint8_t>(samples[i].type);
            sample.time = tc_station_to_local(first, samples[i].time);
            sample.direction = static_cast<float>(samples[i].direction);
            sample.speed = static_cast<float>(samples[i].speed) * 0.001f;
        }
        done += n;
    }
    return TC_OK;
}

// Times are local to the first series of the reference. Each batch builds its window anew, and the
// range is checked before the batch is computed, so TC_DATE_RANGE can follow batches that were
// already written.
uint32_t TC_next_secondary_rotaries(const SecondaryCurrent_tag* station,
                                    const RotaryStation_tag* reference, int32_t local,
                                    CurrentSample_tag* out, int32_t count, tc_fixed* ratios) {
    if (count <= 0) return TC_BAD_STEP;
    const TideStation_tag* first = reference->first;
    int64_t t = tc_local_to_station(first, local);
    TcSecondaryRotary_tag subordinate{station, reference};
    TcRotaryEvent_tag events[kEventBatch];
    for (int32_t done = 0; done < count;) {
        const int32_t n = count - done < kEventBatch ? count - done : kEventBatch;
        if (!span_valid(first, t, t + static_cast<int64_t>(n) * kSearchReachS))
            return TC_DATE_RANGE;
        next_secondary_rotaries(&subordinate, t, events, n, ratios);
        for (int32_t i = 0; i < n; ++i) {
            CurrentSample_tag& sample = out[done + i];
            sample.type = static_cast<uint8_t>(events[i].type);
            sample.time = tc_station_to_local(first, events[i].time);
            sample.direction = static_cast<float>(events[i].direction);
            sample.speed = static_cast<float>(events[i].speed) * 0.001f;
        }
        done += n;
        // The same gap as between events inside a batch.
        t = events[n - 1].time + kEventGapS;
    }
    return TC_OK;
}
