#pragma once
// The account and social services that the engine start makes and the
// facade reaches, with only the operations the facade calls. The account
// subsystem builds them and registers their creation hooks with the facade.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/devices/orvi_devices_services.h"
#include "host/store/host_setting_value.h"

class OrviBannerUserProfileManager {
public:
    virtual ~OrviBannerUserProfileManager() = default;
};
class IAuthenticationCache;
class SSOController;
namespace orv_bus::Detail {
class OrvSubscriber;
}
namespace vmh {
class IJWTsUserInterface;
}

// The sign-on of the programming interface: made once by the facade, it
// sets the network settings' client identifier, and its configure makes the
// record store and the one sign-on controller (login mode 0, the shared bus
// and network manager) and configures it. Every other call forwards to the
// controller and gives nothing before configure.
//
// The trusted-time event is sent once; a controller made after it would
// never count a token as valid. The manager therefore follows the event
// from its own making on and tells a controller it makes later that trusted
// time is known.
class OrviAuthenticationManager {
public:
    OrviAuthenticationManager();
    // The controller goes before the store it uses.
    virtual ~OrviAuthenticationManager();
    // The signed-in user's access identifier from the network settings;
    // none while there is none.
    virtual std::optional<std::string> accessToken() const;

    // The store keeps its records in the host's credential store in
    // cachePath. The first call makes the store and the controller; every
    // call configures the controller and returns its result.
    bool configure(const std::string& appName, const std::string& appVersion,
                   const std::string& appLanguage, const std::string& deviceID,
                   const std::string& cachePath, const std::string& serverURL,
                   const std::string& deviceModel);
    bool setServiceTicket(const std::string& serviceURL, const std::string& serviceTicket);
    // Clients 0 to 2 only: none above. An empty text while there is no token.
    std::optional<std::string> getJWT(int client);
    bool isValidJWT(int client);
    int userLoginStatus();
    void signal401();
    void logout();
    // For engine components: the token source; none before configure.
    std::shared_ptr<SSOController> controller() const;
    // For engine components made before configure (the tiles manager at the
    // engine start): a token source that is always there and answers as the
    // controller once configure has made it; before that it gives no token
    // and a 401 reported to it goes nowhere. Its sessions report 401 to it.
    std::shared_ptr<vmh::IJWTsUserInterface> tokenSource() const;

private:
    class ControllerTokenSource;
    mutable std::mutex mutex_;  // guards the two members below
    std::unique_ptr<IAuthenticationCache> cache_;
    std::shared_ptr<SSOController> ssoController_;
    // Made with the manager; its own lock is taken after mutex_, never the
    // other way round.
    const std::shared_ptr<ControllerTokenSource> tokenSource_;
    std::atomic<bool> trustedTimeKnown_{false};
    std::unique_ptr<orv_bus::Detail::OrvSubscriber> utcSubscriber_;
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

// Told on the main queue once the marine connections asked for by a pending
// connection link are fetched, or that fetching them failed.
class OrviMarineConnectionsDeepLinkDelegate {
public:
    virtual ~OrviMarineConnectionsDeepLinkDelegate() = default;
    virtual void fetchConnectionSuccess() = 0;
    virtual void fetchConnectionError() = 0;
};

// The marine connections: who the user is connected with. The least
// controller knows no connection; the connections subsystem completes it.
class OrviMarineConnectionsController : public OrviSocialController {
public:
    virtual void setDeepLinkDelegate(
        std::weak_ptr<OrviMarineConnectionsDeepLinkDelegate> delegate) {
        deepLinkDelegate_ = std::move(delegate);
    }
    std::shared_ptr<OrviMarineConnectionsDeepLinkDelegate> deepLinkDelegate() const {
        return deepLinkDelegate_.lock();
    }
    virtual void retrieveConnections() {}
    // The boater with that connection id, none when no boater has it.
    virtual std::optional<std::string> getUserGuidFromConnectionId(
        const std::string& /*connectionId*/) const {
        return std::nullopt;
    }

private:
    std::weak_ptr<OrviMarineConnectionsDeepLinkDelegate> deepLinkDelegate_;
};

// Told when a boater's picture has been fetched: the boater's identifier
// and the picture's file.
class OrviMcUserImageDelegate {
public:
    virtual ~OrviMcUserImageDelegate() = default;
    virtual void updateImageWithGuuid(const std::string& guid, const std::string& path) = 0;
};

// Fetches the pictures of the user's marine connections. The plain
// controller fetches nothing; the account subsystem's answers its delegate.
class OrviMarineConnectionsImageController : public OrviSocialController {
public:
    virtual void setMcUserImageDelegate(std::weak_ptr<OrviMcUserImageDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    std::shared_ptr<OrviMcUserImageDelegate> mcUserImageDelegate() const {
        return delegate_.lock();
    }
    // userID: the boater's identifier.
    virtual void fetchImage(const std::string& /*userID*/) {}

private:
    std::weak_ptr<OrviMcUserImageDelegate> delegate_;
};

// One boat dimension of the profile: its value in feet and the unit it is
// shown in (1 metres, 2 feet).
struct OrviProfileBoatDimension {
    double feet = 0.0;
    std::int64_t displayUnit = 0;
    bool operator==(const OrviProfileBoatDimension&) const = default;
};

// The profile's boat settings; none where nothing was given.
struct OrviProfileBoatSettings {
    std::optional<std::string> boatName;
    std::optional<std::int64_t> boatType;
    // In the unit of the length unit it was given with: 1 km/h, 2 knots, 3 mph.
    std::optional<double> cruisingSpeed;
    std::int64_t cruisingSpeedLengthUnit = 0;
    std::optional<double> fuelConsumption;
    std::optional<std::int64_t> fuelUnit;  // 1 litres, 2 gallons
    std::optional<OrviProfileBoatDimension> draft, beam, height, length, sensorDepth;
    bool operator==(const OrviProfileBoatSettings&) const = default;
};

// One boating activity of the user's profile: its key, the title shown, the
// icon file (may be empty) and whether the user picked it. Shared with the
// app, which sets isSelected.
struct OrviUserActivities {
    std::string name;
    std::string localizedLabel;
    std::string imagePath;
    bool isSelected = false;
};
using OrviUserActivityList = std::vector<std::shared_ptr<OrviUserActivities>>;

// Told on the main queue when the activities have arrived, in the profile's
// order, with the title and icon of the bubble that stands for the hidden
// ones.
class OrviUserActivitiesDelegate {
public:
    virtual ~OrviUserActivitiesDelegate() = default;
    virtual void activitiesDidChange(const OrviUserActivityList& activities,
                                     const std::string& otherTitle,
                                     const std::string& otherPath) = 0;
};

class OrviUserProfileManager : public OrviSocialController {
public:
    // The activities: until the profile service delivers its catalogue they
    // are the ones last stored (storeUserActivities, updateUserActivities).
    virtual void setActivityDelegate(std::weak_ptr<OrviUserActivitiesDelegate> delegate);
    // Answers the delegate on the main queue with fresh copies of the
    // stored activities.
    virtual void fetchUserActivities();
    // Each activity's name and isSelected, in list order: the stored
    // activities take that order and selection (names not stored are
    // ignored; stored ones not named keep their place after the named ones).
    virtual void updateUserActivities(const OrviUserActivityList& activities);
    // What the profile service delivered: the catalogue and the more bubble.
    void storeUserActivities(std::vector<OrviUserActivities> activities, std::string otherTitle,
                             std::string otherPath);
    std::vector<OrviUserActivities> storedUserActivities() const;

    // The path of a picture the older profile storage kept for the account
    // (empty when there is none); the account subsystem knows the storage.
    virtual std::string getOldPicturePath(const std::string& /*accountID*/) const { return {}; }
    // Asks the profile service for the visibility consent and the boat
    // settings; the plain profile asks nothing and calls the completion at
    // once.
    virtual void refreshVisibilityConsentWithCompletion(std::function<void()> completion) {
        if (completion) completion();
    }
    virtual void fetchBoatSettings() {}

    virtual std::shared_ptr<OrviBoatInfo> getBoatInfo() const = 0;
    // Forgets the signed-in user's data.
    virtual void clearUserData() = 0;

    // The boat settings an old release kept in the user defaults, written
    // into the profile's: "boatName", "boatType", "SpeedValueDouble" (in
    // the unit of lengthUnit), "FuelConsumptionDouble", "FuelUnit", and each
    // dimension as its engine parameters ("boatDraftInFeet" with
    // "boatDraftDisplayUnit", "boatWidthInFeet" with "boatBeamDisplayUnit",
    // "boatHeightInFeet" with "boatHeightDisplayUnit", "boatLenghtInFeet"
    // with "boatLenghtDisplayUnit", "sonarOffsetInFeet" with
    // "boatSensorDepthDisplayUnit"). Entries of the wrong kind and
    // dimensions without both values are left out; an empty dictionary
    // changes nothing.
    void setOldNSUserDefaultsValues(const host::SettingValue::Dictionary& values,
                                    std::int64_t lengthUnit);
    OrviProfileBoatSettings boatSettings() const;

private:
    mutable std::mutex boatMutex_;
    OrviProfileBoatSettings boat_;
    // Guards the activities and their delegate; nothing is called under it.
    mutable std::mutex activitiesMutex_;
    std::weak_ptr<OrviUserActivitiesDelegate> activityDelegate_;
    std::vector<OrviUserActivities> activities_;
    std::string otherTitle_;
    std::string otherPath_;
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
