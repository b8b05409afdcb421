#pragma once
// Recording stand-ins of the services the engine start makes, and the
// registration of a creation hook for each that logs the order of creation.

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/account/orvi_account_services.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/quenmar_hooks.h"
#include "engine/api/map/quenmar_services.h"
#include "engine/community/orvi_community_services.h"
#include "engine/devices/orvi_devices_services.h"
#include "engine/features/orvi_features_services.h"
#include "engine/plotter/orvi_plotter_services.h"
#include "engine/products/orvi_products_services.h"
#include "engine/userdata/orvi_user_data_services.h"
#include "engine/weather/orvi_weather_services.h"
#include "tests/support/reachability_fake.h"

namespace quenmar_test {

// What the stand-ins were asked to do, in order.
inline std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

template <class Base>
struct Plain : Base {};

template <class Manager>
struct FakeUserDataManager : Manager {
    explicit FakeUserDataManager(std::string name, int items = 0)
        : name(std::move(name)), items(items) {}
    // Written under the names earlier releases used.
    std::string ArchiveClassName() const override { return Manager::kArchivedName; }
    void EncodeWithArchiver(host::ArchiveEncoder& encoder) const override {
        encoder.EncodeInteger("items", items);
    }
    void clear() override {
        items = 0;
        Log().push_back("clear " + name);
    }
    std::string name;
    int items;
};

struct FakeEntryPoint : OrviRoutesTracksMarkersEntryPoint {
    std::shared_ptr<OrviMarkerManager> markers =
        std::make_shared<FakeUserDataManager<OrviMarkerManager>>("markers");
    std::shared_ptr<OrviRouteManager> routes =
        std::make_shared<FakeUserDataManager<OrviRouteManager>>("routes");
    std::shared_ptr<OrviTrackManager> tracks =
        std::make_shared<FakeUserDataManager<OrviTrackManager>>("tracks");
    std::shared_ptr<OrviMediaManager> media =
        std::make_shared<FakeUserDataManager<OrviMediaManager>>("media");

    std::string ArchiveClassName() const override { return kClassName; }
    void EncodeWithArchiver(host::ArchiveEncoder& encoder) const override {
        encoder.EncodeObject("markers", markers.get());
        encoder.EncodeObject("routes", routes.get());
        encoder.EncodeObject("tracks", tracks.get());
        encoder.EncodeObject("media", media.get());
    }
    std::shared_ptr<OrviMarkerManager> markerManager() const override { return markers; }
    std::shared_ptr<OrviRouteManager> routeManager() const override { return routes; }
    std::shared_ptr<OrviTrackManager> trackManager() const override { return tracks; }
    std::shared_ptr<OrviMediaManager> mediaManager() const override { return media; }
};

struct FakeLiveDepth : OrviLiveFathomweavesManager {
    void setEnabled(bool on) override {
        Log().push_back(std::string("lsd enabled ") + (on ? "1" : "0"));
    }
    void startVisualizzation() override { Log().push_back("lsd start visualisation"); }
    void stopVisualizzation() override { Log().push_back("lsd stop visualisation"); }
    void startUpdating() override { Log().push_back("lsd start updating"); }
    void stopUpdating() override { Log().push_back("lsd stop updating"); }
    void setColorShallowest(float r, float g, float b, float a) override {
        Log().push_back("lsd colour " + std::to_string(r) + " " + std::to_string(g) + " " +
                        std::to_string(b) + " " + std::to_string(a));
    }
};

struct FakeMaskLayer : OrviARMaskLayer {
    void startVisualizzation() override { Log().push_back("mask start"); }
    void stopVisualizzation() override { Log().push_back("mask stop"); }
    void setBoatDraft(float feet) override {
        Log().push_back("mask draft " + std::to_string(feet));
    }
};

struct FakeBoat : OrviBoatInfo {
    std::string getMMSI() const override { return "247123456"; }
};

struct FakeProfile : OrviUserProfileManager {
    std::shared_ptr<OrviBoatInfo> getBoatInfo() const override {
        return std::make_shared<FakeBoat>();
    }
    void clearUserData() override { Log().push_back("clear profile"); }
};

struct FakeConnections : OrviConnectionsController {
    explicit FakeConnections(bool metric) : metric(metric) {}
    std::shared_ptr<OrviUserProfileManager> getUserProfileManagerInstance() override {
        return profile;
    }
    std::shared_ptr<OrviSocialController> getLiveTrackOverlayController() override {
        return social;
    }
    std::shared_ptr<OrviSocialController> getConnectionsImageController() override {
        return social;
    }
    std::shared_ptr<OrviSocialController> getMarineConnectionControllerInstance() override {
        return social;
    }
    std::shared_ptr<OrviSocialController> getShareDataInstance() override { return social; }
    std::shared_ptr<OrviSocialController> getPublicUserProfileController() override {
        return social;
    }
    std::shared_ptr<OrviSocialController> getConnectionListController() override { return social; }
    std::shared_ptr<OrviSocialController> getLiveTrackController() override { return social; }
    std::shared_ptr<OrviSocialController> getPushNotificationController() override {
        return social;
    }
    std::shared_ptr<OrviSocialController> getConnectionsActionsController() override {
        return social;
    }
    bool metric;
    std::shared_ptr<FakeProfile> profile = std::make_shared<FakeProfile>();
    std::shared_ptr<OrviSocialController> social = std::make_shared<Plain<OrviSocialController>>();
};

// A monitor with no watch and no addresses to probe, whose status the test
// sets (0 until then).
using FakeReachability = testsupport::FakeReachability;

// Shared objects the test can reach; RegisterAllHooks registers a hook for
// every service, each logging "make <name>" when called.
struct Services {
    std::shared_ptr<FakeLiveDepth> liveDepth = std::make_shared<FakeLiveDepth>();
    std::shared_ptr<FakeMaskLayer> maskLayer = std::make_shared<FakeMaskLayer>();
    std::shared_ptr<FakeReachability> reachability = std::make_shared<FakeReachability>();
    std::shared_ptr<FakeConnections> connections;
    std::string reachabilityHost;
    std::vector<std::string> reachabilityAddresses;
    std::string aisMmsi;
    std::string ugcServer, ugcDownload, ugcUpload;
};

namespace fakes_detail {

template <class T>
inline void Logged(const char* name) {
    QuenmarHooks::setCreationHook<T>(QuenmarHooks::Hook<T>([name]() -> std::shared_ptr<T> {
        Log().push_back(std::string("make ") + name);
        return std::make_shared<Plain<T>>();
    }));
}

struct FakeUgcConnections : OrviUgcConnectionManager {
    explicit FakeUgcConnections(std::weak_ptr<Services> services) : services(std::move(services)) {}
    void configureWithServerAddress(const std::string& server, const std::string& download,
                                    const std::string& upload) override {
        if (auto s = services.lock()) {
            s->ugcServer = server;
            s->ugcDownload = download;
            s->ugcUpload = upload;
        }
    }
    std::weak_ptr<Services> services;
};

struct FakeGeoStandard : OrviItemGeoStandard {
    void addUgcChart() override { Log().push_back("add ugc chart"); }
};

struct FakeRemoteConfiguration : OrviRemoteConfigurationManager {
    bool requestConfiguration() override {
        Log().push_back("request configuration");
        return true;
    }
};

struct FakeMapManager : OrviMapManager {
    void setEnableMapCaching(bool on) override {
        Log().push_back(std::string("map caching ") + (on ? "1" : "0"));
    }
};

struct FakeTiles : OrviTilesManager {
    void setInstallerDelegate(std::weak_ptr<OrviChartInstallerDelegate> delegate) override {
        Log().push_back(delegate.lock() ? "installer delegate set" : "installer delegate null");
    }
};

struct FakeDevicesHistory : OrviDevicesHistory {
    void clear() override { Log().push_back("clear devices history"); }
};

struct FakeForecasts : OrviWeatherForecastManager {
    void clearFavoriteLocations() override { Log().push_back("clear favourite locations"); }
};

template <class T, class Made>
inline void LoggedAs(const char* name) {
    QuenmarHooks::setCreationHook<T>(QuenmarHooks::Hook<T>([name]() -> std::shared_ptr<T> {
        Log().push_back(std::string("make ") + name);
        return std::make_shared<Made>();
    }));
}

}  // namespace fakes_detail

inline void RegisterUserDataArchiveClasses() {
    host::ArchiveClassRegistry& registry = host::ArchiveClassRegistry::Shared();
    auto manager = [](auto tag) {
        using M = typename decltype(tag)::type;
        return [](host::ArchiveDecoder& decoder) -> std::shared_ptr<host::Archivable> {
            const std::optional<std::int32_t> items = decoder.DecodeInt32("items");
            if (!items) return nullptr;
            return std::make_shared<FakeUserDataManager<M>>(M::kClassName, *items);
        };
    };
    registry.Register(OrviMarkerManager::kClassName,
                      manager(std::type_identity<OrviMarkerManager>{}));
    registry.Register(OrviRouteManager::kClassName,
                      manager(std::type_identity<OrviRouteManager>{}));
    registry.Register(OrviTrackManager::kClassName,
                      manager(std::type_identity<OrviTrackManager>{}));
    registry.Register(OrviMediaManager::kClassName,
                      manager(std::type_identity<OrviMediaManager>{}));
    registry.Register(
        OrviRoutesTracksMarkersEntryPoint::kClassName,
        [](host::ArchiveDecoder& decoder) -> std::shared_ptr<host::Archivable> {
            auto entry = std::make_shared<FakeEntryPoint>();
            entry->markers = decoder.DecodeObject<OrviMarkerManager>("markers");
            entry->routes = decoder.DecodeObject<OrviRouteManager>("routes");
            entry->tracks = decoder.DecodeObject<OrviTrackManager>("tracks");
            entry->media = decoder.DecodeObject<OrviMediaManager>("media");
            if (!entry->markers || !entry->routes || !entry->tracks || !entry->media) {
                return nullptr;
            }
            return entry;
        });
}

inline std::shared_ptr<Services> RegisterAllHooks() {
    using namespace fakes_detail;
    Log().clear();
    auto services = std::make_shared<Services>();
    std::weak_ptr<Services> weak = services;
    LoggedAs<OrviItemGeoStandard, FakeGeoStandard>("geo standard");
    Logged<OrviRegionsFiller>("regions filler");
    LoggedAs<OrviMapManager, FakeMapManager>("map manager");
    Logged<OrviSearchManager>("search manager");
    Logged<OrviTrackRecorder>("track recorder");
    Logged<OrviTrackInfoUtility>("track info utility");
    Logged<OrviConverter>("converter");
    QuenmarHooks::setCreationHook<OrviRoutesTracksMarkersEntryPoint>(
        QuenmarHooks::Hook<OrviRoutesTracksMarkersEntryPoint>([] {
            Log().push_back("make default user data");
            return std::make_shared<FakeEntryPoint>();
        }));
    LoggedAs<OrviRemoteConfigurationManager, FakeRemoteConfiguration>("remote configuration");
    Logged<OrviBasemapDownloader>("basemap downloader");
    Logged<OrviConcurrentUIStatusFlowHandler>("flow handler");
    Logged<OrviTileUninstallManager>("uninstall manager");
    Logged<OrviPlotterLinker>("plotter linker");
    Logged<OrviDepthCorrection>("depth correction");
    Logged<OrviNearbySearcher>("nearby searcher");
    Logged<OrviPPDownloader>("pp downloader");
    Logged<OrviMapViewLayerFactory>("layer factory");
    Logged<OrviUDSManager>("uds manager");
    Logged<OrviRegionsTileCoverage>("tile coverage");
    LoggedAs<OrviTilesManager, FakeTiles>("tiles manager");
    Logged<OrviUserDataUploader>("uploader");
    QuenmarHooks::setCreationHook<OrviConnectionsController, bool>(
        QuenmarHooks::Hook<OrviConnectionsController, bool>([weak](bool metric) {
            Log().push_back(std::string("make connections metric ") + (metric ? "1" : "0"));
            auto connections = std::make_shared<FakeConnections>(metric);
            if (auto s = weak.lock()) s->connections = connections;
            return connections;
        }));
    Logged<OrviNMEAWiFiManager>("nmea manager");
    Logged<Orvi3DTrackRecorder>("3d track recorder");
    QuenmarHooks::setCreationHook<OrviAISController, std::string>(
        QuenmarHooks::Hook<OrviAISController, std::string>([weak](std::string mmsi) {
            Log().push_back("make ais controller");
            if (auto s = weak.lock()) s->aisMmsi = mmsi;
            return std::make_shared<Plain<OrviAISController>>();
        }));
    LoggedAs<OrviDevicesHistory, FakeDevicesHistory>("devices history");
    QuenmarHooks::setCreationHook<OrviUgcConnectionManager>(
        QuenmarHooks::Hook<OrviUgcConnectionManager>([weak] {
            Log().push_back("make ugc connections");
            return std::make_shared<FakeUgcConnections>(weak);
        }));
    Logged<OrviHLCDownloaderDelegate>("hlc delegate");
    Logged<OrviWeatherManager>("weather manager");
    QuenmarHooks::setCreationHook<Reachability, std::string, std::vector<std::string>>(
        QuenmarHooks::Hook<Reachability, std::string, std::vector<std::string>>(
            [weak](std::string host,
                   std::vector<std::string> addresses) -> std::shared_ptr<Reachability> {
                Log().push_back("make reachability");
                auto s = weak.lock();
                if (!s) return nullptr;
                s->reachabilityHost = host;
                s->reachabilityAddresses = addresses;
                return s->reachability;
            }));
    Logged<OrviBannerUserProfileManager>("banner manager");
    LoggedAs<OrviWeatherForecastManager, FakeForecasts>("forecast manager");
    Logged<OrviBuoyModule>("buoy module");
    Logged<OrviRouteController>("route controller");
    Logged<OrviAuthenticationManager>("authentication manager");
    QuenmarHooks::setCreationHook<OrviLiveFathomweavesManager>(
        QuenmarHooks::Hook<OrviLiveFathomweavesManager>(
            [weak]() -> std::shared_ptr<OrviLiveFathomweavesManager> {
                auto s = weak.lock();
                return s ? s->liveDepth : nullptr;
            }));
    QuenmarHooks::setCreationHook<OrviARMaskLayer>(
        QuenmarHooks::Hook<OrviARMaskLayer>([weak]() -> std::shared_ptr<OrviARMaskLayer> {
            auto s = weak.lock();
            return s ? s->maskLayer : nullptr;
        }));
    return services;
}

}  // namespace quenmar_test
