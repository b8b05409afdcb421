#include "engine/chartregistry/orv_chart_cache_bridge.h"

#include <cstdio>

#include "engine/chartregistry/orv_chart_cache_internal.h"
#include "engine/foundation/orv_generic_exception.h"

namespace {

// Constant-initialised, so that it is there before any static constructor
// that reads a chart.
ChartCacheInternal::ChartCacheState gState;

}  // namespace

ChartCacheInternal::ChartCacheState& ChartCacheInternal::State() { return gState; }

ChartCache_tag* ch2_ChartCache() { return gState.cache; }

void ch2_ThrowIOException(const char* message) {
    std::fputs(message != nullptr ? message : "", stderr);
    throw Orvane::OrvGenericException<Orvane::eInternalErrorType>("ch2_reader", __LINE__,
                                                                  Orvane::eInternalIoError);
}
