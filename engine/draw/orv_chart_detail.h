#pragma once
// One chart detail: a user switch for a group of chart layers, as the lists
// of the chart-detail manager carry it.

#include <cstdint>
#include <vector>

namespace Orvane {

struct OrvChartDetail {
    // Option identifiers 0..55; a layer-group toggle t drives option t - 1
    // for t = 2..50 (toggles 0 and 1: option 0, 51: option 15, 52..57:
    // options 50..55).
    enum AdvChartDtlOpts : int32_t {
        kSpotSoundings = 0,
        kIsolatedDangers = 1,
        kNavigableCanals = 2,
        kBoundaries = 3,
        kDryingLine = 4,
        kCoastLine = 5,
        kBridges = 6,
        kNavaids = 7,
        kLightSectors = 8,
        kRoutingSystems = 9,
        kRecommendedRoutes = 10,
        kConspicuousFeatures = 11,
        kChartBoundaries = 12,
        kAnchorageAreas = 13,
        kAnchorageProhibitedAreas = 14,
        kRestrictedArea = 15,
        kMilitaryPractice = 16,
        kInternationalBoundaries = 17,
        kNatureOfSeabed = 18,
        kElevationPeaks = 19,
        kLifts = 20,
        kSkiTrails = 21,
        kHikingTrails = 22,
        kBikingTrails = 23,
        kOtherTrails = 24,
        kRoads = 25,
        kAnnotations = 26,
        kDistanceMark = 27,
        kElevationContours = 28,
        kLandObjects = 29,
        kPortsObjects = 30,
        kRockObjects = 31,
        kCityNames = 32,
        kShoreLineObjects = 33,
        kLandVegetation = 34,
        kRouteMarker = 35,
        kValleyBottom = 36,
        kOtherCables = 37,
        kDepthAreas = 38,
        kDepthContours = 39,
        kOtherNavigables = 40,
        kRestaurantsAndBars = 41,
        kMarineServices = 42,
        kSubmarineCables = 43,
        kVariousArea = 44,
        kRailways = 45,
        kAdditionalWrecks = 46,
        kPanoramicPhotos = 47,
        kOtherPsg = 48,
        kNavigationLines = 49,
        kOffshoreAreas = 50,
        kWreckObjects = 51,
        kObstructionObjects = 52,
        kFishAreas = 53,
        kAdministrativeAreas = 54,
        kOtherElements = 55,
    };
    static constexpr int kOptionCount = 56;

    int32_t value = 0;  // 0 off, 1 on, 2 on in the extended form
    // 0: may only switch off what the standard toggles show; 1: free on/off;
    // 2: free, where the standard toggle is in the extended form.
    int32_t mode = 0;
    int32_t id = 0;
    std::vector<int32_t> toggles;  // the layer groups the option drives
    int32_t label = 0;             // row of the option's text in the interface texts
};

}  // namespace Orvane
