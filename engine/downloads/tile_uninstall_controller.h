#pragma once
// Removes the installed tiles of every content and overlay inside a view
// area (a rectangle turned by the map's heading; its bounding box is
// cleared) and publishes the outcome of each request on the event bus:
// code 3 while files in use are tried again, then the final code (0 to 5,
// OrvTileUninstallModule's).
//
// The removal is done by the controller's module: the download library's
// tile uninstall module over the top-down overlay kinds "ap", "ap2", "ap3",
// "ap5" and "ap4", whose outcomes are published on the bus's shared queue,
// so that no caller hears of one before UninstallByArea returned. Tests put
// their own module in with SetModuleFactory.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/foundation/geo/orv_geo_point.h"

namespace orv_bus::Detail {
class OrvEventBus;
class OrvPublisher;
}  // namespace orv_bus::Detail

class TileUninstallController {
public:
    // The outcome of one request.
    struct sUninstallErrorNotification {
        std::int32_t errorCode = 0;
        std::int32_t requestId = 0;
    };
    static constexpr std::int32_t kUninstallPending = 3;
    static constexpr std::int32_t kNothingEligible = 2;
    static constexpr std::int32_t kMaxCode = 5;

    using Corners = std::array<Orvane::OrvGeoPoint, 4>;
    // Publishes one outcome; callable from any thread.
    using Publish = std::function<void(std::int32_t errorCode, std::int32_t requestId)>;
    class Module {
    public:
        virtual ~Module() = default;
        // Starts the removal of request `requestId`; its outcomes go to `publish`.
        virtual void Uninstall(const Corners& corners, float headingDeg, std::int32_t requestId,
                               const Publish& publish) = 0;
    };
    using ModuleFactory = std::function<std::unique_ptr<Module>()>;
    // The module of controllers made from now on; empty puts the library's back.
    static void SetModuleFactory(ModuleFactory factory);

    // `chartManager` may be null (no chart view to release first).
    explicit TileUninstallController(orv_bus::Detail::OrvEventBus* bus,
                                     void* chartManager = nullptr);
    ~TileUninstallController();
    TileUninstallController(const TileUninstallController&) = delete;
    TileUninstallController& operator=(const TileUninstallController&) = delete;

    // The four corners of the view rectangle and the heading in degrees;
    // answers the new request's id (from 1 up).
    std::int32_t UninstallByArea(const Orvane::OrvGeoPoint& first,
                                 const Orvane::OrvGeoPoint& second,
                                 const Orvane::OrvGeoPoint& third,
                                 const Orvane::OrvGeoPoint& fourth, float headingDeg);

private:
    std::shared_ptr<orv_bus::Detail::OrvPublisher> mPublisher;
    std::unique_ptr<Module> mModule;
    std::atomic<std::int32_t> mNextId{1};
};
