/*
 * Turns the two component series of a rotary station into speed, direction and named events. The
 * series sums are taken as perpendicular parts of the current and converted to a polar pair, while
 * the extremes of speed are found as sign changes of R, the sum of each part times its derivative.
 * A search runs in layers: hourly probes bracket a zero of R, the zero search refines it, nearby
 * extremes of one kind are merged, and the survivor is named by the side of the station's axis it
 * lies on. The context carries the node data and scaled components between calls and must be
 * initialised before the first search.
 */
#include "engine/chartlib/tides/tc_rotary.h"

#include "engine/chartlib/tides/tc_current.h"
#include "engine/chartlib/tides/tc_status.h"

namespace {

constexpr int64_t kLocalStartStepS = 600;
constexpr int64_t kLocalProbeStepS = 3600;
// An extreme is accepted within 30 hours of the start, while the probes run on to 40 hours. A sign
// change first seen between the two limits ends the search with no event.
constexpr int64_t kLocalWindowS = 108000;
constexpr int64_t kLocalReachS = 144000;
constexpr int64_t kMergeSpanS = 10800;
// The merge span plus one start step. next_primary_rotary adds the step back, so its search begins
// exactly 10800 s before t.
constexpr int64_t kMergeLeadS = 11400;
constexpr int64_t kNextSearchGapS = 3600;
// Bounds the merge loops; a real station moves on by an event every few hours.
constexpr int kMaxMergeSteps = 64;

int sign_of(tc_fixed v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

int32_t series_count(const TideStation_tag* series) {
    if (series == nullptr || series->count <= 0) return 0;
    return series->count < kTcMaxConstituents ? series->count : kTcMaxConstituents;
}

// An integer product of two roughly 2^30 values may leave 64 bits; only the
// sign and a rough size matter to the search, so clamp.
tc_fixed clamp_product(__int128 v) {
    // Two values clamped to 2^61 in size differ by at most 2^62, which still fits in 64 bits.
    constexpr __int128 kLimit = static_cast<__int128>(1) << 61;
    if (v > kLimit) return static_cast<tc_fixed>(kLimit);
    if (v < -kLimit) return static_cast<tc_fixed>(-kLimit);
    return static_cast<tc_fixed>(v);
}

// Setup callback of the zero search. Clearing valid forces a rebuild at exactly t, even when the
// stored node data is near enough to be reused.
void refresh_rotary(void* raw, int64_t t) {
    auto* context = static_cast<TcRotaryContext_tag*>(raw);
    context->valid = false;
    compute_rotary_derivative_coefficients(context, t);
}

tc_fixed evaluate_rotary(void* raw, int64_t t) {
    return compute_rotary_derivative(static_cast<TcRotaryContext_tag*>(raw), t);
}

TcRotaryEvent_tag make_event(const RotaryStation_tag* rotary, int32_t type, int64_t t) {
    TcRotaryEvent_tag event{type, t, 0, 0};
    if (type != kCurrentNoEvent) {
        const int64_t packed = compute_primary_rotary(rotary, t);
        event.speed = tc_rotary_speed(packed);
        event.direction = tc_rotary_direction(packed);
    }
    return event;
}

TcRotaryEvent_tag no_event(int64_t t) { return TcRotaryEvent_tag{kCurrentNoEvent, t, 0, 0}; }

// Strictly inside the arc from start to end going in increasing angle.
bool inside_arc(int32_t x, int32_t start, int32_t end) {
    // The remainder of a negative number is negative in C++, hence the added turn. With start
    // 21000, end 500 and x 100, d is 700 and length 1100, so x is inside although the arc passes
    // north.
    const int32_t d = ((x - start) % kArcMinutesPerTurn + kArcMinutesPerTurn) % kArcMinutesPerTurn;
    const int32_t length =
        ((end - start) % kArcMinutesPerTurn + kArcMinutesPerTurn) % kArcMinutesPerTurn;
    return d > 0 && d < length;
}

// A tie keeps the event already held, and an event of the other kind never replaces it.
bool replaces(const TcRotaryEvent_tag& kept, const TcRotaryEvent_tag& candidate) {
    if (candidate.type != kept.type) return false;
    return kept.type == kRotaryLocalMax ? candidate.speed > kept.speed
                                        : candidate.speed < kept.speed;
}

}  // namespace

// Works without a context and rebuilds the node data for each call. Both series use node data
// taken at the first one's meridian, so t is on the first series' time base.
int64_t compute_primary_rotary(const RotaryStation_tag* rotary, int64_t t) {
    TcNodeData_tag node;
    TcComponent_tag first[kTcMaxConstituents];
    TcComponent_tag second[kTcMaxConstituents];
    compute_global_tide_data(&node, t - rotary->first->meridian);
    set_tide_data(rotary->first, &node, first);
    set_tide_data(rotary->second, &node, second);
    const tc_fixed u = sum_components(rotary->first, first, t);
    const tc_fixed v = sum_components(rotary->second, second, t);
    tc_fixed angle = 0;
    tc_fixed magnitude = 0;
    cartesian_to_polar(u, v, &angle, &magnitude);
    const int64_t speed = round_fixed_to_int(magnitude);
    int64_t direction = 0;
    // A speed that rounds to zero has no meaningful direction and is reported with direction 0.
    if (speed != 0) {
        direction = round_fixed_to_int(fixed_multiply_int(angle, kArcMinutesPerTurn)) +
                    rotary->referenceAzimuth;
        while (direction > kArcMinutesPerTurn - 1) direction -= kArcMinutesPerTurn;
    }
    // The direction goes through uint32_t so that it cannot sign-extend into the speed half of the
    // word.
    return static_cast<int64_t>(static_cast<uint64_t>(speed) << 32) |
           static_cast<uint32_t>(direction);
}

void compute_primary_rotary_array(const RotaryStation_tag* rotary, int64_t t, int64_t step,
                                  int32_t count, int64_t* values) {
    for (int32_t i = 0; i < count; ++i) values[i] = compute_primary_rotary(rotary, t + step * i);
}

// The station pointer is kept, not copied, so the station must outlive the context. With valid
// false the first use builds the components, and lastNodeTime is not looked at before then.
void tc_rotary_context_init(TcRotaryContext_tag* context, const RotaryStation_tag* rotary) {
    context->rotary = rotary;
    context->valid = false;
    context->lastNodeTime = 0;
    // One reference, the shortest period over both series, so that both
    // derivatives are scaled alike.
    const uint32_t reference =
        min_period_index(search_min_period(rotary->first), search_min_period(rotary->second));
    compute_component_ratios(rotary->first, reference, context->ratios);
    compute_component_ratios(rotary->second, reference, context->ratios + kTcMaxConstituents);
}

// Components are reused for times up to kTcNodeRefreshS on either side of the last build, so the
// probes of one search share them. The plain set serves the speed sums and the set multiplied by
// the ratios serves the derivatives; both must come from the same build.
void compute_rotary_derivative_coefficients(TcRotaryContext_tag* context, int64_t t) {
    if (context->valid && t - context->lastNodeTime <= kTcNodeRefreshS &&
        context->lastNodeTime - t <= kTcNodeRefreshS) {
        return;
    }
    const RotaryStation_tag* rotary = context->rotary;
    compute_global_tide_data(&context->node, t - rotary->first->meridian);
    set_tide_data(rotary->first, &context->node, context->first);
    set_tide_data(rotary->second, &context->node, context->second);
    const int32_t n1 = series_count(rotary->first);
    for (int32_t k = 0; k < n1; ++k) {
        context->firstScaled[k].amplitude =
            fixed_multiply(context->first[k].amplitude, context->ratios[k]);
        context->firstScaled[k].offset = context->first[k].offset;
    }
    const int32_t n2 = series_count(rotary->second);
    for (int32_t k = 0; k < n2; ++k) {
        context->secondScaled[k].amplitude =
            fixed_multiply(context->second[k].amplitude, context->ratios[kTcMaxConstituents + k]);
        context->secondScaled[k].offset = context->second[k].offset;
    }
    context->lastNodeTime = t;
    context->valid = true;
}

// The derivative of u*u + v*v is 2(u*u' + v*v'); the factor 2 is dropped because the sign and the
// zeros are what count. Both series are scaled by the same 128, which keeps their relative weight,
// and the products are summed in 128 bits before clamping.
tc_fixed compute_rotary_derivative(TcRotaryContext_tag* context, int64_t t) {
    compute_rotary_derivative_coefficients(context, t);
    const RotaryStation_tag* rotary = context->rotary;
    const tc_fixed s1 = fixed_scale(sum_components(rotary->first, context->first, t), 128);
    const tc_fixed d1 =
        fixed_scale(compute_primary_derivative(rotary->first, context->firstScaled, t), 128);
    const tc_fixed s2 = fixed_scale(sum_components(rotary->second, context->second, t), 128);
    const tc_fixed d2 =
        fixed_scale(compute_primary_derivative(rotary->second, context->secondScaled, t), 128);
    return clamp_product(static_cast<__int128>(d1) * s1 + static_cast<__int128>(d2) * s2);
}

int64_t search_zero_rotary_derivative(TcRotaryContext_tag* context, int64_t low, int64_t high,
                                      tc_fixed vLow, tc_fixed vHigh) {
    TcZeroSearch_tag zero{};
    zero.context = context;
    zero.lastNodeTime = context->lastNodeTime;
    zero.setup = refresh_rotary;
    zero.evaluate = evaluate_rotary;
    return search_zero(&zero, low, high, vLow, vHigh);
}

// With R negative at t and t + 3600 but positive at t + 7200, the event is a maximum and the zero
// search runs between the last two probes. An event exactly at t is stepped over, as the search
// looks for the next change of sign.
TcRotaryEvent_tag next_local_primary_rotary(TcRotaryContext_tag* context, int64_t t) {
    const int64_t windowEnd = t + kLocalWindowS;
    const int64_t reachEnd = t + kLocalReachS;
    int64_t a = t;
    tc_fixed rA = compute_rotary_derivative(context, a);
    // At R = 0 there is no sign to compare with, so the start moves on in 600 s steps until one
    // appears.
    while (rA == 0) {
        a += kLocalStartStepS;
        if (a >= windowEnd) return no_event(a);
        rA = compute_rotary_derivative(context, a);
    }
    // R before the event <= 0: the speed was rising, so a maximum.
    const int32_t type = rA <= 0 ? kRotaryLocalMax : kRotaryLocalMin;
    for (int64_t g = a + kLocalProbeStepS; g <= reachEnd; g += kLocalProbeStepS) {
        const tc_fixed rG = compute_rotary_derivative(context, g);
        if (rG != 0 && sign_of(rG) == sign_of(rA)) {
            a = g;
            rA = rG;
            continue;
        }
        if (g >= windowEnd) return no_event(g);
        // a always holds the last probe with the starting sign, so a and g bracket the zero.
        const int64_t at = rG == 0 ? g : search_zero_rotary_derivative(context, a, g, rA, rG);
        return make_event(context->rotary, type, at);
    }
    return no_event(reachEnd);
}

// Mirror of the forward search. The sign now describes the speed after the event, so the kinds
// swap, and the older probe g becomes the low end of the bracket.
TcRotaryEvent_tag previous_local_primary_rotary(TcRotaryContext_tag* context, int64_t t) {
    const int64_t windowStart = t - kLocalWindowS;
    const int64_t reachStart = t - kLocalReachS;
    int64_t a = t;
    tc_fixed rA = compute_rotary_derivative(context, a);
    while (rA == 0) {
        a -= kLocalStartStepS;
        if (a <= windowStart) return no_event(a);
        rA = compute_rotary_derivative(context, a);
    }
    // R after the event <= 0: the speed rises after it, so a minimum.
    const int32_t type = rA <= 0 ? kRotaryLocalMin : kRotaryLocalMax;
    for (int64_t g = a - kLocalProbeStepS; g >= reachStart; g -= kLocalProbeStepS) {
        const tc_fixed rG = compute_rotary_derivative(context, g);
        if (rG != 0 && sign_of(rG) == sign_of(rA)) {
            a = g;
            rA = rG;
            continue;
        }
        if (g <= windowStart) return no_event(g);
        const int64_t at = rG == 0 ? g : search_zero_rotary_derivative(context, g, a, rG, rA);
        return make_event(context->rotary, type, at);
    }
    return no_event(reachStart);
}

// The line through mid and opposite cuts the turn into two halves, one around each axis direction.
// With flood 5400 and ebb 16200, mid is 10800 and opposite is 0, so 16200 falls on the ebb side. A
// direction exactly on the dividing line counts as flood.
bool tc_rotary_on_ebb_side(uint16_t flood, uint16_t ebb, int32_t direction) {
    const int32_t s = static_cast<int32_t>(flood) + ebb;
    const int32_t mid = s / 2;
    const int32_t opposite = s < kArcMinutesPerTurn ? mid + 10800 : mid - 10800;
    return ebb >= flood ? inside_arc(direction, mid, opposite)
                        : inside_arc(direction, opposite, mid);
}

int32_t identify_rotary_event(TcRotaryContext_tag* context, const TcRotaryEvent_tag* event) {
    const RotaryStation_tag* rotary = context->rotary;
    if (event->type == kRotaryLocalMax) {
        return tc_rotary_on_ebb_side(rotary->floodDirection, rotary->ebbDirection, event->direction)
                   ? kCurrentMaxEbb
                   : kCurrentMaxFlood;
    }
    if (event->type == kRotaryLocalMin) {
        // A minimum is named after the maximum that follows it.
        const TcRotaryEvent_tag following =
            next_local_primary_rotary(context, event->time + kLocalStartStepS);
        // Recomputed from the time rather than read from the event, whose direction is 0 when no
        // maximum was found.
        const int32_t direction =
            tc_rotary_direction(compute_primary_rotary(rotary, following.time));
        return tc_rotary_on_ebb_side(rotary->floodDirection, rotary->ebbDirection, direction)
                   ? kCurrentSlackBeforeEbb
                   : kCurrentSlackBeforeFlood;
    }
    return kCurrentNoEvent;
}

TcRotaryEvent_tag next_primary_rotary(TcRotaryContext_tag* context, int64_t t) {
    // Starting one merge span before t lets an event shortly before t absorb, or be absorbed by,
    // one shortly after it, so the grouping does not depend on where t falls within a group.
    TcRotaryEvent_tag kept = next_local_primary_rotary(context, t - kMergeLeadS + kLocalStartStepS);
    for (int round = 0; round < kMaxMergeSteps; ++round) {
        if (kept.type == kCurrentNoEvent) return no_event(kept.time);
        // Local events of the same kind close together are one event: keep
        // the strongest maximum or the weakest minimum.
        TcRotaryEvent_tag look = kept;
        for (int merge = 0; merge < kMaxMergeSteps; ++merge) {
            look = next_local_primary_rotary(context, look.time + kLocalStartStepS);
            // The span is measured from the event currently kept. If a maximum of 1200 is followed
            // two hours later by one of 1350, the second is kept and the three hours start again
            // from it.
            if (look.type == kCurrentNoEvent || look.time > kept.time + kMergeSpanS) break;
            if (replaces(kept, look)) kept = look;
        }
        if (kept.time > t) {
            TcRotaryEvent_tag classified = kept;
            // Naming waits until merging is done, because the merge compares the local kinds.
            classified.type = identify_rotary_event(context, &kept);
            return classified;
        }
        kept = next_local_primary_rotary(context, kept.time + kLocalStartStepS);
    }
    return no_event(t);
}

// The state before an event follows from the event ahead: the stream floods until the maximum
// flood and on to the slack before ebb.
int32_t identify_rotary(int32_t eventType) {
    switch (eventType) {
        case kCurrentMaxFlood:
        case kCurrentSlackBeforeEbb:
            return kCurrentFlood;
        case kCurrentMaxEbb:
        case kCurrentSlackBeforeFlood:
            return kCurrentEbb;
        default:
            return kCurrentNoEvent;
    }
}

uint32_t TC_compute_primary_rotary_array(const RotaryStation_tag* rotary, int32_t local,
                                         int32_t step, int32_t count, CurrentSample_tag* out) {
    const uint32_t check = tc_check_series_request(step, count);
    if (check != TC_OK) return check;
    const TideStation_tag* first = rotary->first;
    const int64_t t0 = tc_local_to_station(first, local);
    const int64_t last = t0 + static_cast<int64_t>(step) * (count - 1);
    // The sample types come from the next merged event, which may lie a
    // search window and a merge span past the last sample.
    if (!tc_current_span_valid(first->meridian, t0 - kMergeLeadS,
                               last + 2 * kLocalReachS + kMergeSpanS)) {
        return TC_DATE_RANGE;
    }

    TcRotaryContext_tag context;
    tc_rotary_context_init(&context, rotary);
    TcRotaryEvent_tag event = next_primary_rotary(&context, t0);
    for (int32_t i = 0; i < count; ++i) {
        const int64_t ti = t0 + static_cast<int64_t>(step) * i;
        // The search is repeated only when a sample has passed the event. An event exactly at the
        // sample time still counts as ahead.
        if (event.time < ti) event = next_primary_rotary(&context, ti);
        const int64_t packed = compute_primary_rotary(rotary, ti);
        CurrentSample_tag& sample = out[i];
        sample.type = static_cast<uint8_t>(identify_rotary(event.type));
        sample.time = tc_station_to_local(first, ti);
        sample.direction = static_cast<float>(tc_rotary_direction(packed));
        sample.speed = static_cast<float>(tc_rotary_speed(packed)) * 0.001f;
    }
    return TC_OK;
}

uint32_t TC_next_primary_rotaries(const RotaryStation_tag* rotary, int32_t local,
                                  CurrentSample_tag* out, int32_t count) {
    if (count <= 0) return TC_BAD_STEP;
    const TideStation_tag* first = rotary->first;
    int64_t t = tc_local_to_station(first, local);
    TcRotaryContext_tag context;
    tc_rotary_context_init(&context, rotary);
    for (int32_t i = 0; i < count; ++i) {
        // Checked for each event because t moves on with the results. On TC_DATE_RANGE the entries
        // already written stay in out.
        if (!tc_current_span_valid(first->meridian, t - kMergeLeadS,
                                   t + 2 * kLocalReachS + kMergeSpanS)) {
            return TC_DATE_RANGE;
        }
        const TcRotaryEvent_tag event = next_primary_rotary(&context, t);
        CurrentSample_tag& sample = out[i];
        sample.type = static_cast<uint8_t>(event.type);
        sample.time = tc_station_to_local(first, event.time);
        sample.direction = static_cast<float>(event.direction);
        sample.speed = static_cast<float>(event.speed) * 0.001f;
        // A search without a result also returns a time, so the next one continues from where it
        // ended.
        t = event.time + kNextSearchGapS;
    }
    return TC_OK;
}
