#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/api/map/orvi_mercator.h"
#include "host/view/host_geometry.h"

// What the chart screen's downloads, tides and media parts ask of services
// and of the chart screen's other parts that are reached through one call
// each. Every entry has a least answer that uses what the engine and the app
// already offer; tests replace entries (SetChartNeighbourCallsForTests) and
// the other parts' owners point theirs at the real operations.
class OrviItem;
class OrviMarkerManager;
class OrviMediaManager;
namespace host {
class ViewController;
}

namespace brisel {

class ChartViewController;

struct ChartNeighbourCalls {
    // The engine's reachability status (0: no connection).
    std::function<std::int32_t()> reachabilityStatus;

    // The engine's tiles, uninstaller and region filter.
    // Uninstalls the area's chart tiles; the completion gets the result code
    // (0 done, 1 incomplete, 2 not eligible, 3 intermediate, 4 a file
    // blocked, 5 other error), on the main queue.
    std::function<void(::OrviMercatorPoint ll, ::OrviMercatorPoint ur, float heading,
                       std::function<void(std::int32_t)> completion)>
        uninstallByArea;
    std::function<std::uint32_t(std::int32_t layer)> tpgsInstalledInAllWorldForLayer;
    std::function<std::uint32_t(std::int32_t layer, ::OrviMercatorPoint ll, ::OrviMercatorPoint ur)>
        eligibleOverlay;
    std::function<void()> resumeTiles;
    std::function<bool(::OrviMercatorPoint point, std::int32_t set)> regionContains;
    // The centre of the chart region nearest to the point.
    std::function<::OrviMercatorPoint(::OrviMercatorPoint point)> centerForRegionNear;

    // The chart screen's layout: moving the map's bottom by an offset
    // (negative shrinks).
    std::function<void(ChartViewController&, double offset, int direction)> moveMapWithOffset;

    // Banners and dialogs.
    std::function<void(std::function<void()> completion)> dismissBannerAndStopTimer;
    std::function<void()> startBannerTimer;
    std::function<bool()> shouldShowBanners;
    std::function<bool()> isMapUpdateBannerVisible;
    std::function<void()> hideAndResetInvitationBanner;
    // A banner inviting to update charts, with its values.
    std::function<void(const std::map<std::string, double>& values)> showBannerInvitation;
    // The updates dialog of the chart screen (type, "updatesAvailable",
    // "totalSize" megabytes, "errorHappened").
    struct UpdatesDialogInfo {
        std::string dialogType;
        bool updatesAvailable = false;
        double totalSize = 0;
        bool errorHappened = false;
    };
    std::function<void(const UpdatesDialogInfo&)> showUpdatesAvailableDialog;
    // Makes and presents the check-for-updates dialog that waits for the
    // result; none when no dialog could be made.
    std::function<std::shared_ptr<host::ViewController>()> presentCheckForUpdatesDialog;
    // The relief or shading invitation: title, description key, image.
    std::function<void(const std::string& title, const std::string& description,
                       const std::string& image)>
        showShadingInvitation;
    // Whether the relief and shading invitations may be shown, and telling
    // that one was: kind 0 the depth-layer shading, 1 the relief shading.
    std::function<bool(int kind)> shouldShowShadingInvitation;
    std::function<void(int kind)> shadingInvitationShown;

    // Tutorials.
    std::function<bool()> isTutorialEnabled;
    std::function<void(int type)> tutorialCompleted;

    // Sign-in, consents and upload.
    std::function<bool(const std::string& functionality)> userIsLoggedWithFunctionality;
    std::function<void(ChartViewController&, const std::string& functionality)>
        showLoginPageWithFunctionality;
    // Whether the consents hold an entry "udsConsent".
    std::function<bool()> hasUDSConsentAnswer;
    std::function<void(ChartViewController&)> showFirstUDSConsentsAlert;
    std::function<void(const std::shared_ptr<OrviItem>& item)> uploadItem;
    // The analytics facade.
    std::function<void(const std::string& name, const std::map<std::string, std::string>& params)>
        logEvent;
    // The name of a marker icon type.
    std::function<std::string(std::int32_t iconType)> markerIconName;
    std::function<void()> showAccuracyAuthorizationAlert;
    // The GPS manager's alert that no position fix is available.
    std::function<void()> showNoLocationFixAlert;
    // The user-data managers (the engine's by default).
    std::function<std::shared_ptr<OrviMarkerManager>()> markerManager;
    std::function<std::shared_ptr<OrviMediaManager>()> mediaManager;
    // The app's Documents folder, where media files lie.
    std::function<std::string()> documentsFolder;
};

// The calls in force: the least ones with the test's replacements.
const ChartNeighbourCalls& NeighbourCalls();
// Entries left empty keep their least answer; an empty set restores all.
void SetChartNeighbourCallsForTests(ChartNeighbourCalls calls);

}  // namespace brisel
