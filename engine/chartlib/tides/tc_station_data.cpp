/*
 * Holds the settings, checks and conversions that the tide and current queries share. The local
 * offset and the magnetic variation live in the predictor area tc_table_area returns for a table,
 * so a value set once applies to later calls on that table. The head of a station record and the
 * common constituents go into the same area, while the date and fixed-point helpers keep no state.
 * Failures come back as status codes, and tc_GetTimeMeridian writes its result only after its last
 * check has passed.
 */
#include "engine/chartlib/tides/tc_station_data.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/ports/bp_port_query.h"
#include "engine/chartlib/ports/bp_service_data.h"
#include "engine/chartlib/ports/bp_table.h"
#include "engine/chartlib/tides/tc_admiralty.h"
#include "engine/chartlib/tides/tc_station_work.h"
#include "engine/chartlib/tides/tc_status.h"
#include "engine/chartlib/util/ut_date.h"
#include "engine/chartregistry/orv_chart_cache_bridge.h"

namespace {

constexpr uint32_t kNoValueBits = 0xFFFFFFFFu;
constexpr uint16_t kTideSection = kBPTideStations;
constexpr uint16_t kCurrentSection = kBPCurrentStations;
constexpr uint32_t kCommonBytes = 12;

}  // namespace

uint32_t tc_SetLocalTimeOffset(tag_BPTable* table, int32_t offset) {
    tc_table_area(table)->localOffset = ut_timeofstosecs(offset);
    return TC_OK;
}

uint32_t tc_SetMagneticVariation(tag_BPTable* table, float variation) {
    tc_table_area(table)->magneticVariation = variation;
    return TC_OK;
}

float tc_MagneticVariation(tag_BPTable* table, float direction) {
    const float variation = tc_table_area(table)->magneticVariation;
    // Negative directions are markers (-1: a slack has none); 0 is north.
    if (!(direction >= 0.0f) || variation == 0.0f || !std::isfinite(variation)) {
        return direction;
    }
    // East-positive variation, as in qz_MagHead: magnetic = true - variation.
    double d = static_cast<double>(direction) - static_cast<double>(variation);
    // Floor also lifts negative differences: direction 10 with variation 15 gives -5, floor(-5 /
    // 360) is -1, and the result is 355.
    d -= std::floor(d / 360.0) * 360.0;
    if (d < 0.0) {
        d += 360.0;
    }
    float result = static_cast<float>(d);
    // A value just below 360 can round up to 360 in single precision.
    if (result >= 360.0f) {
        result = 0.0f;
    }
    return result;
}

uint32_t tc_GetTimeMeridian(tag_BPTable* table, int32_t port, int32_t isCurrent, int32_t* out) {
    const uint16_t section = isCurrent != 0 ? kCurrentSection : kTideSection;
    const uint32_t filter = bp_SetFilterQualifier(table, GENERIC_SITE);
    if (bp_IsError(filter)) {
        return filter;
    }
    ChartCacheLock lock(ch2_ChartCache());
    int32_t item = 0;
    uint32_t status = bp_GetItemId(table, section, &item);
    if (status != BP_OK) {
        return bp_IsError(status) ? status : TC_NO_DATA;
    }
    uint32_t offset = 0;
    status = bp_CheckPortDataService(table, port, item, &offset);
    if (bp_IsError(status)) {
        return status;
    }
    if (offset == 0) {
        return TC_NO_DATA;
    }
    // A filtered port still counts as found as long as it has a record offset; other statuses are
    // handed back as they are.
    if (status != BP_OK && status != BP_FILTERED) {
        return status;
    }
    uint16_t typeWord = 0;
    uint16_t length = 0;
    uint16_t referenceType = 0;
    uint32_t referenceOffset = 0;
    status = bp_GetPortServiceDataInfo(table, item, offset, &typeWord, &length, &referenceType,
                                       &referenceOffset);
    if (status != BP_OK) {
        return status;
    }
    // The short read lands in the table's shared area from recordLength on, so the record of an
    // earlier load does not stay intact there.
    TcTableArea_tag* area = tc_table_area(table);
    uint32_t copied = 0;
    status = bp_GetPortServiceData(table, item, offset, &copied,
                                   reinterpret_cast<uint8_t*>(&area->recordLength), 4);
    if (status != BP_OK) {
        return status;
    }
    *out = area->localOffset;
    return TC_OK;
}

// With a null datetime, *date must already hold the date to check. The limit is compared with
// midnight of that date, so any time on 2000-02-01 passes, while 2000-01-31 gives 949276800 and is
// too early.
uint32_t tc_SplitDateTime(const ut_datetime_tag* datetime, uint32_t* date, uint32_t* time,
                          int* month, int* day) {
    if (datetime != nullptr) {
        *date = datetime->date;
        *time = datetime->time;
    }
    int64_t midnight = 0;
    if (tc_DateTimeSeconds(0, *date, 0, &midnight) != TC_OK) {
        return TC_DATE_CONVERSION;
    }
    if (midnight < kTcFirstQueryDate) {
        return TC_DATE_TOO_EARLY;
    }
    if (month != nullptr && ut_getmonth(*date, month) != 0) {
        return TC_DATE_CONVERSION;
    }
    if (day != nullptr && ut_getday(*date, day) != 0) {
        return TC_DATE_CONVERSION;
    }
    return TC_OK;
}

// Zero and NaN count as positive, so the result is never 0.
int32_t tc_sign(double x) { return x < 0.0 ? -1 : 1; }

bool IsNaF(const uint8_t* p) {
    return p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF && p[3] == 0xFF;
}

// The bits are compared because a NaN never equals anything as a float. Other NaN patterns and
// infinities return false, so a caller that needs a finite number must test for that as well.
bool IsNaN(const uint8_t** cursor, uint32_t* out) {
    const float value = read_float_from_memory(cursor);
    std::memcpy(out, &value, sizeof(*out));
    return *out == kNoValueBits;
}

tc_fixed tc_ToFixed(double x) {
    const double scaled = std::round(x * 65536.0);
    if (std::isnan(scaled)) {
        return 0;
    }
    // Keep far outside values at the limits instead of overflowing.
    constexpr double kLimit = 9.2e18;
    // The limit sits just under 2^63 (about 9.223e18), which keeps the final cast in range;
    // infinities end here too.
    if (scaled >= kLimit) {
        return std::numeric_limits<tc_fixed>::max();
    }
    if (scaled <= -kLimit) {
        return std::numeric_limits<tc_fixed>::min();
    }
    return static_cast<tc_fixed>(scaled);
}

float tc_ToFLOAT(tc_fixed v) { return static_cast<float>(static_cast<double>(v) / 65536.0); }

void tc_InitGlobalsStruct(TcGlobals_tag* work, int32_t isCurrent, tag_BPTable* table) {
    *work = TcGlobals_tag{};
    // Set after the wipe above, which would otherwise clear both fields again.
    work->table = table;
    work->isCurrent = isCurrent;
}

// The work record starts cleared: a value the record does not reach reads as
// 0, one the record marks as missing keeps the no-value pattern.
void tc_InitGlobalTideStruct(BaPort_tag* work, tag_BPTable* table) { ba_InitPort(work, table); }

uint32_t tc_GetGlobalCommonConstituents(tag_BPTable* table) {
    // The values start behind a 4-byte prefix, hence the extra room and the cursor at buffer + 4.
    uint8_t buffer[4 + kCommonBytes] = {};
    const uint32_t status = bp_GetCommonData(table, 0, buffer, kCommonBytes);
    if (status != BP_OK) {
        return status;
    }
    // Fewer than 12 bytes leave the missing values 0.
    const uint8_t* cursor = buffer + 4;
    TcTableArea_tag* area = tc_table_area(table);
    for (uint32_t& value : area->common) {
        value = static_cast<uint32_t>(read_long_from_memory(&cursor));
    }
    return TC_OK;
}
