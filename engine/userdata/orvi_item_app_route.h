#pragma once
// The user's markers and routes as map items, with what the lists read of
// them: a route's points in order, each with its kind (0: placed by the
// automatic routing).

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/features/orvi_item.h"

class OrviItemAppMarker : public OrviItemApp {
public:
    using OrviItemApp::OrviItemApp;
};

class OrviRoutePoint {
public:
    static constexpr std::int32_t kAutomaticType = 0;

    explicit OrviRoutePoint(std::int32_t type) : mType(type) {}
    std::int32_t type() const { return mType; }

private:
    std::int32_t mType;
};

class OrviItemAppRoute : public OrviItemApp {
public:
    using OrviItemApp::OrviItemApp;

    const std::vector<OrviRoutePoint>& routePoints() const { return mPoints; }
    void setRoutePoints(std::vector<OrviRoutePoint> points) { mPoints = std::move(points); }

private:
    std::vector<OrviRoutePoint> mPoints;
};
