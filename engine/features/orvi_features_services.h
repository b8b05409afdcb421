#pragma once
// The chart-features services that the engine start makes and the facade
// reaches, with only the operations the facade calls. The features subsystem
// builds them and registers their creation hooks with the facade.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/features/orvi_item_geo.h"

class OrviSearchManager {
public:
    virtual ~OrviSearchManager() = default;
};
struct OrviMercatorPoint;

class OrviNearbySearcher {
public:
    virtual ~OrviNearbySearcher() = default;
    // The boat's position for the searches around it; the plain searcher
    // keeps none.
    virtual void setGPSPosition(const OrviMercatorPoint& /*position*/) {}
};

class OrviUgcConnectionManager {
public:
    virtual ~OrviUgcConnectionManager() = default;
    // Server address and the two folders as full paths.
    virtual void configureWithServerAddress(const std::string& server,
                                            const std::string& downloadSourcePath,
                                            const std::string& uploadSourcePath) = 0;
    // Starts the upload of the pending community data; a status code (0:
    // started or nothing pending). The least manager has nothing pending.
    virtual int uploadUgcFiles() { return 0; }
};

// Posted with the community object after a move was kept.
inline constexpr const char* kUgcEditingDidEndNotification = "ugcEditingDidEnd";

// A chart feature as a plain map item. Its hook object also adds the
// community-content chart (its folders and dump file) once at the start;
// the community side supplies that through the hook's subclass, the plain
// item adds nothing.
class OrviItemGeoStandard : public OrviItemGeo {
public:
    // Detail keys the lists read (present or absent).
    static constexpr const char* kTelephoneNumberKey = "TelephoneNumber";
    static constexpr const char* kVHFKey = "VHF";
    static constexpr const char* kRetailProductsKey = "RetailProducts";
    using Details = std::map<std::string, std::string>;

    OrviItemGeoStandard() = default;
    explicit OrviItemGeoStandard(const Orvane::OrvFeatureInfo& info) : OrviItemGeo(info) {}
    std::shared_ptr<OrviItem> copy() const override {
        return std::make_shared<OrviItemGeoStandard>(*this);
    }
    virtual void addUgcChart();

    // The item's details: the community's record of them when
    // `communityAddedOrEdited`, else the chart's. The object-details
    // service fills both; until it has, an item has none.
    const Details& details(bool communityAddedOrEdited) const {
        return communityAddedOrEdited ? mCommunityDetails : mChartDetails;
    }
    void setDetails(Details details, bool community) {
        (community ? mCommunityDetails : mChartDetails) = std::move(details);
    }
    // Depth areas, depth contours and spot soundings by feature identifier.
    static bool isDepthArea(std::int32_t featureId) { return featureId == 41; }
    static bool isDepthContour(std::int32_t featureId) { return featureId == 42; }
    static bool isSpotSounding(std::int32_t featureId) { return featureId == 136; }
    // The community's own points of interest.
    static bool isHarborlore(std::int32_t featureId) { return featureId == 356; }
    // The community-content mode of the chart features (off until switched
    // on). Any thread.
    static void ugcModeOnOff(bool on);
    static bool ugcMode();

    // Moves the community object to (x, y), Mercator metres, in the name of
    // the user with that nickname. Refused (false, nothing changed) when the
    // item has no details or the community store refuses; on success the
    // item stands at the new place and "ugcEditingDidEnd" is posted with it.
    virtual bool moveObjectWithPositionXmm(std::int32_t x, std::int32_t y,
                                           const std::string& nickname);
    // The community store that keeps the moves; the community subsystem
    // registers it (none: the move is kept on the item alone).
    using UgcMoveStore =
        std::function<bool(OrviItemGeoStandard& item, OrviMercatorPoint to, const std::string&)>;
    static void setUgcMoveStore(UgcMoveStore store);

private:
    Details mChartDetails;
    Details mCommunityDetails;
};

// A speed-limit zone near the boat: its limit in knots and the zone's name.
struct OrviSpeedLimit {
    double knots = 0;
    std::string name;
    bool operator==(const OrviSpeedLimit&) const = default;
};

class OrviSpeedLimitObserverDelegate {
public:
    virtual ~OrviSpeedLimitObserverDelegate() = default;
    // The limit near the boat, none when the boat left every zone.
    virtual void speedLimitDidChange(const std::optional<OrviSpeedLimit>& limit) = 0;
};

// Watches the speed-limit zones around the boat while its notifier runs.
// The app makes it through its creation hook (the features subsystem
// registers one); without a hook the plain observer knows no zone and never
// tells its delegate. Main thread.
class OrviSpeedLimitObserver {
public:
    virtual ~OrviSpeedLimitObserver() = default;
    // Made by the registered hook, else the plain observer.
    static std::shared_ptr<OrviSpeedLimitObserver> make();
    virtual void setDelegate(std::weak_ptr<OrviSpeedLimitObserverDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    std::shared_ptr<OrviSpeedLimitObserverDelegate> delegate() const { return delegate_.lock(); }
    virtual void startNotifier() { running_ = true; }
    virtual void stopNotifier() { running_ = false; }
    bool isRunning() const { return running_; }

private:
    std::weak_ptr<OrviSpeedLimitObserverDelegate> delegate_;
    bool running_ = false;
};
