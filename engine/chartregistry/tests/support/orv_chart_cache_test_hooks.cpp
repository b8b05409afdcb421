#include "engine/chartregistry/tests/support/orv_chart_cache_test_hooks.h"

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartregistry/orv_chart_cache_internal.h"

bool ReplaceChartCacheWithFreshForTests(const CacheInit_tag& init) {
    ReleaseChartCacheForTests();
    return init_cache(&ChartCacheInternal::State().cache, &init) == 0;
}

void ReleaseChartCacheForTests() {
    ChartCacheInternal::ChartCacheState& state = ChartCacheInternal::State();
    if (state.cache != nullptr) uninit_cache(&state.cache);
    state = ChartCacheInternal::ChartCacheState{};
}
