// A chart object read from a damaged chart: the input's first twelve bytes
// name the layer and feature positions and the map, the rest is the chart
// file. Base information, description lines and geometry either answer or
// fail cleanly; a chart-object search over the same chart answers a status
// of its own with no more results than its limit.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_chart_cache_bridge.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/chartregistry/tests/support/orv_chart_cache_test_hooks.h"
#include "engine/features/orv_feature_info.h"
#include "engine/features/orv_feature_url.h"
#include "engine/features/orv_search.h"
#include "engine/features/orv_xf2_object.h"
#include "engine/features/orv_xf2_search.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_scratch.h"

namespace {

// Joins four bytes, lowest first, so 01 02 00 00 gives 513. The entry point uses it on the input's
// head, writes the remaining bytes to a chart file, and packs path and numbers into a URL from
// which an object is loaded and questioned. The same file is then added to the registry and
// searched by category. The chart cache is created once and kept between runs, while the registry
// is cleared at the start of each run.
uint32_t Word(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // All three words of the head are read without further checks, so 12 bytes are needed; exactly
    // 12 gives an empty chart file.
    if (size < 12) return 0;
    // Static because the cache built on this memory is kept for later calls; a local buffer would
    // be freed under it.
    static std::unique_ptr<uint8_t[]> buffer;
    if (ch2_ChartCache() == nullptr) {
        buffer = std::make_unique<uint8_t[]>(kChartCacheBufferBytes);
        CacheInit_tag init{buffer.get(), kChartCacheBufferBytes, kChartCacheLineBytes};
        ReplaceChartCacheWithFreshForTests(init);
    }
    Orvane::OrvChart& registry = Orvane::OrvChart::GetInstance();
    registry.ClearForTests();
    const std::string folder = fuzz::ScratchFolder("chart_object_details_fuzz");
    registry.AddChartFolder(UNI::String(folder));
    const std::string path = folder + "/object.qz2";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return 0;
    std::fwrite(data + 12, 1, size - 12, file);
    // Closing flushes the buffered bytes, so it has to happen before anything opens the chart by
    // its path.
    std::fclose(file);

    const uint32_t layer = Word(data);
    const uint32_t feature = Word(data + 4);
    const uint32_t map = Word(data + 8) & 0xFF;
    // Map and category share the third word: the low byte is the map, the next nine bits the
    // category. For 0x00012C05 the map is 5 and the category 300.
    const uint32_t category = (Word(data + 8) >> 8) & 0x1FF;
    const std::string url = Orvane::OrvXF2URL(UNI::String(path), static_cast<int32_t>(category), 88,
                                              static_cast<int32_t>(map), layer, feature, 0)
                                .Text();
    {
        Orvane::OrvXF2Object object;
        if (object.Initialize(UNI::String(url + " " + url))) {
            UNI::String text;
            object.GetObjectDescription(text, false);
            std::vector<UNI::String> lines;
            object.GetAttributeDetails(lines, false);
            std::vector<std::vector<Orvane::OrvGeoPoint>> geometry;
            Orvane::OrvGeoRect extent;
            // A refused geometry must leave no partial lines behind; the extent is not checked.
            if (!object.GetSpatialData(geometry, extent)) CHECK(geometry.empty());
            UNI::String value;
            object.RetrieveAttribute(143, value);
            std::vector<unsigned short> values;
            object.RetrieveAttribute(16, values, false);
            double depth = 0.0;
            object.GetDepthValue(depth);
        } else {
            CHECK(!object.IsLoaded());
        }
    }
    {
        Orvane::OrvContext context;
        if (registry.AddChart(context, UNI::String(path), 1, Orvane::DataOrigin::Installed,
                              false) >= 0) {
            Orvane::OrvSearch owner(context, 10, false, 2);
            Orvane::OrvXF2Search search(owner, 2);
            Orvane::OrvList<UNI::String> names;
            search.GetCategoryList(names, Orvane::OrvSearch::kChartObjectCategories);
            // The empty name makes sure at least one search runs, even when the damaged chart
            // yields no categories.
            names.push_back(UNI::String());
            for (const UNI::String& category : names) {
                Orvane::OrvFeatureInfoList found;
                const int status = search.Search(UNI::String(""), category,
                                                 Orvane::OrvGeoPoint(0, 0), 20000000, found);
                CHECK(status >= 1 && status <= 4);
                // The same 10 that was given to the owner as its limit above; change both
                // together.
                CHECK(found.size() <= 10);
                // The list holds plain pointers, so the results are deleted here before the next
                // search starts with a new list.
                for (Orvane::OrvFeatureInfo* info : found) delete info;
            }
        }
    }
    registry.ClearForTests();
    return 0;
}
