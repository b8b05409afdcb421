#pragma once
// The programming interface's chart regions: which regions lie at a point or
// in a rectangle, which belong to a subset, a region's centre, whether an
// engine feature is restricted by region, and which regions the map shows.
// It also downloads the regions description and reports the installed
// regions. Made once by the engine start from the "regionFilter..."
// parameters; the feature mask never changes afterwards.
//
// Threads: the questions run in the caller's thread (the region data set
// has its own lock); the visible regions arrive on the event bus's thread
// and are kept under mVisibleMutex; the delegate and the notification
// "GeoRegionDidUpdate" are told on the main queue.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/api/map/orvi_mercator.h"
#include "engine/tiles/orv_regions_filler.h"
#include "host/store/host_setting_value.h"

class OrviTransferItemInfo;
class VisibleRegionsController;
struct VisibleRegions;
namespace orv_bus::Detail {
class OrvSubscriber;
}

// Owner of the one regions filler the region filter works through.
class OrviRegionsFiller {
public:
    OrviRegionsFiller() : mFiller(std::make_unique<Orvane::OrvRegionsFiller>()) {}
    virtual ~OrviRegionsFiller() = default;
    // Not owned by the caller.
    Orvane::OrvRegionsFiller* getPointer() const { return mFiller.get(); }

private:
    std::unique_ptr<Orvane::OrvRegionsFiller> mFiller;
};

// The app's delegate.
class OrviRegionFilterDelegate {
public:
    virtual ~OrviRegionFilterDelegate() = default;
    virtual void orviRegionFilterDidLoadRegions(const std::vector<std::string>& /*codes*/) {}
};

class OrvRegionsModule;

class OrviRegionFilter {
public:
    // Feature bits.
    static constexpr std::int32_t kSearch = 1;
    static constexpr std::int32_t kDownloadUpdate = 2;
    static constexpr std::int32_t kQuickInfoAndDraw = 4;
    static constexpr std::int32_t kAutorouting = 8;

    using RegionCodes = std::vector<std::string>;
    // Group name ("kRegionAll", "kRegionBasic", ..., or a custom check's
    // name) to its visible region codes; only groups with codes.
    using VisibleRegionsMap = std::map<std::string, RegionCodes>;

    OrviRegionFilter(std::int32_t mask, std::shared_ptr<OrviRegionsFiller> filler);
    ~OrviRegionFilter();
    OrviRegionFilter(const OrviRegionFilter&) = delete;
    OrviRegionFilter& operator=(const OrviRegionFilter&) = delete;

    // Keys "appName", "appVersion", "language", "applicationToken",
    // "serverUrl", optionally "embeddedRegionsPath" with "embeddedRegionsDate"
    // and "embeddedPlotterRegionsPath" with "embeddedPlotterRegionsDate".
    bool configureWithRequestParameters(const host::SettingValue::Dictionary& parameters);
    bool setApplicationToken(const std::string& token);
    bool downloadRegions();
    void setDelegate(std::weak_ptr<OrviRegionFilterDelegate> delegate) {
        mDelegate = std::move(delegate);
    }

    // Subset index: 0 ALL, 1 EMPTY, 2 STANDARD, 3 BASIC, 4 PREMIUM, 5 HIDDEN,
    // any other EMPTY.
    static std::int32_t convertSubset(std::int32_t subsetIndex);
    bool isSetContainsRegion(std::int32_t subsetIndex, const std::string& code) const;
    // The region's centre, truncated towards zero; (0, 0) when unknown.
    OrviMercatorPoint getCenterForRegion(const std::string& code) const;
    // None when no region answers.
    std::optional<RegionCodes> getRegionListForPoint(const OrviMercatorPoint& point,
                                                     std::int32_t subsetIndex) const;
    std::optional<RegionCodes> getRegionListForRect(const OrviMercatorRect& rect,
                                                    std::int32_t subsetIndex) const;
    std::optional<RegionCodes> getRegionListInSet(std::int32_t subsetIndex) const;
    std::optional<RegionCodes> getRegionsListSortedByDistanceForPoint(
        const OrviMercatorPoint& point, std::int32_t subsetIndex) const;
    // Check result 2 (intersecting) or 4 (inside).
    bool geoRectIntersectSet(const OrviMercatorRect& rect, std::int32_t subsetIndex) const;
    // Check result 4 only.
    bool geoPointContainedInSet(const OrviMercatorPoint& point, std::int32_t subsetIndex) const;
    // True when every given bit is in the feature mask (so 0 gives true).
    bool isFeatureFiltered(std::int32_t mask) const { return (mFeaturesMask & mask) == mask; }
    std::int32_t featureMask() const { return mFeaturesMask; }

    // A copy of the visible regions; none before the first event.
    std::optional<VisibleRegionsMap> getVisibleRegions() const;
    bool addRegionToCustomIntersectionCheck(const std::string& name);
    bool removeRegionFromCustomIntersectionCheck(const std::string& name);
    // The plotter group's regions files that differ from the card folder's
    // (only `regionCode`'s when not empty); none when the downloader cannot
    // compare.
    std::optional<std::vector<std::shared_ptr<OrviTransferItemInfo>>> getToUpdateRegionsList(
        const std::string& folder, const std::string& regionCode);
    // Tells the delegate of the installed regions; answers false.
    bool loadInstalledRegions();

    // The downloader's side.
    bool regionsModuleIsEmbedded(const std::string& fileName, std::string& path,
                                 host::SettingDate& modified) const;
    void regionsModuleDidLoadRegions(const RegionCodes& codes);
    // The visible regions event (bus thread).
    void regionDidChange(const VisibleRegionsMap& regions);
    static VisibleRegionsMap VisibleRegionsDictionary(const VisibleRegions& event);

private:
    struct EmbeddedFile {
        std::string path;
        host::SettingDate lastUpdate;
    };

    std::unique_ptr<OrvRegionsModule> mRegionsDownloader;
    std::int32_t mFeaturesMask;
    std::optional<EmbeddedFile> mEmbeddedFile;
    std::optional<EmbeddedFile> mEmbeddedPlotterFile;
    std::weak_ptr<OrviRegionFilterDelegate> mDelegate;
    std::shared_ptr<OrviRegionsFiller> mFillerOwner;
    Orvane::OrvRegionsFiller* mRegionsFiller = nullptr;
    Orvane::OrvRegionsFiller::Context* mRegionsContext = nullptr;
    mutable std::mutex mVisibleMutex;
    std::optional<VisibleRegionsMap> mVisibleRegions;
    std::unique_ptr<VisibleRegionsController> mVisibleRegionsController;
    std::unique_ptr<orv_bus::Detail::OrvSubscriber> mSubscriber;
};
