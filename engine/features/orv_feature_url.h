#pragma once
// Addresses of the features that quick info and the object details pass
// around as text: a port-services or chart feature by its chart file,
// category and index (OrvFeatureURL), a community point of interest by its
// database, category, type and unique id (OrvHLCurl).

#include <cstdint>

#include "engine/foundation/formats/orv_url.h"

namespace Orvane {

class IHLCMarker;
class OrvFeatureInfo;

class OrvFeatureURL : public OrvURL {
public:
    OrvFeatureURL(const UNI::String& fileName, int32_t category, int32_t index);
    explicit OrvFeatureURL(const UNI::String& text) : OrvURL(text) {}

    UNI::String GetFileName() const { return GetStringAttrib("file"); }
    int32_t GetCategory() const { return GetIntAttrib("category"); }
    int32_t GetIndex() const { return GetIntAttrib("index"); }
};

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
