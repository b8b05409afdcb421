#pragma once
// Shared by the chart library's fuzz targets: the process-wide read cache,
// made on first use, and the fuzz input written to a file of this process and
// registered with the cache.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartregistry/orv_chart_cache_bridge.h"
#include "engine/chartregistry/tests/support/orv_chart_cache_test_hooks.h"
#include "fuzz/fuzz_scratch.h"

namespace fuzz_chart {

// Writes the bytes to "<name><extension>" in the process's scratch folder and
// registers that file with the read cache; the chart id, or -1. Registering anew empties the
// cached lines of the previous input.
inline int RegisterInput(const char* name, const char* extension, const uint8_t* data,
                         size_t size) {
    static std::unique_ptr<uint8_t[]> buffer;
    if (ch2_ChartCache() == nullptr) {
        buffer = std::make_unique<uint8_t[]>(kChartCacheBufferBytes);
        CacheInit_tag init{buffer.get(), kChartCacheBufferBytes, kChartCacheLineBytes};
        ReplaceChartCacheWithFreshForTests(init);
    }
    const std::string path = fuzz::ScratchFile(name, (std::string(name) + extension).c_str());
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return -1;
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    ChartCacheLock lock(ch2_ChartCache());
    remove_chart(ch2_ChartCache(), path.c_str());
    return add_chart(ch2_ChartCache(), path.c_str());
}

}  // namespace fuzz_chart
