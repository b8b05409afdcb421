#pragma once
// The user's markers and routes as map items, with what the lists read of
// them: a route's points in order, each with its kind (0: placed by the
// automatic routing).

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/features/orvi_item.h"

// A marker's icon kinds are registered by the app (from its icon catalogue)
// as a picture name and an alignment; alignment 4 stands the picture on the
// marker's point by its bottom centre, every other one by its centre.
class OrviItemAppMarker : public OrviItemApp {
public:
    static constexpr std::int32_t kStandardMarkerType = 0;
    static constexpr std::int32_t kBottomCentreAlignment = 4;

    OrviItemAppMarker() { itemType = kOrviItemMarker; }
    explicit OrviItemAppMarker(std::string name) : OrviItemApp(std::move(name)) {
        itemType = kOrviItemMarker;
    }

    std::shared_ptr<OrviItem> copy() const override {
        return std::make_shared<OrviItemAppMarker>(*this);
    }

    // The icon table; safe from any thread.
    static void setImageName(const std::string& name, std::int32_t alignment, std::int32_t type) {
        std::lock_guard lock(IconTableLock());
        IconTable()[type] = {name, alignment};
    }
    // The registered picture name of an icon kind, empty when unknown.
    static std::string getImageNameForType(std::int32_t type) {
        std::lock_guard lock(IconTableLock());
        const auto found = IconTable().find(type);
        return found == IconTable().end() ? std::string() : found->second.name;
    }
    // The picture of an icon kind from the app's resources, none when the
    // kind is unknown or its picture is not shipped.
    static host::ImageRef getImageForType(std::int32_t type) {
        const std::string name = getImageNameForType(type);
        return name.empty() ? nullptr : host::Image::named(name);
    }
    static std::int32_t getAlignmentForType(std::int32_t type) {
        std::lock_guard lock(IconTableLock());
        const auto found = IconTable().find(type);
        return found == IconTable().end() ? 0 : found->second.alignment;
    }

private:
    struct Icon {
        std::string name;
        std::int32_t alignment = 0;
    };
    static std::map<std::int32_t, Icon>& IconTable() {
        static std::map<std::int32_t, Icon> table;
        return table;
    }
    static std::mutex& IconTableLock() {
        static std::mutex lock;
        return lock;
    }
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

    // The waypoint markers read with the route from a GPX file.
    std::vector<std::shared_ptr<OrviItemAppMarker>> routeWaypoints;

private:
    std::vector<OrviRoutePoint> mPoints;
};
