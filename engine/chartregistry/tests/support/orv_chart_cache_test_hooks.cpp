/*
 * Gives a test suite a chart cache of its own and takes it away again. Setup and teardown both go
 * through ReleaseChartCacheForTests, which closes the parked charts, shuts the cache down and
 * resets the state, in that order. The buffer has to outlive the cache built over it, so it is
 * freed or replaced only after a release.
 */
#include "engine/chartregistry/tests/support/orv_chart_cache_test_hooks.h"

#include <cstdint>
#include <memory>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_chart_cache_bridge.h"
#include "engine/chartregistry/orv_chart_cache_internal.h"

bool ReplaceChartCacheWithFreshForTests(const CacheInit_tag& init) {
    ReleaseChartCacheForTests();
    return init_cache(&ChartCacheInternal::State().cache, &init) == 0;
}

void ReleaseChartCacheForTests() {
    // Released charts keep their ids of this cache: they go with it.
    Orvane::OrvChart::GetInstance().CloseParkedChartsForTests();
    ChartCacheInternal::ChartCacheState& state = ChartCacheInternal::State();
    // Must run before the state is overwritten below, which would lose the only pointer used here
    // to shut the cache down.
    if (state.cache != nullptr) uninit_cache(&state.cache);
    state = ChartCacheInternal::ChartCacheState{};
}

namespace {

std::unique_ptr<uint8_t[]>& SuiteBuffer() {
    static std::unique_ptr<uint8_t[]> buffer;
    return buffer;
}

}  // namespace

bool StartFreshChartCacheForTests() {
    ReleaseChartCacheForTests();
    // The assignment frees the buffer of an earlier start, which is why the release comes first.
    SuiteBuffer() = std::make_unique<uint8_t[]>(kChartCacheBufferBytes);
    const CacheInit_tag init{SuiteBuffer().get(), kChartCacheBufferBytes, kChartCacheLineBytes};
    return ReplaceChartCacheWithFreshForTests(init);
}

void StopChartCacheForTests() {
    ReleaseChartCacheForTests();
    SuiteBuffer().reset();
}

int AddChartFileForTests(const char* path) {
    ChartCacheLock lock(ch2_ChartCache());
    return add_chart(ch2_ChartCache(), path);
}

void RemoveChartForTests(int id) {
    if (id < 0) return;
    ChartCacheLock lock(ch2_ChartCache());
    remove_chart_by_id(ch2_ChartCache(), id);
}
