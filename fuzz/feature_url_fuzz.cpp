// Feature URLs from outside (community records, links, recovered tracks):
// every address kind parses without harm, and the details factory opens no
// chart while the registry knows none, whatever file the URL names.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/chartregistry/orv_chart.h"
#include "engine/community/poi/orv_ugc_url.h"
#include "engine/features/orv_feature_detailed_info.h"
#include "engine/features/orv_feature_info.h"
#include "engine/features/orv_feature_url.h"
#include "engine/features/orv_xf2_object.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const UNI::String url(text);

    std::vector<std::string> parts;
    Orvane::ExtractUrl(text, parts);
    CHECK(!parts.empty());
    const Orvane::OrvFeatureURL feature(url);
    (void)feature.GetFileName();
    (void)feature.GetCategoryID();
    const Orvane::OrvXF2URL object(url);
    long layer = 0;
    long offset = 0;
    long second = 0;
    object.GetFeatureOffsets(layer, offset, second);
    (void)object.GetMapID();
    UNI::String chartPart;
    UNI::String ugcPart;
    Orvane::OrvUGCurl::SplitUrl(url, chartPart, ugcPart);
    (void)Orvane::OrvUGCurl(ugcPart).GetRecordHandle();

    Orvane::OrvFeatureInfo info;
    info.SetUrl(text);
    (void)info.LayerGroup();
    (void)info.GetCodeID();
    UNI::String shortText;
    info.GetShortDescription(shortText);

    CHECK(!Orvane::OrvChart::GetInstance().IsChartFileAllowed(feature.GetFileName()));
    std::unique_ptr<Orvane::OrvFeatureDetailedInfo> details(
        Orvane::OrvFeatureDetailedInfo::CreateDetailedInfo(url));
    // Only an object the community made could stand without a chart; with
    // no community manager there is none.
    CHECK(details == nullptr);
    return 0;
}
