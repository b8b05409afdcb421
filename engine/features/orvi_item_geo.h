#pragma once
// Chart features as map items of the programming interface, made from a
// feature record of a search or a quick info: the plain kind and the tide
// and current station kind. A copy of the record's fields is kept; the
// record itself may go.

#include <cstdint>
#include <string>

#include "engine/features/orvi_item.h"

namespace Orvane {
class OrvFeatureInfo;
}

class OrviItemGeo : public OrviItem {
public:
    OrviItemGeo() = default;
    explicit OrviItemGeo(const Orvane::OrvFeatureInfo& info);
    virtual ~OrviItemGeo() = default;

    const std::string& name() const { return mName; }
    const std::string& category() const { return mCategory; }
    std::int32_t categoryId() const { return mCategoryId; }
    const std::string& url() const { return mUrl; }
    double longitude() const { return mLongitude; }
    double latitude() const { return mLatitude; }
    // Where the feature's symbol stands at a zoom (metres per point) and
    // view mode; the plain feature's symbol stands on its point.
    virtual OrviMercatorPoint getOffsetPointForMPU(float /*mpu*/, bool /*isEasyView*/) const {
        return geoPoint;
    }

private:
    std::string mName;
    std::string mCategory;
    std::int32_t mCategoryId = 0;
    std::string mUrl;
    double mLongitude = 0.0;
    double mLatitude = 0.0;
};

// A tide or current station (categories 259 and 260).
class OrviItemGeoTideCurrent : public OrviItemGeo {
public:
    explicit OrviItemGeoTideCurrent(const Orvane::OrvFeatureInfo& info) : OrviItemGeo(info) {}
};
