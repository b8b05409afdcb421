#include "engine/chartregistry/orv_chart_cache_bridge.h"

#include <cstdio>

#include "engine/foundation/orv_generic_exception.h"

ChartCache_tag* gChartCache = nullptr;

void ch2_ThrowIOException(const char* message) {
    std::fputs(message != nullptr ? message : "", stderr);
    throw Orvane::OrvGenericException<Orvane::eInternalErrorType>("ch2_reader", __LINE__,
                                                                  Orvane::eInternalIoError);
}
