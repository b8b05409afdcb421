#pragma once
// The community points-of-interest manager as the chart layers ask it: the
// markers inside a box or one marker by its unique id. The service client
// and the local database that answer it come with the community subsystem;
// until one is installed (HarborloreCommunity::GetManager) there is none and
// the layers show no marker.

#include <cstdint>
#include <vector>

#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class IHLCMarker {
public:
    virtual ~IHLCMarker() = default;
    // False without position data.
    virtual bool GetPositionInDegrees(double& longitude, double& latitude) const = 0;
    virtual uint32_t GetUniqueID() const = 0;
    // -1 without data.
    virtual int GetType() const = 0;
    // The map icon (1-13) through the icon table; 255 for others or no data.
    virtual int GetIconIndex() const = 0;
};

class IHLCManager {
public:
    // Search kind of the map markers: with an empty name, the markers inside
    // the box.
    static constexpr int kSearchMapMarkers = 7;

    struct HlSearchFilter {
        int kind = 0;
        UNI::String name;
        // Longitude and latitude of the first corner, then of the second.
        float box[4] = {};
        int maximum = 0;
        int reserved = 0;
    };

    virtual ~IHLCManager() = default;
    // A new marker owned by the caller, or null.
    virtual IHLCMarker* GetMarker(uint32_t uniqueId) = 0;
    // Appends new markers owned by the caller (at most filter.maximum);
    // false when the search failed.
    virtual bool GetMarkers(const HlSearchFilter& filter, std::vector<IHLCMarker*>& out) = 0;
};

// The 13 map icons of the points of interest as indices of the community
// icon set; 255 for any other value.
int HlcMapIconIndex(int mapIcon);

}  // namespace Orvane
