#pragma once
// Where along a leg a speed limit begins. A route's limits are one
// LegSpeedLimits per route point: element i covers the leg from point i to
// point i + 1, and the last holds the single entry (last point, no limit).

#include <vector>

#include "engine/foundation/geo/orv_geo_point.h"

namespace Orvane {

class PointAndSpeedLimit {
public:
    // The value meaning that no limit holds.
    static constexpr float kNoLimit = -1.0f;

    PointAndSpeedLimit() = default;
    PointAndSpeedLimit(const OrvGeoPoint& start, float limit)
        : mStartPoint(start), mSpeedLimitValue(limit) {}
    PointAndSpeedLimit(const PointAndSpeedLimit&) = default;
    PointAndSpeedLimit& operator=(const PointAndSpeedLimit&) = default;
    virtual ~PointAndSpeedLimit() = default;

    // Mercator metres.
    OrvGeoPoint mStartPoint;
    // Metres per second, from mStartPoint to the next entry's point or the
    // leg's end; kNoLimit for none.
    float mSpeedLimitValue = kNoLimit;
};

class LegSpeedLimits {
public:
    LegSpeedLimits() = default;
    explicit LegSpeedLimits(std::vector<PointAndSpeedLimit> limits) : mLimits(std::move(limits)) {}
    LegSpeedLimits(const LegSpeedLimits&) = default;
    LegSpeedLimits& operator=(const LegSpeedLimits&) = default;
    virtual ~LegSpeedLimits() = default;

    // In order of distance from the leg's start; the first at the start.
    std::vector<PointAndSpeedLimit> mLimits;
};

}  // namespace Orvane
