#include "engine/chartlib/tides/tc_extreme_window.h"

namespace {

constexpr tc_fixed kHalf = kFixedOne / 2;

// round(fraction x n) for a 16.16 fraction and an integer.
int64_t scale_rounded(tc_fixed fraction, int64_t n) {
    return round_fixed_to_int(fixed_multiply_int(fraction, static_cast<int32_t>(n)));
}

void search_into(ExtremeWindow_tag* window, ExtremeSearchFn search, int32_t slot, int64_t t) {
    ExtremeSlot_tag* s = &window->slots[slot];
    search(window->reference, t, window->ratios, s);
    s->subordinateTime = s->referenceTime;
}

}  // namespace

void load_extremes_array(ExtremeWindow_tag* window, const void* reference, int64_t t,
                         tc_fixed* ratios) {
    window->reference = reference;
    window->ratios = ratios;
    window->next = 6;
    window->previous = 5;
    window->low = 0;
    window->high = 0;
    window->slackReferenceTime = 0;
    window->slackSubordinateTime = 0;
    const int64_t step = window->step;

    search_into(window, window->searchPrevious, 5, t);
    for (int32_t i = 4; i >= 0; --i) {
        search_into(window, window->searchPrevious, i, window->slots[i + 1].referenceTime - step);
    }
    search_into(window, window->searchNext, 6, window->slots[5].referenceTime + step);
    for (int32_t i = 7; i < kExtremeSlots; ++i) {
        search_into(window, window->searchNext, i, window->slots[i - 1].referenceTime + step);
    }

    // The subordinate times depend on the envelope, which depends on where
    // next sits: place next by the reference times first, then again by the
    // subordinate times.
    while (window->next < kExtremeSlots - 1 && window->slots[window->next].subordinateTime < t) {
        window->previous = window->next;
        ++window->next;
    }
    update_extremes(window, t);
    for (int32_t i = 0; i < kExtremeSlots; ++i) {
        window->computeSubordinateTime(window, i);
    }
    while (window->next > 1 && window->slots[window->next - 1].subordinateTime > t) {
        --window->next;
        window->previous = window->next - 1;
    }
    window->searchSlack(window);
    advance_extremes(window, t);
    update_extremes(window, t);
}

void update_extremes(ExtremeWindow_tag* window, int64_t t) {
    int32_t low = window->slots[extreme_slot(window, -5)].value;
    int32_t high = low;
    for (int32_t k = -4; k <= 4; ++k) {
        const int32_t v = window->slots[extreme_slot(window, k)].value;
        if (v < low) low = v;
        if (v > high) high = v;
    }

    // E is the part of the way from the previous to the next extreme already
    // passed: the oldest slot fades out and the newest fades in as t moves
    // on, so when the ring shifts at the next extreme the envelope (and with
    // it the subordinate curve) carries on without a step. Measured from the
    // next extreme instead, the blend runs backwards and the curve jumps by
    // centimetres at every extreme.
    const int64_t sNext = window->slots[window->next].subordinateTime;
    const int64_t sPrevious = window->slots[window->previous].subordinateTime;
    tc_fixed e = kHalf;
    const int64_t span = sNext - sPrevious;
    if (span > 0) {
        // Outside the interval the nearer end applies.
        int64_t passed = t - sPrevious;
        if (passed < 0) passed = 0;
        if (passed > span) passed = span;
        e = fixed_long_ratio(passed, span);
    }

    const int32_t oldest = window->slots[extreme_slot(window, 6)].value;
    const int32_t newest = window->slots[extreme_slot(window, 5)].value;
    if (high < oldest)
        high = static_cast<int32_t>(oldest + scale_rounded(e, static_cast<int64_t>(high) - oldest));
    if (low > oldest)
        low = static_cast<int32_t>(oldest + scale_rounded(e, static_cast<int64_t>(low) - oldest));
    if (high < newest)
        high = static_cast<int32_t>(high + scale_rounded(e, static_cast<int64_t>(newest) - high));
    if (low > newest)
        low = static_cast<int32_t>(low + scale_rounded(e, static_cast<int64_t>(newest) - low));
    window->low = low;
    window->high = high;
}

bool shift_extremes(ExtremeWindow_tag* window) {
    const int32_t newest = extreme_slot(window, 5);
    if (window->isEmpty(&window->slots[newest])) return false;
    const int32_t oldest = extreme_slot(window, 6);
    search_into(window, window->searchNext, oldest,
                window->slots[newest].referenceTime + window->step);
    window->previous = window->next;
    window->next = extreme_slot(window, 1);
    window->computeSubordinateTime(window, oldest);
    window->searchSlack(window);
    return true;
}

bool advance_extremes(ExtremeWindow_tag* window, int64_t t) {
    while (window->slots[window->next].subordinateTime < t) {
        if (!shift_extremes(window)) return false;
    }
    return true;
}

int64_t extreme_reference_time(const ExtremeWindow_tag* window, int64_t t) {
    const ExtremeSlot_tag& p = window->slots[window->previous];
    const ExtremeSlot_tag& n = window->slots[window->next];
    if (n.subordinateTime == p.subordinateTime) return p.referenceTime;
    const int64_t r = p.referenceTime + (n.referenceTime - p.referenceTime) *
                                            (t - p.subordinateTime) /
                                            (n.subordinateTime - p.subordinateTime);
    // Extremes whose differences cross (a low water moved past the high water
    // after it) would map outside the interval: the nearer end holds.
    const int64_t lo = p.referenceTime < n.referenceTime ? p.referenceTime : n.referenceTime;
    const int64_t hi = p.referenceTime < n.referenceTime ? n.referenceTime : p.referenceTime;
    return r < lo ? lo : (r > hi ? hi : r);
}

tc_fixed tide_envelope_fraction(int32_t v, int32_t low, int32_t high) {
    if (v >= high) return kFixedOne;
    if (v <= low) return 0;
    // Here low < v < high, so the divisor below is never 0 and the ratio
    // stays below one half.
    if (v < 0)
        return kHalf - fixed_long_ratio(-static_cast<int64_t>(v), -2 * static_cast<int64_t>(low));
    return kHalf + fixed_long_ratio(v, 2 * static_cast<int64_t>(high));
}

tc_fixed extreme_envelope_fraction(const ExtremeWindow_tag* window, int32_t v) {
    return tide_envelope_fraction(v, window->low, window->high);
}

tc_fixed rotary_envelope_fraction(const ExtremeWindow_tag* window, int32_t v) {
    if (v <= window->low) return 0;
    if (v >= window->high) return kFixedOne;
    if (window->high <= window->low) return kHalf;
    return fixed_long_ratio(static_cast<int64_t>(v) - window->low,
                            static_cast<int64_t>(window->high) - window->low);
}

bool is_null_tide_extreme(const ExtremeSlot_tag* slot) { return slot->type == 6; }

void skip_slack_search(ExtremeWindow_tag* /*window*/) {}
