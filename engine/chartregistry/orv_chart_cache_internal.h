#pragma once
// The state behind ch2_ChartCache: the read cache the registry creates and
// every reader of the chart library uses. The registry creates and releases
// the cache through it; the chartregistry test-support library replaces it
// with a fresh one so that each test suite starts from a known cache.

struct ChartCache_tag;

namespace ChartCacheInternal {

struct ChartCacheState {
    ChartCache_tag* cache = nullptr;  // null until created (init_cache)
};

// The one state of the process; lives until exit.
ChartCacheState& State();

}  // namespace ChartCacheInternal
