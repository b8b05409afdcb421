/*
 * Predicts the signed speed of a reversing current from harmonic constituents, as evenly spaced
 * samples or as successive slacks and peaks. Sampling builds components from node data, sums them
 * at the wanted time and rounds the result. The event search probes speed and derivative at a
 * fixed step, brackets a sign change and narrows it down with search_zero. Its state lives in one
 * TcCurrentSearch_tag, which must be initialised before use and rebuilds its components when the
 * time moves too far from nodeTime. The TC_ functions check the request and the time range before
 * they compute.
 */
#include "engine/chartlib/tides/tc_current.h"

#include "engine/chartlib/tides/tc_status.h"

namespace {

constexpr int64_t kEventStartStepS = 600;
// Speed and derivative are probed on this step, so a slack and a maximum, or
// two maxima, less than an hour apart are each found.
constexpr int64_t kEventProbeStepS = 600;
// 30 hours: a sign change first seen at a probe this far out or beyond is returned as no event.
constexpr int64_t kEventWindowS = 108000;
// 40 hours: probing goes on this far past the start, so callers must have node data valid over the
// whole reach.
constexpr int64_t kEventReachS = 144000;

int sign_of(tc_fixed v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// A peak of the speed named by the side it lies on: a maximum of a positive
// speed is a maximum flood and a minimum of a negative one a maximum ebb; a
// peak that stays on the other side of slack (the flood slackening without
// turning, the ebb likewise) is no maximum of the other direction but a weak
// flood or a weak ebb.
int32_t peak_type(bool speedFallingBefore, tc_fixed speed) {
    // A minimum: at -1200 it is a maximum ebb, at +300 a weak flood. A speed of exactly 0 counts
    // as weak here and in the case below.
    if (speedFallingBefore) return speed < 0 ? kCurrentMaxEbb : kCurrentFlood;
    return speed > 0 ? kCurrentMaxFlood : kCurrentEbb;
}

// Clearing valid forces a rebuild at exactly t, even when t is close enough to nodeTime for the
// setup to keep the old components.
void refresh_current_search(void* raw, int64_t t) {
    auto* search = static_cast<TcCurrentSearch_tag*>(raw);
    search->valid = false;
    tc_current_search_setup(search, t);
}

// Unlike tc_current_search_speed, this sums the components as they stand. During a zero search
// only the setup callback replaces them.
tc_fixed evaluate_current_speed(void* raw, int64_t t) {
    auto* search = static_cast<TcCurrentSearch_tag*>(raw);
    return sum_current_components(search->series, search->plain, t);
}

tc_fixed evaluate_current_derivative(void* raw, int64_t t) {
    auto* search = static_cast<TcCurrentSearch_tag*>(raw);
    return compute_primary_derivative(search->series, search->scaled, t);
}

// Narrows a bracket whose ends have opposite signs. The caller passes the values already computed
// at low and high, and lastNodeTime tells the search which time the current components belong to.
int64_t zero_of(TcCurrentSearch_tag* search, tc_fixed (*evaluate)(void*, int64_t), int64_t low,
                int64_t high, tc_fixed vLow, tc_fixed vHigh) {
    TcZeroSearch_tag zero{};
    zero.context = search;
    zero.lastNodeTime = search->nodeTime;
    zero.setup = refresh_current_search;
    zero.evaluate = evaluate;
    return search_zero(&zero, low, high, vLow, vHigh);
}

}  // namespace

// The ratios depend on the series alone, so they are computed once here. The pointer is kept, so
// the array must outlive the search. With valid false, the first setup builds the components.
void tc_current_search_init(TcCurrentSearch_tag* search, const TideStation_tag* series,
                            tc_fixed* ratios) {
    search->series = series;
    search->ratios = ratios;
    compute_component_ratios(series, search_min_period(series), ratios);
    search->valid = false;
    search->nodeTime = 0;
}

void tc_current_search_setup(TcCurrentSearch_tag* search, int64_t t) {
    // The distance is tested both ways because a later request may lie before nodeTime, for
    // example after a zero search has moved it.
    if (search->valid && t - search->nodeTime <= kTcNodeRefreshS &&
        search->nodeTime - t <= kTcNodeRefreshS) {
        return;
    }
    const TideStation_tag* series = search->series;
    compute_global_tide_data(&search->node, t - series->meridian);
    set_tide_data(series, &search->node, search->plain);
    // The component arrays hold kTcMaxConstituents entries, so a larger count is cut off here.
    const int32_t n = series->count < kTcMaxConstituents ? series->count : kTcMaxConstituents;
    for (int32_t k = 0; k < n; ++k) {
        // Only amplitudes are weighted. They change with the node data, so the scaled set is
        // rebuilt together with the plain one.
        search->scaled[k].amplitude = fixed_multiply(search->plain[k].amplitude, search->ratios[k]);
        search->scaled[k].offset = search->plain[k].offset;
    }
    search->nodeTime = t;
    search->valid = true;
}

tc_fixed tc_current_search_speed(TcCurrentSearch_tag* search, int64_t t) {
    tc_current_search_setup(search, t);
    return sum_current_components(search->series, search->plain, t);
}

tc_fixed tc_current_search_derivative(TcCurrentSearch_tag* search, int64_t t) {
    tc_current_search_setup(search, t);
    return compute_primary_derivative(search->series, search->scaled, t);
}

tc_fixed sum_current_components(const TideStation_tag* series, const TcComponent_tag* components,
                                int64_t t) {
    const tc_fixed s = sum_variable_components(series, components, t);
    const tc_fixed z0 = int_to_fixed(series->z0);
    if (series->speedSquared == 0) {
        return fixed_add(z0, s);
    }
    // The constituents describe the speed squared in hundredths; the root is
    // in tenths, so two factors of ten bring it to thousandths.
    const tc_fixed magnitude = s < 0 ? unsigned_change_sign(s) : s;
    // The root is taken of the magnitude and the sign put back after it. With s = -400 and z0 = 5
    // the root is -20, then -200 + 5 = -195, and the result is -1950 thousandths.
    tc_fixed root = fixed_square_root(magnitude);
    if (s < 0) root = fixed_minus(root);
    return fixed_multiply_int(fixed_add(fixed_multiply_int(root, 10), z0), 10);
}

int32_t compute_primary_current(const TideStation_tag* series, int64_t t) {
    TcNodeData_tag node;
    TcComponent_tag components[kTcMaxConstituents];
    compute_global_tide_data(&node, t - series->meridian);
    set_tide_data(series, &node, components);
    return static_cast<int32_t>(round_fixed_to_int(sum_current_components(series, components, t)));
}

void compute_primary_current_array(const TideStation_tag* series, int64_t t, int64_t step,
                                   int32_t count, int32_t* values) {
    TcNodeData_tag node;
    TcComponent_tag components[kTcMaxConstituents];
    int64_t nodeTime = 0;
    bool haveNode = false;
    for (int32_t i = 0; i < count; ++i) {
        const int64_t ti = t + step * i;
        // Looks forward only, so step must not be negative. With a step of 600 s, samples 0 to 3
        // share node data and sample 4, at 2400 s, refreshes it.
        if (!haveNode || ti - nodeTime > kTcNodeRefreshS) {
            compute_global_tide_data(&node, ti - series->meridian);
            set_tide_data(series, &node, components);
            nodeTime = ti;
            haveNode = true;
        }
        values[i] = static_cast<int32_t>(
            round_fixed_to_int(sum_current_components(series, components, ti)));
    }
}

TcEvent_tag tc_next_current_event(TcCurrentSearch_tag* search, int64_t t) {
    const int64_t windowEnd = t + kEventWindowS;
    const int64_t reachEnd = t + kEventReachS;

    int64_t a = t;
    tc_fixed vA = tc_current_search_speed(search, a);
    tc_fixed dA = tc_current_search_derivative(search, a);
    // A zero has no sign to compare later probes with, so the start moves on until both values are
    // nonzero. An event exactly at t is therefore passed over.
    while (vA == 0 || dA == 0) {
        a += kEventStartStepS;
        if (a >= windowEnd) return TcEvent_tag{kCurrentNoEvent, a};
        vA = tc_current_search_speed(search, a);
        dA = tc_current_search_derivative(search, a);
    }

    for (int64_t g = a + kEventProbeStepS; g <= reachEnd; g += kEventProbeStepS) {
        const tc_fixed vG = tc_current_search_speed(search, g);
        const tc_fixed dG = tc_current_search_derivative(search, g);
        const int32_t slackType = vA > 0 ? kCurrentSlackBeforeEbb : kCurrentSlackBeforeFlood;
        // The speed test comes first: a slack and an extreme in the same hour
        // report the slack.
        if (vG == 0 || sign_of(vG) != sign_of(vA)) {
            if (g >= windowEnd) return TcEvent_tag{kCurrentNoEvent, g};
            if (vG == 0) return TcEvent_tag{slackType, g};
            return TcEvent_tag{slackType, zero_of(search, evaluate_current_speed, a, g, vA, vG)};
        }
        // The speed kept its sign over this interval, so a sign change of the derivative marks a
        // peak between a and g.
        if (dG == 0 || sign_of(dG) != sign_of(dA)) {
            if (g >= windowEnd) return TcEvent_tag{kCurrentNoEvent, g};
            const int64_t at =
                dG == 0 ? g : zero_of(search, evaluate_current_derivative, a, g, dA, dG);
            return TcEvent_tag{peak_type(dA > 0, tc_current_search_speed(search, at)), at};
        }
        // The probe becomes the low end of the next bracket, so neighbouring intervals leave no
        // gap.
        a = g;
        vA = vG;
        dA = dG;
    }
    return TcEvent_tag{kCurrentNoEvent, reachEnd};
}

TcEvent_tag next_primary_current(const TideStation_tag* series, int64_t t, tc_fixed* ratios) {
    TcCurrentSearch_tag search;
    tc_current_search_init(&search, series, ratios);
    return tc_next_current_event(&search, t);
}

// Subtracts the meridian just as the component setup does, so the times tested are those the node
// data is computed for.
bool tc_current_span_valid(int64_t meridian, int64_t first, int64_t last) {
    return tc_node_time_valid(first - meridian) && tc_node_time_valid(last - meridian);
}

uint32_t tc_check_series_request(int32_t step, int32_t count) {
    if (count <= 0 || step < 0 || (step == 0 && count > 1)) return TC_BAD_STEP;
    return TC_OK;
}

uint32_t TC_compute_primary_current_array(const TideStation_tag* series, int32_t local,
                                          int32_t step, int32_t count, CurrentSample_tag* out,
                                          int32_t* values, tc_fixed* /*ratios*/) {
    // Must come first: the last sample time below is only meaningful for a positive count and a
    // step that is not negative.
    const uint32_t check = tc_check_series_request(step, count);
    if (check != TC_OK) return check;
    const int64_t t0 = tc_local_to_station(series, local);
    const int64_t last = t0 + static_cast<int64_t>(step) * (count - 1);
    if (!tc_current_span_valid(series->meridian, t0, last)) return TC_DATE_RANGE;

    // Works in chunks because values holds only kTcChunkSamples entries. Each chunk starts with
    // fresh node data.
    for (int32_t done = 0; done < count;) {
        const int32_t n = count - done < kTcChunkSamples ? count - done : kTcChunkSamples;
        compute_primary_current_array(series, t0 + static_cast<int64_t>(step) * done, step, n,
                                      values);
        for (int32_t i = 0; i < n; ++i) {
            CurrentSample_tag& sample = out[done + i];
            const int32_t v = values[i];
            // Zero counts as flood. A value of -1250 gives type ebb, the ebb direction and a speed
            // of -1.25, so the sign stays in the speed.
            sample.type = static_cast<uint8_t>(v < 0 ? kCurrentEbb : kCurrentFlood);
            sample.direction =
                static_cast<float>(v < 0 ? series->ebbDirection : series->floodDirection);
            sample.speed = static_cast<float>(v) * 0.001f;
            sample.time = static_cast<int32_t>(static_cast<int64_t>(local) +
                                               static_cast<int64_t>(step) * (done + i));
        }
        done += n;
    }
    return TC_OK;
}

// Events found before a TC_DATE_RANGE failure stay in out. A search without an event still fills
// its record, with type kCurrentNoEvent and the time where the search stopped, and the next one
// continues from there.
uint32_t TC_next_primary_currents(const TideStation_tag* series, int32_t local,
                                  CurrentSample_tag* out, int32_t count, tc_fixed* ratios) {
    if (count <= 0) return TC_BAD_STEP;
    int64_t t = tc_local_to_station(series, local);
    TcCurrentSearch_tag search;
    tc_current_search_init(&search, series, ratios);
    for (int32_t i = 0; i < count; ++i) {
        // Each search reads node data up to 40 hours ahead.
        if (!tc_current_span_valid(series->meridian, t, t + kEventReachS)) return TC_DATE_RANGE;
        const TcEvent_tag event = tc_next_current_event(&search, t);
        const int32_t v =
            static_cast<int32_t>(round_fixed_to_int(tc_current_search_speed(&search, event.time)));
        CurrentSample_tag& sample = out[i];
        sample.type = static_cast<uint8_t>(event.type);
        sample.time = tc_station_to_local(series, event.time);
        // The direction follows the sign of the rounded speed, not the event type, so a slack that
        // rounds to 0 gets the flood direction.
        sample.direction =
            static_cast<float>(v >= 0 ? series->floodDirection : series->ebbDirection);
        sample.speed = static_cast<float>(v) * 0.001f;
        // Starting past the event keeps the next search from finding the same one again.
        t = event.time + kTcEventGapS;
    }
    return TC_OK;
}
