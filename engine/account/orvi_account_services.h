#pragma once
// The account and social services that the engine start makes and the
// facade reaches, with only the operations the facade calls. The account
// subsystem builds them and registers their creation hooks with the facade.

#include <memory>
#include <string>

#include "engine/devices/orvi_devices_services.h"

class OrviBannerUserProfileManager {
public:
    virtual ~OrviBannerUserProfileManager() = default;
};
class OrviAuthenticationManager {
public:
    virtual ~OrviAuthenticationManager() = default;
};

class OrviBoatInfo {
public:
    virtual ~OrviBoatInfo() = default;
    virtual std::string getMMSI() const = 0;
};

// A sub-controller of the connections controller, handed out as it is.
class OrviSocialController {
public:
    virtual ~OrviSocialController() = default;
};

class OrviUserProfileManager : public OrviSocialController {
public:
    virtual std::shared_ptr<OrviBoatInfo> getBoatInfo() const = 0;
    // Forgets the signed-in user's data.
    virtual void clearUserData() = 0;
};

// Root of the social controllers; made with whether the user measures in
// metric units.
class OrviConnectionsController {
public:
    virtual ~OrviConnectionsController() = default;
    virtual std::shared_ptr<OrviUserProfileManager> getUserProfileManagerInstance() = 0;
    virtual std::shared_ptr<OrviSocialController> getLiveTrackOverlayController() = 0;
    virtual std::shared_ptr<OrviSocialController> getConnectionsImageController() = 0;
    virtual std::shared_ptr<OrviSocialController> getMarineConnectionControllerInstance() = 0;
    virtual std::shared_ptr<OrviSocialController> getShareDataInstance() = 0;
    virtual std::shared_ptr<OrviSocialController> getPublicUserProfileController() = 0;
    virtual std::shared_ptr<OrviSocialController> getConnectionListController() = 0;
    virtual std::shared_ptr<OrviSocialController> getLiveTrackController() = 0;
    virtual std::shared_ptr<OrviSocialController> getPushNotificationController() = 0;
    virtual std::shared_ptr<OrviSocialController> getConnectionsActionsController() = 0;
};

// ---------------------------------------------------------------------------
// Live tracking on the map.

// Posted on the main queue with the items of the last live-track update:
// the user info's "items" holds the std::vector of
// std::shared_ptr<OrviItemAppOverlayLiveTrack>, in the update's order.
inline constexpr const char* kLiveTrackDidReceiveDataUpdate = "liveTrackDidReceiveDataUpdate";

// The map overlay item of one live-tracked boat, made from a copy of the
// vessel record (the caller's record may go at once).
class OrviItemAppOverlayLiveTrack {
public:
    explicit OrviItemAppOverlayLiveTrack(const IAisLayer::AisItem& item) : item_(item) {}
    const IAisLayer::AisItem& aisItem() const { return item_; }

private:
    IAisLayer::AisItem item_;
};
