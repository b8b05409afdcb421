#include "engine/chartlib/tides/tc_station_work.h"

#include <cstdint>

#include "engine/chartlib/ports/bp_table.h"
#include "engine/chartlib/tides/tc_status.h"
#include "engine/chartlib/util/ut_date.h"

// The predictor keeps its area in the room the table context reserves for it;
// the context is cleared as a whole, so the area starts zeroed.
static_assert(sizeof(TcTableArea_tag) <= sizeof(BPStationArea_tag),
              "predictor area does not fit the table context");
static_assert(alignof(TcTableArea_tag) <= alignof(BPStationArea_tag),
              "predictor area is more aligned than its room");

TcTableArea_tag* tc_table_area(tag_BPTable* table) {
    return reinterpret_cast<TcTableArea_tag*>(table->stations.bytes);
}

uint32_t tc_SeriesSize(int32_t hours, int32_t step, int32_t capacity, int32_t* count) {
    if (step <= 0 || step > INT32_MAX / kTcSampleStepS) {
        return TC_BAD_STEP;
    }
    const int64_t n = static_cast<int64_t>(hours) * 20 / step;
    if (n <= 0 || n > capacity) {
        return TC_BAD_STEP;
    }
    *count = static_cast<int32_t>(n);
    return TC_OK;
}

uint32_t tc_LocalSeconds(int64_t meridian, uint32_t date, uint32_t time, int32_t* local) {
    int32_t secs = 0;
    if (ut_date2time(static_cast<int32_t>(meridian), date, time, &secs) != 0) {
        return TC_DATE_CONVERSION;
    }
    *local = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(secs) + meridian));
    return TC_OK;
}
