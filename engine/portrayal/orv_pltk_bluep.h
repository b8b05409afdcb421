#pragma once
// Portrayal of the port-services data (ports, tide stations, current
// stations): the dynamic tide and current icons, whose picture shows whether
// the tide rises or falls and how strong the current runs at a moment, and
// the value labels and arrows drawn with them. The predictions come from the
// chart library's tide and current queries over the port-services table.

#include <cstddef>
#include <cstdint>

#include "engine/foundation/settings/orv_settings_types.h"
#include "engine/portrayal/pltk_types.h"

struct tag_BPTable;
struct ut_datetime_tag;
struct TideSample_tag;
struct CurrentSample_tag;

namespace Orvane {

class Orv2DEngine;

// What the port-services layer prepares for the tide and current icons.
struct PL_BPCONTEXT {
    uint32_t chartMap = 0;  // chart whose embedded port-services table is used
    uint32_t bpFile = 0;    // a separate port-services file
    // Smaller is closer; the icon sets change at 0.25 and 0.5.
    float zoomFactor = 1.0f;
    tag_BPTable* table = nullptr;  // every query goes through it
    uint32_t bpTableAddress = 0;
    Orv2DEngine* engine = nullptr;
    float rotation = 0.0f;  // degrees
    int32_t timeOffset = 0;
    uint32_t date = 0;  // decimal; the last two digits are the day of the month
    uint32_t time = 0;  // decimal hhmmss
    int32_t font = 0;
    PL_TOGGLE easyView = kToggleOff;  // 2: the larger icon sets
};

inline constexpr int32_t kBpTideNone = 1;
inline constexpr int32_t kBpTideRising = 2;
inline constexpr int32_t kBpTideFalling = 3;
inline constexpr int32_t kBpCurrentNone = 1;
inline constexpr int32_t kBpCurrentStrengthening = 2;
inline constexpr int32_t kBpCurrentWeakening = 3;

struct PL_DYNTC_TIDE_INFO {
    int32_t portCode = 0;
    int32_t state = kBpTideNone;
    float heightNow = 0.0f;
    float highest = 0.0f;
    float lowest = 0.0f;
    int32_t bitmapSet = 0;
    int32_t bitmapIndex = 0;
};

struct PL_DYNTC_CURRENT_INFO {
    int32_t portCode = 0;
    int32_t state = kBpCurrentNone;
    float direction = 0.0f;  // degrees
    float rate = 0.0f;       // knots
    int32_t bitmapSet = 0;
    int32_t bitmapIndex = 0;
};

// Status of a date whose day of the month is not 1 to 37.
inline constexpr uint32_t kBpBadDate = 65569;

// The library queries the predictions use; tests install their own.
struct PltkTideAccess {
    uint32_t (*set_local_time_offset)(tag_BPTable* table, int32_t offset);
    int32_t (*get_filter)(const tag_BPTable* table);
    uint32_t (*set_filter)(tag_BPTable* table, int32_t qualifier);
    uint32_t (*tides)(tag_BPTable* table, int32_t port, const ut_datetime_tag* datetime,
                      int32_t hours, int32_t step, TideSample_tag* out, int32_t capacity);
    uint32_t (*daily_tides)(tag_BPTable* table, int32_t port, uint32_t date, TideSample_tag* out);
    uint32_t (*currents)(tag_BPTable* table, int32_t port, const ut_datetime_tag* datetime,
                         int32_t hours, int32_t step, CurrentSample_tag* out, int32_t capacity);
    uint32_t (*daily_currents)(tag_BPTable* table, int32_t port, uint32_t date,
                               CurrentSample_tag* out);
};
// Installs a table (the library's when null) and returns the one in use
// before. Not locked: install before drawing starts or in a test.
PltkTideAccess PltkSetTideAccess(const PltkTideAccess* table);

class OrvPltkBluep {
public:
    explicit OrvPltkBluep(DisplayMode mode) : mMode(mode) {}

    // Prediction, then icon. kBpBadDate for a date whose day is not 1-37;
    // library errors unchanged.
    uint32_t GetDynamicTideInfo(PL_BPCONTEXT* context, int port, PL_DYNTC_TIDE_INFO* info) const;
    uint32_t GetDynamicCurrInfo(PL_BPCONTEXT* context, int port, PL_DYNTC_CURRENT_INFO* info) const;
    uint32_t BpGetDynamicTideInfo(PL_BPCONTEXT* context, int port, PL_DYNTC_TIDE_INFO* info) const;
    uint32_t BpGetDynamicCurrentInfo(PL_BPCONTEXT* context, int port,
                                     PL_DYNTC_CURRENT_INFO* info) const;
    void BpGetDynamicTideIcon(const PL_BPCONTEXT* context, PL_DYNTC_TIDE_INFO* info) const;
    void BpGetDynamicCurrentIcon(const PL_BPCONTEXT* context, PL_DYNTC_CURRENT_INFO* info) const;

    // A port-service icon (sets 65 and 94 only) at (x, y) by its pivot.
    static bool BpDrawIcon(Orv2DEngine* engine, int x, int y, int set, int index);
    // An arrow from the first point to the second; nothing when they meet.
    static bool BpDrawArrow(Orv2DEngine* engine, int x0, int y0, int x1, int y1);

    // A label value: one decimal below 10, none from 10 on. Writes nothing
    // into a buffer shorter than 8 bytes and never more than `length`.
    static void pl_2DigitsPlusPoint(float value, char* buffer, std::size_t length);
    // The value as its label shows it.
    static float Rndup(float value);
    // value x 10^n rounded to a whole a: a / 10^n and a mod 10^n (n 0-9).
    static void BpExtractIntDecVals(float value, int n, int& integer, int& decimal);

private:
    DisplayMode mMode;
};

}  // namespace Orvane
