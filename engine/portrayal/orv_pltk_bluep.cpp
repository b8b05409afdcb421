/*
 * Predicts the tide and the current at one port for the moment in a PL_BPCONTEXT and picks the
 * icon that shows them. Each of the two paths runs in a fixed order: the prediction step sets the
 * library's time offset and site filter, samples the day in 3-minute steps, reads the day's events
 * and derives a state; the icon step then turns state, value, zoom factor, easy view and display
 * mode into a bitmap set and index. The library is reached through one process-wide, replaceable
 * table of functions. Separate static helpers draw icons and arrows and format label values.
 */
#include "engine/portrayal/orv_pltk_bluep.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/chartlib/ports/bp_port_query.h"
#include "engine/chartlib/ports/bp_table.h"
#include "engine/chartlib/tides/tc_harmonic.h"
#include "engine/chartlib/tides/tc_port_queries.h"
#include "engine/chartlib/tides/tc_station_data.h"
#include "engine/draw/orv_2d_engine.h"
#include "engine/foundation/geo/orv_talvek_convert.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/orv_pltk_util.h"

namespace Orvane {

namespace {

constexpr uint32_t kBpOk = 0x80000000u;
// The top nibble is 1, so IsBpError lets this status through and callers must test for it by name.
constexpr uint32_t kNoPrediction = 0x10010017u;
constexpr int32_t kQualifierTides = 5;
constexpr int32_t kQualifierCurrents = 6;
// A day in steps of 3 minutes.
constexpr int32_t kDayHours = 24;
constexpr int32_t kStep3Min = 1;
constexpr int32_t kDaySamples = kDayHours * 20 / kStep3Min;
// The daily queries take no capacity argument, so these two sizes have to cover everything the
// library writes for a day.
constexpr int kDailyTideEvents = 5;
constexpr int kDailyCurrentEvents = 11;
constexpr uint8_t kTideHigh = 0;
constexpr uint8_t kTideLow = 1;
constexpr uint8_t kTideNoEvent = 6;
constexpr uint8_t kCurrentNoEventMark = 8;
constexpr int kSetPortServices = 65;
constexpr int kSetPortServicesEasy = 94;
constexpr int kEasyViewSetShift = 19;
constexpr int kNeutralTideIndex = 2;
constexpr int kNeutralCurrentIndex = 3;
// Tide icons use indices 0-7 by day and 8-15 by night; current icons use 0-13 and 14-27.
constexpr int kNightTideShift = 8;
constexpr int kNightCurrentShift = 14;
constexpr int kArrowPaletteEntry = 13;

// An error is a status whose top four bits are all zero; kBpBadDate (0x10021) also counts as one.
bool IsBpError(uint32_t status) { return (status & 0xF0000000u) == 0; }

int32_t LibraryFilter(const tag_BPTable* table) { return table != nullptr ? table->filter : 0; }

PltkTideAccess LibraryTideAccess() {
    return {tc_SetLocalTimeOffset,     LibraryFilter,           bp_SetFilterQualifier,
            tc_GetTidesByPortCode,     tc_DailyTidesByPortCode, tc_GetCurrentsByPortCode,
            tc_DailyCurrentsByPortCode};
}

PltkTideAccess& TideAccess() {
    static PltkTideAccess access = LibraryTideAccess();
    return access;
}

bool ValidDay(uint32_t date) {
    const uint32_t day = date % 100;
    return day >= 1 && day <= 37;
}

// The sample of the moment in a day of 3-minute steps.
int SampleOf(uint32_t hhmmss) {
    // Seconds are dropped: 143010 gives (14 * 60 + 30) / 3 = 290. The clamp keeps an hour past the
    // day, such as 25, on the last sample, 479.
    const int hours = static_cast<int>(hhmmss / 10000);
    const int minutes = static_cast<int>((hhmmss / 100) % 100);
    return std::clamp((hours * 60 + minutes) / 3, 0, kDaySamples - 1);
}

// Puts the site filter back however the prediction ends.
class FilterRestore {
public:
    // Must be built before the filter is changed, since it saves the value found at that moment.
    explicit FilterRestore(tag_BPTable* table)
        : mTable(table), mSaved(TideAccess().get_filter(table)) {}
    ~FilterRestore() { TideAccess().set_filter(mTable, mSaved); }
    FilterRestore(const FilterRestore&) = delete;
    FilterRestore& operator=(const FilterRestore&) = delete;

private:
    tag_BPTable* mTable;
    int32_t mSaved;
};

}  // namespace

PltkTideAccess PltkSetTideAccess(const PltkTideAccess* table) {
    const PltkTideAccess before = TideAccess();
    TideAccess() = table != nullptr ? *table : LibraryTideAccess();
    return before;
}

// ---- tides

uint32_t OrvPltkBluep::BpGetDynamicTideInfo(PL_BPCONTEXT* context, int port,
                                            PL_DYNTC_TIDE_INFO* info) const {
    if (context == nullptr || info == nullptr) return kBpBadDate;
    // Checked before anything is written, so a bad date leaves info as it was.
    if (!ValidDay(context->date)) return kBpBadDate;
    info->portCode = port;
    info->state = kBpTideNone;
    const PltkTideAccess& lib = TideAccess();
    const FilterRestore restore(context->table);
    // The offset stays set in the table afterwards; only the filter is put back.
    uint32_t status = lib.set_local_time_offset(context->table, context->timeOffset);
    if (IsBpError(status)) return status;
    status = lib.set_filter(context->table, kQualifierTides);
    if (IsBpError(status)) return status;

    // Prefilled so that a step the library leaves unwritten reads as height 0 and no event.
    std::vector<TideSample_tag> samples(kDaySamples, TideSample_tag{kTideNoEvent, 0, 0.0f});
    const ut_datetime_tag day{context->date, 0};
    status =
        lib.tides(context->table, port, &day, kDayHours, kStep3Min, samples.data(), kDaySamples);
    if (IsBpError(status)) return status;
    const float now = samples[static_cast<std::size_t>(SampleOf(context->time))].height;
    // The extremes start at the present height, so the range includes it even when the day's
    // events do not reach it.
    info->heightNow = info->highest = info->lowest = now;
    if (status == kNoPrediction) return status;

    TideSample_tag events[kDailyTideEvents];
    std::fill(std::begin(events), std::end(events), TideSample_tag{kTideNoEvent, 0, 0.0f});
    status = lib.daily_tides(context->table, port, context->date, events);
    if (IsBpError(status)) return status;
    int last = -1;
    int next = -1;
    const int32_t moment = static_cast<int32_t>(context->time);
    for (const TideSample_tag& e : events) {
        if (e.type != kTideHigh && e.type != kTideLow) continue;
        if (e.type == kTideHigh) info->highest = std::max(info->highest, e.height);
        if (e.type == kTideLow) info->lowest = std::min(info->lowest, e.height);
        // Relies on events in time order: last is overwritten up to the latest one before the
        // moment, next keeps the first one at or after it.
        if (e.time < moment)
            last = e.type;
        else if (next < 0)
            next = e.type;
    }
    // With low water at 040000 and high water at 101000, 073000 has last = low and so rises.
    // Before the first event of the day only next can tell.
    if (last == kTideLow || next == kTideHigh)
        info->state = kBpTideRising;
    else if (last == kTideHigh || next == kTideLow)
        info->state = kBpTideFalling;
    return status;
}

void OrvPltkBluep::BpGetDynamicTideIcon(const PL_BPCONTEXT* context,
                                        PL_DYNTC_TIDE_INFO* info) const {
    if (context == nullptr || info == nullptr) return;
    const bool easy = context->easyView == kToggleOn;
    if (info->state == kBpTideNone) {
        info->bitmapSet = easy ? kSetPortServicesEasy : kSetPortServices;
        info->bitmapIndex = kNeutralTideIndex;
        return;
    }
    const float span = info->highest - info->lowest;
    int r = 0;
    if (span != 0.0f) {
        // Quarters of the range: lowest 1.0, highest 5.0 and now 3.5 give 2.5 * 4 / 4 = 2.5, so r
        // = 2. High water itself gives 4.
        const float share = (info->heightNow - info->lowest) * 4.0f / span;
        r = std::isfinite(share) ? std::clamp(static_cast<int>(share), 0, 4) : 0;
    }
    const bool rising = info->state == kBpTideRising;
    // Rising runs up through 0-3 and falling on through 4-7, so r = 2 is picture 2 when rising and
    // 5 when falling. r = 4 shares the picture of r = 3.
    int index = r == 4 ? (rising ? 3 : 4) : (rising ? r : 7 - r);
    if (mMode == DisplayMode::Night) index += kNightTideShift;
    int set = context->zoomFactor <= 0.25f ? 67 : context->zoomFactor <= 0.5f ? 68 : 66;
    if (easy) set += kEasyViewSetShift;
    info->bitmapSet = set;
    info->bitmapIndex = index;
}

uint32_t OrvPltkBluep::GetDynamicTideInfo(PL_BPCONTEXT* context, int port,
                                          PL_DYNTC_TIDE_INFO* info) const {
    const uint32_t status = BpGetDynamicTideInfo(context, port, info);
    // On an error the bitmap fields keep their old values. kNoPrediction is no error and goes on
    // to the neutral icon.
    if (status == kBpBadDate || IsBpError(status)) return status;
    BpGetDynamicTideIcon(context, info);
    return status;
}

// ---- currents

uint32_t OrvPltkBluep::BpGetDynamicCurrentInfo(PL_BPCONTEXT* context, int port,
                                               PL_DYNTC_CURRENT_INFO* info) const {
    if (context == nullptr || info == nullptr) return kBpBadDate;
    if (!ValidDay(context->date)) return kBpBadDate;
    info->portCode = port;
    info->state = kBpCurrentNone;
    const PltkTideAccess& lib = TideAccess();
    const FilterRestore restore(context->table);
    uint32_t status = lib.set_local_time_offset(context->table, context->timeOffset);
    if (IsBpError(status)) return status;
    status = lib.set_filter(context->table, kQualifierCurrents);
    if (IsBpError(status)) return status;

    std::vector<CurrentSample_tag> samples(kDaySamples,
                                           CurrentSample_tag{kCurrentNoEventMark, 0, 0.0f, 0.0f});
    const ut_datetime_tag day{context->date, 0};
    status =
        lib.currents(context->table, port, &day, kDayHours, kStep3Min, samples.data(), kDaySamples);
    if (IsBpError(status)) return status;
    const CurrentSample_tag now = samples[static_cast<std::size_t>(SampleOf(context->time))];
    // Unlike the tide path, a day without prediction does not return here, so direction and rate
    // are still stored below.
    if (status != kNoPrediction) {
        CurrentSample_tag events[kDailyCurrentEvents];
        std::fill(std::begin(events), std::end(events),
                  CurrentSample_tag{kCurrentNoEventMark, 0, 0.0f, 0.0f});
        status = lib.daily_currents(context->table, port, context->date, events);
        if (IsBpError(status)) return status;
        const CurrentSample_tag* last = nullptr;
        const CurrentSample_tag* next = nullptr;
        for (const CurrentSample_tag& e : events) {
            if (e.type == kCurrentNoEventMark) continue;
            // Compared with the sample's own time rather than context->time, so an event is placed
            // relative to the 3-minute step.
            if (e.time < now.time)
                last = &e;
            else if (next == nullptr)
                next = &e;
        }
        const auto isMaximum = [](const CurrentSample_tag* e) {
            return e->type == kCurrentMaxFlood || e->type == kCurrentMaxEbb;
        };
        const auto isSlack = [](const CurrentSample_tag* e) {
            return e->type == kCurrentSlackBeforeFlood || e->type == kCurrentSlackBeforeEbb;
        };
        // The event before the moment decides; the next one counts only when there is none before.
        // A last event that is neither a maximum nor a slack leaves the state at none.
        if (last != nullptr) {
            // After a maximum of 2.1 knots a present 1.4 is weakening; a present speed above that
            // maximum still counts as strengthening.
            if (isMaximum(last))
                info->state =
                    last->speed >= now.speed ? kBpCurrentWeakening : kBpCurrentStrengthening;
            else if (isSlack(last))
                info->state = kBpCurrentStrengthening;
        } else if (next != nullptr) {
            if (isMaximum(next))
                info->state =
                    now.speed <= next->speed ? kBpCurrentStrengthening : kBpCurrentWeakening;
            else if (isSlack(next))
                info->state = kBpCurrentWeakening;
        }
    }
    info->direction = now.direction;
    info->rate = now.speed;
    return status;
}

void OrvPltkBluep::BpGetDynamicCurrentIcon(const PL_BPCONTEXT* context,
                                           PL_DYNTC_CURRENT_INFO* info) const {
    if (context == nullptr || info == nullptr) return;
    const bool easy = context->easyView == kToggleOn;
    if (info->state == kBpCurrentNone) {
        info->bitmapSet = easy ? kSetPortServicesEasy : kSetPortServices;
        info->bitmapIndex = kNeutralCurrentIndex;
        return;
    }
    const float v = Rndup(info->rate);
    // Classes of 0.2 knots from the rounded value in tenths: below 0.2 class
    // 0, ..., below 2.4 class 11, then 12; below 0.05 (and no value) slack.
    int rateClass = 13;
    if (v >= 0.05f) {
        // A rate of 1.37 is labelled 1.4 and gives 14 / 2 = class 7. Rounding matters, since 1.4
        // as a float lies just below and would truncate to 13, class 6. The cap keeps an infinite
        // rate within lround's range.
        const double tenths = std::min(static_cast<double>(v) * 10.0, 1000.0);
        rateClass = std::min(static_cast<int>(std::lround(tenths)) / 2, 12);
    }
    int index = rateClass;
    if (mMode == DisplayMode::Night) index += kNightCurrentShift;
    const bool strengthening = info->state == kBpCurrentStrengthening;
    int set;
    // Sets 69, 70, 71 show strengthening and 72, 73, 74 weakening, each trio from the largest zoom
    // factor to the smallest; easy view moves them to 88-93.
    if (context->zoomFactor <= 0.25f)
        set = strengthening ? 71 : 74;
    else
        set = (strengthening ? 69 : 72) + (context->zoomFactor <= 0.5f ? 1 : 0);
    if (easy) set += kEasyViewSetShift;
    info->bitmapSet = set;
    info->bitmapIndex = index;
}

uint32_t OrvPltkBluep::GetDynamicCurrInfo(PL_BPCONTEXT* context, int port,
                                          PL_DYNTC_CURRENT_INFO* info) const {
    const uint32_t status = BpGetDynamicCurrentInfo(context, port, info);
    if (status == kBpBadDate || IsBpError(status)) return status;
    BpGetDynamicCurrentIcon(context, info);
    return status;
}

// ---- drawing

bool OrvPltkBluep::BpDrawIcon(Orv2DEngine* engine, int x, int y, int set, int index) {
    if (engine == nullptr || (set != kSetPortServices && set != kSetPortServicesEasy)) return false;
    const Gr2D_Point pivot =
        OrvPltkUtil::getBluepIconPivotPos(index, set == kSetPortServices ? kToggleOff : kToggleOn);
    engine->ResetClipRect();
    OrvPltk::SetBitmapPalette(engine);
    const bool drawn =
        OrvPltkUtil::DrawIcon(engine, {x, y}, &pivot, {set, index, 1, 1}, 1, 0xFFC0C0C0u);
    engine->SetTransparencyFlag(false);
    return drawn;
}

bool OrvPltkBluep::BpDrawArrow(Orv2DEngine* engine, int x0, int y0, int x1, int y1) {
    if (engine == nullptr) return false;
    if (x0 == x1 && y0 == y1) return true;
    engine->ResetClipRect();
    engine->SetColor(engine->GetBitmapColor(kArrowPaletteEntry));
    engine->SetGMode(0);
    engine->SetAbsPosition(x0, y0);
    return engine->DrawArrow(Gr2D_Arrow{x1, y1, 6, 6, 0, 1}) == kBpOk;
}

// ---- label values

void OrvPltkBluep::pl_2DigitsPlusPoint(float value, char* buffer, std::size_t length) {
    // A refused buffer keeps its old content. The format is chosen before rounding, so 9.96 prints
    // as 10.0 while 10.4 prints as 10.
    if (buffer == nullptr || length < 8) return;
    // snprintf keeps even a huge value inside the caller's buffer.
    std::snprintf(buffer, length, value < 10.0f ? "%3.1f" : "%2.0f", static_cast<double>(value));
}

float OrvPltkBluep::Rndup(float value) {
    // Wide enough for any float in either format.
    char text[64];
    // Printing and parsing back applies the very rounding of the label: 1.37 becomes 1.4 and 12.6
    // becomes 13.
    std::snprintf(text, sizeof(text), value < 10.0f ? "%3.1f" : "%2.0f",
                  static_cast<double>(value));
    return std::strtof(text, nullptr);
}

void OrvPltkBluep::BpExtractIntDecVals(float value, int n, int& integer, int& decimal) {
    // At most 9 keeps the scale at 10^9, so the decimal part fits an int and the limit below,
    // about 2.1 x 10^18, fits an int64_t.
    n = std::clamp(n, 0, 9);
    int64_t scale = 1;
    for (int i = 0; i < n; ++i) scale *= 10;
    const double scaled = static_cast<double>(value) * static_cast<double>(scale);
    // Values beyond the int range are held at its ends rather than wrapped.
    const double limit = static_cast<double>(INT32_MAX) * static_cast<double>(scale);
    const int64_t a = std::isfinite(scaled) ? std::llround(std::clamp(scaled, -limit, limit)) : 0;
    // 3.96 with n = 1 is 39.6, rounded to 40: integer 4, decimal 0, so the carry reaches the
    // integer. Below zero both parts are negative: -2.5 gives -2 and -5.
    integer = static_cast<int>(a / scale);
    decimal = static_cast<int>(a % scale);
}

}  // namespace Orvane
