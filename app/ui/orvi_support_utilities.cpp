/*
 * Builds the plain-text body of the support e-mail and supplies small helpers for pictures, list
 * rows, the map, texts and dates. GetBodyMail first gathers a SupportMailInfo from the bundle,
 * device, engine map, registered sources and account, then formats it, so the formatting can be
 * used with any values. The registered sources and the auto-zoom pause are the state kept between
 * calls. Helpers that depend on a map, picture, date or number check for its absence first and
 * answer with a neutral result: null, an empty text, "..." or false.
 */
#include "app/ui/orvi_support_utilities.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>

#include "app/settings/authentication_manager.h"
#include "app/ui/orvi_alert_controller.h"
#include "app/ui/orvi_system_utilities.h"
#include "app/ui/orvi_ui_color.h"
#include "app/ui/orvi_units_converter.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/orvi_map_view.h"
#include "engine/api/map/quenmar.h"
#include "engine/features/orvi_features_services.h"
#include "engine/features/orvi_item_geo.h"
#include "engine/userdata/orvi_item_app_route.h"
#include "host/bundle/host_app_home.h"
#include "host/bundle/host_bundle.h"
#include "host/device/host_application.h"
#include "host/device/host_byte_count.h"
#include "host/device/host_device.h"
#include "host/graphics/host_graphics_context.h"
#include "host/text/host_text_layout.h"
#include "host/window/host_screen.h"

namespace brisel {
namespace {

// Metres in one nautical mile as used for the scale text, about 1852.27; the unit converter is
// handed metres.
constexpr double kMetresPerNauticalMile = 1.8522700032 * 1000;
// Half of the 62 points the scale text spans: one end lies this far left of the centre, the other
// this far right.
constexpr double kScaleHalfWidthPt = 31;

// Holds the one registered set of sources. As a function static it is built on first use, and
// returning a reference lets SetSupportMailSources replace it in place.
SupportMailSources& MailSources() {
    static SupportMailSources sources;
    return sources;
}

std::string SupportText(const std::string& key) {
    return host::Bundle::Main().LocalizedString(key);
}

// A key the bundle lacks gives an empty text, so the mail keeps its line with nothing after the
// label instead of failing.
std::string InfoText(const char* key) {
    return host::Bundle::Main().InfoValue(key).value_or(std::string());
}

// Null both when there is no manager and when its view is of another type. A non-null result
// therefore also proves the manager is non-null, which GatherSupportMailInfo relies on when it
// uses the manager without testing it again.
std::shared_ptr<OrviMapView> EngineMapView(const std::shared_ptr<OrviMapManager>& manager) {
    return manager != nullptr ? std::dynamic_pointer_cast<OrviMapView>(manager->mapView())
                              : nullptr;
}

// The height of a name in the lists' bold 15, within `width` and two
// lines' worth of height.
double NameHeight(const std::string& name, double width) {
    host::TextAttributes attributes;
    attributes.font = OrviUIFont::boldSystemFontOfSize(15);
    host::TextLayoutLimits limits;
    // A width of 0 would mean no limit at all.
    limits.width = std::max(width, 1.0);
    limits.height = 38;
    return host::MeasureText(host::AttributedString(name, attributes), limits).height;
}

}  // namespace

// --- the support e-mail

void SetSupportMailSources(SupportMailSources sources) { MailSources() = std::move(sources); }

// The product is computed in double and narrowed to float only for the converter: 0.5 nautical
// miles enter it as about 926.1 metres. The text is cut at 63 characters should the unit be very
// long.
std::string ZoomTextForDistanceNM(float nauticalMiles) {
    const float value = UnitsConverter::convertDistanceValueApproximated(
        static_cast<float>(nauticalMiles * kMetresPerNauticalMile));
    const std::string unit = UnitsConverter::getDistanceUnitString().value_or(std::string());
    char text[64];
    std::snprintf(text, sizeof text, "%.1f %s", static_cast<double>(value), unit.c_str());
    return text;
}

SupportMailInfo GatherSupportMailInfo() {
    SupportMailInfo info;
    info.displayName = InfoText("CFBundleDisplayName");
    info.productVersion = InfoText("OrviProductVersion");
    info.productRelease = InfoText("OrviProductRelease");
    info.systemVersion = host::Device::Current().Profile().systemVersion;
    info.deviceModel = DeviceModelName();
    info.engineVersion = Quenmar::getVersion();
    info.serverUrl = InfoText("OrviServerUrl");
    // Set before the map is looked up, so that without a map the mail shows "-" in all three
    // places.
    info.latitude = info.longitude = info.zoom = "-";
    const std::shared_ptr<OrviMapManager> manager = Quenmar::getMapManagerIstance();
    if (const std::shared_ptr<OrviMapView> map = EngineMapView(manager)) {
        const auto position = latLongStringsFromOrviMercatorPoint(map->geoCenter());
        info.latitude = position[0];
        info.longitude = position[1];
        // The shared pointer stays in scope while `around` refers to the view, keeping it alive
        // through the conversions. Without a chart view the map view itself is measured.
        std::shared_ptr<host::View> chart =
            MailSources().chartView ? MailSources().chartView() : std::shared_ptr<host::View>();
        const host::View& around = chart != nullptr ? *chart : *map;
        // Both ends are taken around the centre of the chart's own bounds, then converted into the
        // map view's coordinates, because distancefrom is asked of the map. With a centre at x =
        // 200 the ends are x = 169 and x = 231 before conversion.
        const host::Point centre = around.bounds().center();
        const host::Point left =
            around.convertPointTo({centre.x - kScaleHalfWidthPt, centre.y}, map.get());
        const host::Point right =
            around.convertPointTo({centre.x + kScaleHalfWidthPt, centre.y}, map.get());
        info.zoom = ZoomTextForDistanceNM(manager->distancefrom(left, right));
    }
    // An unregistered source is tested first, since calling an empty std::function throws.
    info.uuid = MailSources().installationUUID ? MailSources().installationUUID() : std::string();
    const AuthenticationManager& account = AuthenticationManager::defaultAuthenticationManager();
    if (account.userIsCorrectlyLogged()) {
        std::string email = account.getEmail();
        // An empty address leaves `email` unset, so FormatBodyMail drops the whole line instead of
        // writing a bare label.
        if (!email.empty()) info.email = std::move(email);
    }
    return info;
}

// Collects the lines first and joins them afterwards, so an optional line can be left out without
// leaving a blank one. The order is fixed: the values, the e-mail if present, then "+", a
// separator, the localised footer and a closing separator.
std::string FormatBodyMail(const SupportMailInfo& info) {
    std::vector<std::string> lines = {
        "Info:",
        info.displayName,
        info.productVersion + " " + info.productRelease + " ",
        "iOS " + info.systemVersion,
        info.deviceModel,
        "[Lat: " + info.latitude + ",Long: " + info.longitude + "]",
        "TalVek version: " + info.engineVersion,
        "Server: " + info.serverUrl,
        "Zoom: " + info.zoom,
        "UUID: " + info.uuid,
    };
    if (info.email) lines.push_back("email: " + *info.email);
    lines.push_back("+");
    // The first separator carries a leading space and the closing one does not, so the two lines
    // differ by that character.
    lines.push_back(std::string(" ") + kSupportMailSeparator);
    lines.push_back(SupportText(kGdprFooterKey));
    lines.push_back(kSupportMailSeparator);
    std::string body;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) body += '\n';
        body += lines[i];
    }
    return body;
}

std::string GetBodyMail() { return FormatBodyMail(GatherSupportMailInfo()); }

// --- paths and free space

std::string GetForceBasemapsDownloadFilePath(const host::AppHome& home) {
    return home.library() + "/forceBasemapDownload.txt";
}

std::string PathForBoatImage(const host::AppHome& home) {
    return home.documents() + "/boatImage.png";
}

namespace {
// One flag for the whole process, atomic so that it can be read and set from different threads
// without a lock.
std::atomic<bool>& LiveTrackAutozoomPaused() {
    static std::atomic<bool> paused{false};
    return paused;
}
}  // namespace

bool IsLiveTrackSharingAutozoomPaused() { return LiveTrackAutozoomPaused(); }
void PauseLiveTrackSharingAutozoom(bool paused) { LiveTrackAutozoomPaused() = paused; }

std::string FreeDiskspaceText(float freeBytes) {
    // Written as a negated comparison so that NaN fails it too, along with the -1 that
    // FreeDiskSpace returns on failure. Infinity is also turned away, because converting it to an
    // integer is undefined.
    if (!(freeBytes >= 0) || !std::isfinite(freeBytes)) return "...";
    return host::ByteCountFileText(static_cast<std::uint64_t>(freeBytes));
}

std::string GetFreeDiskspace(const host::AppHome& home) {
    return FreeDiskspaceText(FreeDiskSpace(home));
}

// --- telephone numbers

std::string CleanTelephoneNumber(const std::string& number) {
    // Keeps the first of several numbers: "+39 010 123/456" becomes "+39 010 123" here and
    // "+39010123" after the loop. Without a slash or backslash, find_first_of gives npos and the
    // whole text is used.
    const std::string first = number.substr(0, number.find_first_of("/\\"));
    std::string dialable;
    for (const char c : first) {
        if (c == '+' || (c >= '0' && c <= '9')) dialable += c;
    }
    return dialable;
}

// --- pictures

host::ImageRef SquareImageFromImage(const host::ImageRef& image, double side) {
    // The negated test rejects a NaN side as well as zero and negative ones.
    if (image == nullptr || !(side > 0)) return nullptr;
    const host::Size size = image->size();
    const double shorter = std::min(size.width, size.height);
    if (!(shorter > 0)) return nullptr;
    // Scaling by the shorter side makes the picture cover the square. For 400 by 200 and a side of
    // 50 the scale is 0.25, the drawn size 100 by 50 and the origin x = -25, so 25 points are lost
    // at the left and at the right.
    const double scale = side / shorter;
    const host::Size drawn{size.width * scale, size.height * scale};
    host::GraphicsContext context(host::Size{side, side}, host::Screen::main().scale(), true);
    context.drawImage(*image,
                      host::Rect{{(side - drawn.width) / 2, (side - drawn.height) / 2}, drawn});
    return context.makeImage();
}

host::ImageRef ResizeSquareImageFromImage(const host::ImageRef& image, double width) {
    if (image == nullptr || !(width > 0)) return nullptr;
    // At scale 1 a point is a pixel, so a width of 100 gives 100 by 100 pixels whatever the
    // screen.
    host::GraphicsContext context(host::Size{width, width}, 1.0);
    context.drawImage(*image, host::Rect{0, 0, width, width});
    return context.makeImage();
}

host::ImageRef RotateImage(const host::ImageRef& image, double degrees) {
    if (image == nullptr || !std::isfinite(degrees)) return nullptr;
    const double radians = degrees * std::numbers::pi / 180;
    const host::Size size = image->size();
    // Only the size of the turned box is used, as its origin may be negative. A picture of 40 by
    // 20 turned by 90 degrees needs a canvas of 20 by 40.
    const host::Rect turned =
        host::AffineTransform::rotation(radians).apply(host::Rect{0, 0, size.width, size.height});
    if (!(turned.width() > 0) || !(turned.height() > 0)) return nullptr;
    host::GraphicsContext context(turned.size, image->scale());
    // The origin moves to the canvas centre before the rotation, and the picture is then drawn
    // around that origin. In the other order the shift itself would be turned and the picture
    // would leave the canvas.
    context.translate(turned.width() / 2, turned.height() / 2);
    context.rotate(radians);
    context.drawImage(*image,
                      host::Rect{-size.width / 2, -size.height / 2, size.width, size.height});
    return context.makeImage();
}

// --- list rows

double GetCellHeightForItem(const OrviItem& item, double cellWidth) {
    // 46 points of icon and 8 of margin beside the name.
    const double textWidth = cellWidth - 54;
    const std::string name = item.itemName;
    double height = NameHeight(name, textWidth);
    // Stays 0 for an item of none of the kinds below; the limits at the end then give 50 for one
    // line and 69 for two.
    double base = 0;
    if (dynamic_cast<const OrviItemGeoTideCurrent*>(&item) != nullptr ||
        dynamic_cast<const OrviItemAppMarker*>(&item) != nullptr) {
        base = 64;
    } else if (const auto* feature = dynamic_cast<const OrviItemGeoStandard*>(&item)) {
        // A named copy lasts to the end of this branch, as long as the reference taken from it is
        // in use.
        const OrviItemGeoStandard copy = *feature;
        const OrviItemGeoStandard::Details& details =
            copy.details(copy.hasBeenAdded() || copy.hasBeenEdited());
        if (details.contains(OrviItemGeoStandard::kRetailProductsKey) ||
            details.contains(OrviItemGeoStandard::kVHFKey)) {
            // Room on the right for the products or the radio channel.
            base = 80;
            // Measured again because the name has 71 points less: in a list 320 wide it gets 195
            // instead of 266 and may now need a second line.
            height = NameHeight(name, textWidth - 71);
        } else if (details.contains(OrviItemGeoStandard::kTelephoneNumberKey)) {
            base = 74;
        } else {
            base = 46;
        }
    }
    // A measured height above 19 counts as two lines and adds 19 to the base. Base 64 gives 64 or
    // 83, base 80 gives 80 or 99, and base 46 is raised to 50 or 69.
    if (std::ceil(height) > 19) return std::min(std::max(base + 19, 69.0), 99.0);
    return std::min(std::max(base, 50.0), 80.0);
}

// --- the map

void ZoomObjectAtPosition(::OrviMercatorPoint position, int zoomLimit, bool animated) {
    if (const std::shared_ptr<OrviMapView> map = EngineMapView(Quenmar::getMapManagerIstance())) {
        map->setAutozoomCenterForPoints({position, position}, zoomLimit, animated);
    }
}

// --- categories

std::string GetLocalizedCategoryNameWithKey(const std::string& key) {
    // Maps a category key to the key of its localised text. Most are the same, but the "Cat_" keys
    // and the airport one differ, so a key can't be passed straight to SupportText.
    static const std::map<std::string, std::string, std::less<>> kNames = {
        {"Cat_Favorites", "Favorites"},
        {"Harbor Master", "Harbor Master"},
        {"Marinas & Moorings", "Marinas & Moorings"},
        {"Fuel Station", "Fuel Station"},
        {"Restaurants & Bars", "Restaurants & Bars"},
        {"Shops", "Shops"},
        {"Taxi & Launch Services", "Taxi & Launch Services"},
        {"Repairs", "Repairs"},
        {"Tides", "Tides"},
        {"Currents", "Currents"},
        {"Dealers", "Dealers"},
        {"Airport, Flying Fields And Services", "Airport"},
        {"Lakes", "Lakes"},
        {"Others POIs", "Others POIs"},
        {"Cat_Markers", "Markers"},
    };
    const auto found = kNames.find(key);
    return found != kNames.end() ? SupportText(found->second) : std::string();
}

// --- precise location

void ShowAccuracyAuthorizationAlert() {
    // Each sentence is localised on its own, while the bullets and line breaks are added here and
    // stay out of the translations.
    const std::string message =
        SupportText(
            "To use this feature or to improve its accuracy, you may need to activate "
            "Precise Location.") +
        "\n• " + SupportText("Tap below on “Go to Settings”") + "\n• " +
        SupportText("Select “Location”") + "\n• " + SupportText("Turn on “Precise Location”");
    auto alert = ORVIAlertController::alertControllerWithTitle(
        SupportText("Precise Location is turned off."), message, ORVIAlertController::Style::Alert);
    alert->addAction(ORVIAlertAction::actionWithTitle(
        SupportText("Cancel"), ORVIAlertAction::Style::Cancel, ORVIAlertAction::Handler{}));
    alert->addAction(ORVIAlertAction::actionWithTitle(
        SupportText("Go to Settings"), ORVIAlertAction::Style::Default, [](ORVIAlertAction&) {
            host::Application::Shared().OpenURL(host::kOpenSettingsURLString);
        }));
    (void)alert->showWithSender(std::monostate{}, nullptr, true);
}

// --- small tests

bool IsAnAutomaticRoute(const OrviItemAppRoute& route) {
    // A route without points gives false, as any_of does on an empty range.
    const std::vector<OrviRoutePoint>& points = route.routePoints();
    return std::any_of(points.begin(), points.end(), [](const OrviRoutePoint& point) {
        return point.type() == OrviRoutePoint::kAutomaticType;
    });
}

bool IsSimulator() { return false; }

bool DateIsBetweenDateAndDate(const std::optional<Date>& date, const std::optional<Date>& start,
                              const std::optional<Date>& end) {
    // A start later than the end isn't swapped: no date then passes both comparisons and the
    // answer is false.
    if (!date || !start || !end) return false;
    return *date >= *start && *date <= *end;
}

}  // namespace brisel
