// A port's details read from a damaged port-services file: the input's first
// byte picks the port kind and its code, the rest is the ".bp2" file. Every
// operation answers or fails cleanly, and a failed initialisation leaves
// nothing to read.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_chart_cache_bridge.h"
#include "engine/chartregistry/tests/support/orv_chart_cache_test_hooks.h"
#include "engine/features/orv_feature_url.h"
#include "engine/features/orv_port_info.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static std::unique_ptr<uint8_t[]> buffer;
    if (ch2_ChartCache() == nullptr) {
        buffer = std::make_unique<uint8_t[]>(kChartCacheBufferBytes);
        CacheInit_tag init{buffer.get(), kChartCacheBufferBytes, kChartCacheLineBytes};
        ReplaceChartCacheWithFreshForTests(init);
    }
    Orvane::OrvChart& registry = Orvane::OrvChart::GetInstance();
    registry.ClearForTests();
    const std::string folder = fuzz::ScratchFolder("port_details_fuzz");
    registry.AddChartFolder(UNI::String(folder));
    const std::string path = folder + "/ports.bp2";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return 0;
    std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);

    // Categories 258 and 261 to 267; codes 1 to 8.
    const int kinds[8] = {258, 261, 262, 263, 264, 265, 266, 267};
    const int category = kinds[data[0] & 7];
    const int code = 1 + ((data[0] >> 3) & 7);
    const UNI::String url = Orvane::OrvFeatureURL(UNI::String(path), category, code).Serialize();
    {
        Orvane::OrvPortInfo port;
        const bool opened = port.Initialize(url);
        std::vector<UNI::String> groups;
        port.GetMainServicesList(groups);
        for (const UNI::String& group : groups) {
            std::vector<UNI::String> services;
            port.GetSubServicesList(group, services, false);
        }
        std::vector<Orvane::OrvPortInfo::ServiceData> linked;
        port.GetLinkedInfo(linked, false);
        std::vector<UNI::String> values;
        port.GetOtherDataSubService(UNI::String("Hookups"), values);
        port.GetOtherDataSubService(UNI::String("Lift"), values);
        for (int attribute = 0; attribute < Orvane::OrvPortInfo::kDockageCount; ++attribute) {
            UNI::String text;
            const bool found = port.GetDockageAttribute(
                static_cast<Orvane::OrvPortInfo::DockageAttribute>(attribute), text, false);
            if (!found) CHECK(text.empty());
        }
        std::vector<std::pair<UNI::String, UNI::String>> pairs;
        port.GetPortInfo(pairs, false);
        UNI::String name;
        int32_t mainCode = 0;
        port.GetMainPortName(name, mainCode);
        std::vector<UNI::String> subs;
        port.GetSubPortsName(subs);
        if (!opened && port.GetChartSlot() < 0) CHECK(!port.GetMainPortName(name, mainCode));
    }
    registry.ClearForTests();
    return 0;
}
