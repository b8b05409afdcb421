#include "engine/chartlib/tides/tc_station_work.h"

#include "engine/chartlib/ports/bp_table.h"

// The predictor keeps its area in the room the table context reserves for it;
// the context is cleared as a whole, so the area starts zeroed.
static_assert(sizeof(TcTableArea_tag) <= sizeof(BPStationArea_tag), "predictor area does not fit the table context");
static_assert(alignof(TcTableArea_tag) <= alignof(BPStationArea_tag), "predictor area is more aligned than its room");

TcTableArea_tag* tc_table_area(tag_BPTable* table) {
    return reinterpret_cast<TcTableArea_tag*>(table->stations.bytes);
}
