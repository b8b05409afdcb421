#include "engine/features/orv_xf2_object.h"

#include <cstring>
#include <memory>

#include "engine/chartlib/reader/ch2_attribute.h"
#include "engine/chartlib/reader/ch2_feature.h"
#include "engine/chartlib/reader/ch2_layer.h"
#include "engine/features/orv_feature_info.h"
#include "engine/features/orv_feature_url.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/portrayal/lucidor_ruler.h"
#include "engine/portrayal/orv_lucidor.h"
#include "engine/portrayal/pltk_obj_descr.h"

namespace Orvane {

namespace {

constexpr uint32_t kOk = 0x80000000u;

// The feature the URL's master address names; false when it cannot be read.
bool ReadFeature(int chartId, const std::string& url, featurecontext2_tag& out) {
    if (chartId < 0) return false;
    const OrvXF2URL address(url);
    featurecontext2_tag id{};
    id.layerOffset = static_cast<uint32_t>(address.GetLayerOffset());
    id.featureOffset = static_cast<uint32_t>(address.GetFeatureOffset());
    id.elementOffset = static_cast<uint32_t>(address.GetFeatureOffset2());
    if (id.layerOffset == 0 || id.featureOffset == 0) return false;
    auto layer = std::make_unique<layercontext2_tag>();
    std::memset(&out, 0, sizeof(out));
    return ch2_GetSpecificFeatureWithLock(&id, chartId, layer.get(), &out) == kOk;
}

std::string Sentence(const PltkObjDescr& description) {
    OrvLucidor explainer;
    explainer.SetLanguage(OrvGlobalSettings::GetInstance().GetLucidorLangCode());
    PltkChartCtx ctx;
    bool abbreviation = false;
    return explainer.GetNaturalLanguageString(ctx, description, abbreviation, 1).toUtf8();
}

}  // namespace

void OrvXF2Object::AddSlavesToUrl(const std::vector<std::string>& urls, OrvFeatureInfo* info) {
    if (info == nullptr) return;
    std::string url = info->GetUrl();
    for (const std::string& slave : urls) {
        url += ' ';
        url += slave;
    }
    info->SetUrl(std::move(url));
}

bool OrvXF2Object::LoadDescription(int chartId, const featurecontext2_tag& feature,
                                   PltkObjDescr& description) {
    description = PltkObjDescr{};
    PltkObjectDescrItem object;
    object.header = kPltkItemObject;
    object.code = feature.cls;
    description.items.push_back(object);
    featurecontext2_tag cursor = feature;
    auto record = std::make_unique<AttributeInfo_tag>();
    // Every attribute, also those whose value is unknown; a chart holds far
    // fewer than this bound, which only stops a damaged one.
    constexpr int kMaxAttributes = 512;
    for (int i = 0; i < kMaxAttributes; ++i) {
        std::memset(record.get(), 0, sizeof(AttributeInfo_tag));
        const uint32_t status = ch2_GetAttribute(chartId, &cursor, record.get(), i == 0 ? 1 : 0);
        if ((status >> 28) == 0) return false;
        if (status != kOk && status != 0x10008119u && status != 0x1000811Au) break;
        description.LoadAttributes(record.get(), status);
    }
    return true;
}

bool OrvXF2Object::LoadBaseInfo(OrvContext&, int chartId, const std::string& url,
                                OrvFeatureInfo* info, const std::pair<OrvGeoPoint, OrvGeoPoint>&) {
    if (info == nullptr) return false;
    featurecontext2_tag feature{};
    if (!ReadFeature(chartId, url, feature)) return false;
    PltkObjDescr description;
    if (!LoadDescription(chartId, feature, description)) return false;
    OrvLucidor explainer;
    explainer.SetLanguage(OrvGlobalSettings::GetInstance().GetLucidorLangCode());
    info->SetCategory(explainer.GetS57CodeTextShortDescription(feature.cls).toUtf8());
    info->SetName(PltkDescrValues(description, feature.cls).Text(kLcrOBJNAM));
    // Only a point's record gives a position; the caller places the others.
    info->mPosition = OrvGeoPoint(feature.x, feature.y);
    info->mGeoPosition = info->mPosition;
    return true;
}

bool OrvXF2Object::HasMoreDetails(OrvContext&, int chartId, const std::string& url,
                                  const std::string&, const std::string&, std::string& key) {
    key.clear();
    featurecontext2_tag feature{};
    PltkObjDescr description;
    if (!ReadFeature(chartId, url, feature) || !LoadDescription(chartId, feature, description))
        return false;
    const std::string sentence = Sentence(description);
    key = sentence.substr(0, sentence.find('\n'));
    for (std::size_t i = 1; i < description.items.size(); ++i) {
        if (description.items[i].code != kLcrOBJNAM) return true;
    }
    return false;
}

}  // namespace Orvane
