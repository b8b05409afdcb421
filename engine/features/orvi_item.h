#pragma once
// The map item of the programming interface: what lies at a point of the
// chart or stands for one of the user's objects, as screens show it. Items
// are plain values; a screen that keeps one keeps a copy (`copy`), so the
// kinds that carry more than these fields override it.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/api/map/orvi_mercator.h"
#include "host/foundation/host_user_info.h"
#include "host/graphics/host_image.h"

// Kinds of item (`itemType`); no item class uses 9 or 12.
enum OrviItemType : std::int32_t {
    kOrviItemPoint = 0,
    kOrviItemPhoto = 1,
    kOrviItemVideo = 2,
    kOrviItemMarker = 3,
    kOrviItemRoute = 4,
    kOrviItemTrack = 5,
    kOrviItemChartFeature = 6,
    kOrviItemTideCurrent = 7,
    kOrviItemPanoramicPhoto = 8,
    kOrviItemArticle = 10,
    kOrviItemBuoy = 11,
    kOrviItemAIS = 13,
    kOrviItemLiveTrack = 14,
};

// The "details" entry of a tide or current station: its station record.
inline constexpr const char* kOrviTCStationDetailsKey = "TCStationDetails";

class OrviItem {
public:
    OrviItem() = default;
    virtual ~OrviItem() = default;

    virtual std::shared_ptr<OrviItem> copy() const { return std::make_shared<OrviItem>(*this); }
    // The item's icon: the base answers `iconImage`.
    virtual host::ImageRef loadIconImageFromResources() const { return iconImage; }
    // Whether a live-tracking boater's item already holds the boater's
    // picture; the social subsystem's item answers it, a plain item has none.
    virtual bool hasProfileImage() const { return false; }

    std::int32_t itemType = kOrviItemPoint;
    std::string itemName;
    std::string shortDescription;
    OrviMercatorPoint geoPoint;
    host::ImageRef iconImage;
    bool moreDetail = false;
    std::string uuid;
    // Kind-specific records by key (a station's "TCStationDetails").
    std::map<std::string, host::ObjectHandle> details;
    bool hasDetails = false;
    // Chart features: the feature identifier, none for an item without one.
    std::optional<std::int32_t> featureId;
    // Markers: the marker and icon kinds (icon kind 7 is another user's
    // shared location).
    std::int32_t markerType = 0;
    std::int32_t iconType = 0;
    // Live-tracked boats: the user's picture, none until fetched.
    host::ImageRef profileImage;
    // The user's items linked to this one: uuid -> item type (a track's
    // photos, a photo's track).
    std::map<std::string, std::int32_t> itemList;
};

// The base of the user's own items: routes, tracks and markers.
class OrviItemApp : public OrviItem {
public:
    OrviItemApp() = default;
    explicit OrviItemApp(std::string name) { itemName = std::move(name); }
};
