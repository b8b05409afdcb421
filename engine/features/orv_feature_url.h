#pragma once
// Addresses of the features that quick info and the object details pass
// around as text: a port-services or chart feature by its chart file,
// category and index (OrvFeatureURL), a community point of interest by its
// database, category, type and unique id (OrvHLCurl).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/foundation/formats/orv_url.h"

namespace Orvane {

class IHLCMarker;
class OrvFeatureInfo;

// Keys "filename", "category" and "code" (serialised in that key order:
// category, code, filename; a missing number reads as 0, a missing text as
// empty) (for a chart object its layer
// code, for other kinds their own index). A feature that gathers several
// chart objects carries their addresses separated by single blanks, the
// master first; percent-encoding never leaves a blank inside one address,
// and parsing reads the master's.
class OrvFeatureURL : public OrvURL {
public:
    static constexpr const char* kFileName = "filename";
    static constexpr const char* kCategoryId = "category";
    static constexpr const char* kCodeId = "code";

    OrvFeatureURL(const UNI::String& fileName, int32_t category, int32_t index);
    explicit OrvFeatureURL(const UNI::String& text);

    UNI::String GetFileName() const { return GetStringAttrib(kFileName); }
    int32_t GetCategory() const { return GetIntAttrib(kCategoryId); }
    int32_t GetIndex() const { return GetIntAttrib(kCodeId); }
    int32_t GetCategoryID() const { return GetCategory(); }
    int32_t GetCodeID() const { return GetIndex(); }
    void SetFileName(const UNI::String& name) { SetAttrib(kFileName, name); }
    void SetCategoryID(int32_t id) { SetAttrib(kCategoryId, id); }
    void SetCodeID(int32_t code) { SetAttrib(kCodeId, code); }
    std::string Text() const { return Serialize().toUtf8(); }
};

// The address of one chart object: the map inside the chart file and the
// three offsets the chart library reads the feature by (written as 32-bit
// numbers, read back as 64-bit ones).
class OrvXF2URL : public OrvFeatureURL {
public:
    static constexpr const char* kMapId = "mapid";
    static constexpr const char* kLayerOffset = "layerofs";
    static constexpr const char* kFeatureOffset = "featureofs";
    static constexpr const char* kFeatureOffset2 = "featureofs2";

    explicit OrvXF2URL(const UNI::String& text) : OrvFeatureURL(text) {}
    OrvXF2URL(const UNI::String& fileName, int32_t classCode, int32_t layerCode, int32_t mapId,
              uint32_t layerOffset, uint32_t featureOffset, uint32_t featureOffset2);

    int64_t GetMapId() const { return GetLongAttrib(kMapId); }
    int GetMapID() const { return static_cast<int>(GetLongAttrib(kMapId)); }
    void GetFeatureOffsets(long& layerOffset, long& featureOffset, long& featureOffset2) const {
        layerOffset = GetLongAttrib(kLayerOffset);
        featureOffset = GetLongAttrib(kFeatureOffset);
        featureOffset2 = GetLongAttrib(kFeatureOffset2);
    }
    int64_t GetLayerOffset() const { return GetLongAttrib(kLayerOffset); }
    int64_t GetFeatureOffset() const { return GetLongAttrib(kFeatureOffset); }
    int64_t GetFeatureOffset2() const { return GetLongAttrib(kFeatureOffset2); }
};

// The blank-separated addresses of a URL text, appended to `out` (an empty
// text gives one empty piece).
void ExtractUrl(const std::string& text, std::vector<std::string>& out);

class OrvHLCurl : public OrvURL {
public:
    OrvHLCurl(const UNI::String& database, int32_t category, int32_t type, uint32_t uniqueId);
    explicit OrvHLCurl(const UNI::String& text) : OrvURL(text) {}
};

class OrvHLCObject {
public:
    // Position (map metres and degrees), URL, category and name of a marker;
    // true.
    static bool LoadBaseInfo(const IHLCMarker& marker, const UNI::String& url,
                             OrvFeatureInfo& info);
};

}  // namespace Orvane
