#pragma once
// The chart-features services that the engine start makes and the facade
// reaches, with only the operations the facade calls. The features subsystem
// builds them and registers their creation hooks with the facade.

#include <cstdint>
#include <map>
#include <string>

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
};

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
    // Whether the community added the item, or edited it.
    bool hasBeenAdded() const { return mAdded; }
    bool hasBeenEdited() const { return mEdited; }
    void setCommunityState(bool added, bool edited) {
        mAdded = added;
        mEdited = edited;
    }
    // Depth areas, depth contours and spot soundings by feature identifier.
    static bool isDepthArea(std::int32_t featureId) { return featureId == 41; }
    static bool isDepthContour(std::int32_t featureId) { return featureId == 42; }
    static bool isSpotSounding(std::int32_t featureId) { return featureId == 136; }

private:
    Details mChartDetails;
    Details mCommunityDetails;
    bool mAdded = false;
    bool mEdited = false;
};
