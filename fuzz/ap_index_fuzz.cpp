// Opens an aerial-photo index made of arbitrary bytes through the read cache
// and lists its photos, all of them and those of a few views at a few
// scales, resuming while more are reported. Every listing must end with a
// status (a read past the file's end included), never throw or loop.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/chartlib/aerial/ap_photo_index.h"
#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartregistry/orv_chart_cache_bridge.h"
#include "fuzz/fuzz_chart_input.h"

namespace {

constexpr int kMaxResumes = 64;

void Run(int chartId) {
    {
        ChartCacheLock lock(ch2_ChartCache());
        EChartInfo2_tag info{};
        ap_ChartInfo(chartId, &info);
    }
    APPhotoItems_tag items{};
    unsigned resume = 0;
    for (int i = 0; i < kMaxResumes &&
                    ap_GetAllTopDownHandles(&chartId, i == 0, &resume, &items, 0) == AP_MORE_PHOTOS;
         ++i) {
    }
    const ap_chartconfig_tag config{chartId};
    const QZ_MeterPoint views[][2] = {
        {{-20038300, -17779936}, {20038300, 17779936}},
        {{-1000, -1000}, {1000, 1000}},
        {{19000000, 0}, {-19000000, 100000}},
    };
    for (const auto& view : views) {
        for (float scale : {0.0f, 64.0f, 2048.0f}) {
            for (int i = 0; i < kMaxResumes && ap_GetTopdownPhotosInfoInView(
                                                   &config, i == 0, view[0], view[1], &resume,
                                                   &items, 0, scale) == AP_MORE_PHOTOS;
                 ++i) {
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int chartId = fuzz_chart::RegisterInput("ap_index_fuzz", ".ap", data, size);
    if (chartId < 0) {
        return 0;
    }
    Run(chartId);
    return 0;
}
