#include "engine/features/orv_feature_url.h"

#include "engine/community/poi/orv_hlc_manager.h"
#include "engine/features/orv_feature_info.h"
#include "engine/portrayal/pltk_legend.h"

namespace Orvane {

namespace {
constexpr int32_t kCommunityCategory = 356;
}

OrvFeatureURL::OrvFeatureURL(const UNI::String& fileName, int32_t category, int32_t index) {
    SetAttrib("file", fileName);
    SetAttrib("category", category);
    SetAttrib("index", index);
}

OrvHLCurl::OrvHLCurl(const UNI::String& database, int32_t category, int32_t type,
                     uint32_t uniqueId) {
    SetAttrib("db", database);
    SetAttrib("category", category);
    SetAttrib("type", type);
    SetAttrib("uid", static_cast<int64_t>(uniqueId));
}

bool OrvHLCObject::LoadBaseInfo(const IHLCMarker& marker, const UNI::String& url,
                                OrvFeatureInfo& info) {
    double lon = 0.0;
    double lat = 0.0;
    if (marker.GetPositionInDegrees(lon, lat)) {
        info.mGeoPosition = OrvGeoPoint(lon, lat);
        OrvGeoPoint metres;
        if (metres.FromLatLon(lat, lon)) info.mPosition = metres;
    }
    info.SetUrl(url.toUtf8());
    info.SetCategoryID(kCommunityCategory);
    return true;
}

void OrvFeatureInfo::SetIconInfo(const PltkLegendInfo& legend) {
    mLegend = std::make_shared<const PltkLegendInfo>(legend);
}

}  // namespace Orvane
