#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/api/map/orvi_mercator.h"
#include "host/graphics/host_image.h"

// The rest of the app's common utilities: the support e-mail's body, square
// and turned pictures, the free-space text, a dialable telephone number, the
// row height of an item in the search, favourites and route lists, zooming
// the map onto one position, category names, the precise-location alert and
// a few small tests.
namespace host {
class AppHome;
class View;
}  // namespace host
class OrviItem;
class OrviItemAppRoute;

namespace brisel {

// What the shell knows for the support e-mail: the installation's
// identifier and the chart screen's view. The shell registers them at
// launch; without them the identifier is empty and the map's scale unknown.
struct SupportMailSources {
    std::function<std::string()> installationUUID;
    std::function<std::shared_ptr<host::View>()> chartView;
};
void SetSupportMailSources(SupportMailSources sources);

// The values the support e-mail reports, as texts.
struct SupportMailInfo {
    std::string displayName;     // "CFBundleDisplayName"
    std::string productVersion;  // "OrviProductVersion"
    std::string productRelease;  // "OrviProductRelease"
    std::string systemVersion;
    std::string deviceModel;
    std::string latitude;  // of the map's centre, in the user's format; "-" without a map
    std::string longitude;
    std::string engineVersion;
    std::string serverUrl;  // "OrviServerUrl"
    std::string zoom;       // the map scale text; "-" without a map
    std::string uuid;
    std::optional<std::string> email;  // only for a signed-in user with an address
};

inline constexpr const char* kSupportMailSeparator =
    "______________________________________________";  // 46 underscores
inline constexpr const char* kGdprFooterKey = "GDPR_FOOTER_EMAIL_KEY";

// The values of the running app: bundle, device, engine map, shell sources
// and account.
SupportMailInfo GatherSupportMailInfo();
// The body's lines joined by single line breaks, none after the last.
std::string FormatBodyMail(const SupportMailInfo& info);
std::string GetBodyMail();
// The scale text of a distance in nautical miles across 62 points of the
// chart: in the user's distance unit, "%.1f %@".
std::string ZoomTextForDistanceNM(float nauticalMiles);

// "<home>/Library/forceBasemapDownload.txt": while it exists the base maps
// are downloaded again (the debug page deletes it).
std::string GetForceBasemapsDownloadFilePath(const host::AppHome& home);
// "<home>/Documents/boatImage.png": the user's boat picture.
std::string PathForBoatImage(const host::AppHome& home);

// Whether following a friend's live position is paused; not paused until
// someone pauses it. Any thread.
bool IsLiveTrackSharingAutozoomPaused();
void PauseLiveTrackSharingAutozoom(bool paused);

// The free space of the Documents folder's file system in the platform's
// file style ("12.3 GB"); "..." when the file system cannot be asked.
std::string GetFreeDiskspace(const host::AppHome& home);
std::string FreeDiskspaceText(float freeBytes);

// The part before the first "/" or "\", keeping only "+" and digits.
std::string CleanTelephoneNumber(const std::string& number);

// A square of `side` points (screen scale, opaque) filled by the picture
// scaled until its shorter side fits, centred: the longer side is cut
// equally at both ends. Null without a picture or side.
host::ImageRef SquareImageFromImage(const host::ImageRef& image, double side);
// The picture stretched into a square of `width` at scale 1.
host::ImageRef ResizeSquareImageFromImage(const host::ImageRef& image, double width);
// The picture turned by `degrees` about its centre on a canvas as large as
// the turned bounding box.
host::ImageRef RotateImage(const host::ImageRef& image, double degrees);

// The row height of an item in a list `cellWidth` wide: one or two lines of
// its name over a base height chosen by its kind and details.
double GetCellHeightForItem(const OrviItem& item, double cellWidth);

// Centres and zooms the engine's map on the position through its auto-zoom
// of the position as a two-point list, which for one place stops at the
// engine zoom `zoomLimit`; nothing while the engine has no map.
void ZoomObjectAtPosition(::OrviMercatorPoint position, int zoomLimit, bool animated);

// The localised name of a category key; the empty text for another key.
std::string GetLocalizedCategoryNameWithKey(const std::string& key);

// Asks the user to turn on precise location, with a way to the settings.
void ShowAccuracyAuthorizationAlert();

// Whether the automatic routing placed at least one of the route's points.
bool IsAnAutomaticRoute(const OrviItemAppRoute& route);
bool IsSimulator();

using Date = std::chrono::system_clock::time_point;
// Both ends included; no when any of the three is missing.
bool DateIsBetweenDateAndDate(const std::optional<Date>& date, const std::optional<Date>& start,
                              const std::optional<Date>& end);
constexpr long GetSecondPerDay() { return 86400; }

}  // namespace brisel
