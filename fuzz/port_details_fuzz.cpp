// A port's details read from a damaged port-services file: the input's first
// byte picks the port kind and its code, the rest is the ".bp2" file. Every
// operation answers or fails cleanly, and a failed initialisation leaves
// nothing to read; pilot-book pages never leave the pilot-book folder. The
// port-services search then lists and searches the same file.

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
#include "engine/chartregistry/orv_context.h"
#include "engine/chartregistry/tests/support/orv_chart_cache_test_hooks.h"
#include "engine/community/poi/orv_ugc_field.h"
#include "engine/features/orv_bp_search.h"
#include "engine/features/orv_feature_info.h"
#include "engine/features/orv_feature_url.h"
#include "engine/features/orv_port_info.h"
#include "engine/features/orv_search.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_scratch.h"

// Turns one input into a port-services file on disk, then reads it in two separate scopes. The
// first opens a single port through a serialized feature URL and runs its queries, feeding the
// groups it lists back into later calls. The second adds the same file to a context and searches
// it by category. Both depend on the chart cache and the registry set up at the start, which
// outlive a single call.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte is read as a selector below, and size - 1 would wrap around for an empty
    // input.
    if (size < 1) return 0;
    // Static because the cache is handed a raw pointer into this memory and is still there on
    // later calls.
    static std::unique_ptr<uint8_t[]> buffer;
    if (ch2_ChartCache() == nullptr) {
        buffer = std::make_unique<uint8_t[]>(kChartCacheBufferBytes);
        CacheInit_tag init{buffer.get(), kChartCacheBufferBytes, kChartCacheLineBytes};
        ReplaceChartCacheWithFreshForTests(init);
    }
    Orvane::OrvChart& registry = Orvane::OrvChart::GetInstance();
    // The registry is a singleton, so it is cleared before use as well as at the end; the early
    // return below skips the final clear.
    registry.ClearForTests();
    const std::string folder = fuzz::ScratchFolder("port_details_fuzz");
    registry.AddChartFolder(UNI::String(folder));
    const std::string path = folder + "/ports.bp2";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return 0;
    // A one-byte input writes nothing and leaves an empty file. Opening with "wb" has already
    // dropped the previous input's bytes.
    std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);

    // Categories 258 and 261 to 267; codes 1 to 8.
    const int kinds[8] = {258, 261, 262, 263, 264, 265, 266, 267};
    // The low three bits pick the kind and the next three the code, so neither can leave its
    // range. Byte 0x1A gives index 2, category 262, and code 1 + 3 = 4. The top two bits are
    // ignored.
    const int category = kinds[data[0] & 7];
    const int code = 1 + ((data[0] >> 3) & 7);
    const UNI::String url = Orvane::OrvFeatureURL(UNI::String(path), category, code).Serialize();
    {
        Orvane::OrvPortInfo port;
        // The result is kept rather than acted on, so the calls below also run on a port that
        // failed to open.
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
            // The text is new for each attribute, so anything in it here was left by the failed
            // call itself.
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

        std::vector<UNI::String> pages;
        port.GetLinkedPilotbookPages(pages);
        // rfind at position 0 is a prefix test. The prefix alone would accept "/PB/../x", hence
        // the second condition.
        for (const UNI::String& page : pages)
            CHECK(page.toUtf8().rfind(folder + "/PB/", 0) == 0 &&
                  page.toUtf8().find("..") == std::string::npos);
        port.GetLinkedPSGObject();
        std::vector<UNI::String> photos;
        port.GetLinkedPanoramicPhotos(photos);
        // The list holds raw pointers that are deleted here but not removed, so each query must
        // replace the old contents, not append to them.
        Orvane::OrvList<Orvane::OrvFeatureInfo*> features;
        for (const UNI::String& group : groups) {
            port.GetLinkedPSGByCategory(group, features);
            for (Orvane::OrvFeatureInfo* info : features) delete info;
            port.GetLinkedPSGbyServiceURL(port.BuildServiceURL(group), features);
            for (Orvane::OrvFeatureInfo* info : features) delete info;
        }
        port.BuildPilotURL(UNI::String("page.pbp"));
        // The step of 7 visits 0, 7, 14 up to 63, alternating even and odd, so the flag alternates
        // between false and true.
        for (uint16_t service = 0; service < 64; service += 7) {
            port.SetUgcService(service, (service & 1) != 0);
            port.GetUgcService(service);
        }
        const Orvane::OrvUGCTextField phone(0, UNI::String("Tel."));
        Orvane::OrvList<UNI::String> values2;
        port.GetUgcField(phone, values2);
        port.GetUgcAttribute(109);
        Orvane::OrvUGCData set;
        port.Clone(set, true);
    }
    {
        Orvane::OrvContext context;
        if (registry.AddChart(context, UNI::String(path), 0x10, Orvane::DataOrigin::Installed,
                              false) >= 0) {
            Orvane::OrvSearch owner(context, 20, false, 0);
            Orvane::OrvBPSearch search(owner);
            Orvane::OrvList<UNI::String> names;
            search.GetCategoryList(names, Orvane::OrvSearch::kPortServiceCategories |
                                              Orvane::OrvSearch::kPortServices);
            // The empty name makes the loop run at least once, even when the file yields no
            // categories.
            names.push_back(UNI::String());
            for (const UNI::String& category : names) {
                Orvane::OrvFeatureInfoList found;
                const int status = search.Search(UNI::String(""), category,
                                                 Orvane::OrvGeoPoint(0, 0), 20000000, found);
                CHECK(status >= 1 && status <= 4);
                // The same 20 that was passed to the owner search above.
                CHECK(found.size() <= 20);
                for (Orvane::OrvFeatureInfo* info : found) delete info;
            }
        }
    }
    registry.ClearForTests();
    return 0;
}
