/*
 * Packs the addresses of chart features and community markers into key/value attributes and takes
 * them apart again. The constructors either set attributes one by one or deserialise a text, and
 * OrvXF2URL adds the map id and three offsets to the attributes its base has set. ExtractUrl
 * splits a text of several addresses, while LoadBaseInfo copies a marker's address and position
 * into an OrvFeatureInfo.
 */
#include "engine/features/orv_feature_url.h"

#include "engine/community/poi/orv_hlc_manager.h"
#include "engine/features/orv_feature_info.h"

namespace Orvane {

namespace {
constexpr int32_t kCommunityCategory = 356;
}

OrvFeatureURL::OrvFeatureURL(const UNI::String& fileName, int32_t category, int32_t index) {
    SetAttrib(kFileName, fileName);
    SetAttrib(kCategoryId, category);
    SetAttrib(kCodeId, index);
}

OrvFeatureURL::OrvFeatureURL(const UNI::String& text) {
    const std::string all = text.toUtf8();
    // Without a blank, find gives npos and substr keeps the whole text, so a single address and a
    // gathered one take the same path.
    Deserialize(UNI::String(all.substr(0, all.find(' '))));
}

OrvXF2URL::OrvXF2URL(const UNI::String& fileName, int32_t classCode, int32_t layerCode,
                     int32_t mapId, uint32_t layerOffset, uint32_t featureOffset,
                     uint32_t featureOffset2)
    : OrvFeatureURL(fileName, classCode, layerCode) {
    SetAttrib(kMapId, mapId);
    SetAttrib(kLayerOffset, static_cast<int32_t>(layerOffset));
    SetAttrib(kFeatureOffset, static_cast<int32_t>(featureOffset));
    SetAttrib(kFeatureOffset2, static_cast<int32_t>(featureOffset2));
}

void ExtractUrl(const std::string& text, std::vector<std::string>& out) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t blank = text.find(' ', start);
        // After the last blank, blank is npos and the length is cut to the rest of the text. "a b"
        // gives "a" and "b"; two blanks in a row give an empty piece.
        out.push_back(text.substr(start, blank - start));
        if (blank == std::string::npos) return;
        start = blank + 1;
    }
}

OrvHLCurl::OrvHLCurl(const UNI::String& database, int32_t category, int32_t type,
                     uint32_t uniqueId) {
    SetAttrib("db", database);
    SetAttrib("category", category);
    SetAttrib("type", type);
    // Widened to 64 bits so that an id above 2147483647 does not turn negative.
    SetAttrib("uid", static_cast<int64_t>(uniqueId));
}

bool OrvHLCObject::LoadBaseInfo(const IHLCMarker& marker, const UNI::String& url,
                                OrvFeatureInfo& info) {
    double lon = 0.0;
    double lat = 0.0;
    if (marker.GetPositionInDegrees(lon, lat)) {
        info.mGeoPosition = OrvGeoPoint(lon, lat);
        OrvGeoPoint metres;
        // FromLatLon takes latitude first, unlike the constructor above. If the conversion fails,
        // mPosition keeps its old value and the degrees remain set.
        if (metres.FromLatLon(lat, lon)) info.mPosition = metres;
    }
    info.SetUrl(url.toUtf8());
    info.SetCategoryID(kCommunityCategory);
    return true;
}

}  // namespace Orvane
