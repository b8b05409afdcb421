/*
 * Exercises support helpers: the support mail, distance texts, paths, free space, telephone
 * numbers, list row heights, picture cutting and turning, category names, dates, routes and the
 * precise location alert. The mail is made in two stages, gathering a SupportMailInfo and
 * formatting it, which are tested apart before the combined call. Several helpers read
 * process-wide sources, such as the unit choices, the font metrics and the main window. Tests that
 * replace such a source set it first and put the default back afterwards, so later tests do not
 * inherit it.
 */
#include "app/ui/orvi_support_utilities.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "app/settings/tests/support/settings_test_hooks.h"
#include "app/ui/orvi_alert_controller.h"
#include "app/ui/orvi_main_window.h"
#include "app/ui/orvi_units_converter.h"
#include "engine/api/map/quenmar.h"
#include "engine/features/orv_feature_info.h"
#include "engine/features/orvi_features_services.h"
#include "engine/features/orvi_item_geo.h"
#include "engine/userdata/orvi_item_app_route.h"
#include "host/bundle/host_app_home.h"
#include "host/controller/host_alert_controller.h"
#include "host/device/host_application.h"
#include "host/device/host_byte_count.h"
#include "host/gesture/host_touch_driver.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/text/host_font.h"
#include "host/window/host_screen.h"
#include "host/window/host_window.h"
#include "tests/support/temp_dir.h"

namespace brisel {
namespace {

// Fills the fields the mail prints except email, which stays unset so that a test can compare the
// body with and without that line.
SupportMailInfo FilledInfo() {
    SupportMailInfo info;
    info.displayName = "Brisel";
    info.productVersion = "4.2";
    info.productRelease = "17";
    info.systemVersion = "17.0";
    info.deviceModel = "iPhone 15";
    info.latitude = "37°48.000'N";
    info.longitude = "122°28.000'W";
    info.engineVersion = "9.1.0";
    info.serverUrl = "https://server.invalid";
    info.zoom = "0.5 NM";
    info.uuid = "1234";
    return info;
}

TEST(SupportMail, TheBodyListsTheInstallationLineByLine) {
    SupportMailInfo info = FilledInfo();
    // 46 underscores, built by count so that a change in the length of kSupportMailSeparator shows
    // up in the comparison below.
    const std::string separator(46, '_');
    const std::string expected =
        "Info:\nBrisel\n4.2 17 \niOS 17.0\niPhone 15\n[Lat: 37°48.000'N,Long: 122°28.000'W]\n"
        "TalVek version: 9.1.0\nServer: https://server.invalid\nZoom: 0.5 NM\nUUID: 1234\n+\n " +
        separator + "\nGDPR_FOOTER_EMAIL_KEY\n" + separator;
    // The whole text is compared, so spaces matter too: one follows the release number and one
    // precedes the first separator.
    EXPECT_EQ(FormatBodyMail(info), expected);
    EXPECT_EQ(std::string(kSupportMailSeparator), separator);

    info.email = "skipper@example.invalid";
    const std::string body = FormatBodyMail(info);
    // The address gets a line of its own between the UUID and the plus sign; when it is unset, the
    // line is left out altogether.
    EXPECT_NE(body.find("UUID: 1234\nemail: skipper@example.invalid\n+\n"), std::string::npos);
    // The body ends with the separator itself, without a closing line break.
    EXPECT_NE(body.back(), '\n');
}

TEST(SupportMail, TheAddressIsGivenOnlyForASignedInUserWhoHasOne) {
    // The first source supplies the UUID; the second is left empty, and the map's lines below then
    // show a dash.
    SetSupportMailSources({[] { return std::string("abcd-uuid"); }, {}});
    struct Case {
        bool signedIn;
        const char* email;
        std::optional<std::string> reported;
    };
    const Case kCases[] = {{true, "skipper@example.invalid", "skipper@example.invalid"},
                           {true, "", std::nullopt},
                           {false, "", std::nullopt}};
    for (const Case& c : kCases) {
        SetSignedInUserForTests(c.signedIn, c.email);
        const SupportMailInfo info = GatherSupportMailInfo();
        EXPECT_EQ(info.email, c.reported) << c.signedIn << c.email;
        EXPECT_EQ(info.uuid, "abcd-uuid");
        EXPECT_EQ(info.engineVersion, Quenmar::getVersion());
        // No engine map here: the map's lines have placeholders.
        EXPECT_EQ(info.latitude, "-");
        EXPECT_EQ(info.zoom, "-");
    }
    // Both the user and the sources are process-wide, so they are cleared here; the check that
    // follows also shows that the UUID is empty when no source is set.
    SetSignedInUserForTests(false, "");
    SetSupportMailSources({});
    EXPECT_EQ(GatherSupportMailInfo().uuid, "");
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // body begins with "Info:".
    EXPECT_EQ(GetBodyMail().rfind("Info:\n", 0), 0u);
}

// Replaces the stored unit choice for one test. TearDown restores the usual sources even when a
// check in the test fails.
class WithLengthUnit : public ::testing::Test {
protected:
    void Use(std::int64_t lengthUnit) {
        // The unit is captured by value because the converter keeps the closure after Use has
        // returned. Keys other than "lengthUnit" answer 0.
        UnitsConverter::SetChoiceSources({[lengthUnit](std::string_view key) -> std::int64_t {
                                              return key == "lengthUnit" ? lengthUnit : 0;
                                          },
                                          [] { return 0; }});
    }
    void TearDown() override { UnitsConverter::ResetChoiceSourcesForTests(); }
};

// The input is in nautical miles and the text has one decimal. 0.5 NM is 0.926 km, shown as 0.9,
// and 1 NM is about 1.151 statute miles, shown as 1.2.
TEST_F(WithLengthUnit, TheScaleTextIsInTheUsersDistanceUnit) {
    Use(2);
    EXPECT_EQ(ZoomTextForDistanceNM(0.5f), "0.5 NM");
    Use(1);
    EXPECT_EQ(ZoomTextForDistanceNM(0.5f), "0.9 km");
    Use(3);
    EXPECT_EQ(ZoomTextForDistanceNM(1.0f), "1.2 mi");
}

TEST(SupportPaths, BoatPictureAndForcedBaseMapMarker) {
    // The path is only joined to the two file names here; nothing needs to exist on disk. The
    // picture goes under Documents, the marker under Library.
    const host::AppHome home("/home/app");
    EXPECT_EQ(PathForBoatImage(home), "/home/app/Documents/boatImage.png");
    EXPECT_EQ(GetForceBasemapsDownloadFilePath(home), "/home/app/Library/forceBasemapDownload.txt");
}

TEST(FreeSpace, ShownInThePlatformsFileStyleOrAsDotsWhenUnknown) {
    EXPECT_EQ(FreeDiskspaceText(-1), "...");
    // Around 12.3e9 neighbouring floats are 1024 apart, so the byte count is approximate; the
    // texts are compared, not the counts.
    EXPECT_EQ(FreeDiskspaceText(12.3e9f), host::ByteCountFileText(12300000768ull));
    testsupport::TempDir dir;
    // The real helper needs an existing home to ask about. The amount depends on the machine, so
    // the test looks just for a "B" from the unit and for something other than the dots.
    std::filesystem::create_directories(dir.path() / "Documents");
    const host::AppHome home(dir.path().string());
    const std::string text = GetFreeDiskspace(home);
    EXPECT_NE(text, "...");
    EXPECT_NE(text.find("B"), std::string::npos) << text;
    EXPECT_EQ(GetFreeDiskspace(host::AppHome((dir.path() / "missing").string())), "...");
}

TEST(TelephoneNumbers, KeepTheDialablePartBeforeAnySlash) {
    // The text is cut at the first slash or backslash, then digits and a plus sign are kept.
    // Letters are dropped, not turned into digits or taken as an end: "800-FLOWERS" gives 800 and
    // "VHF 16" gives 16. With nothing before the slash the result is empty.
    const std::pair<const char*, const char*> kCases[] = {
        {"+39 0584 / 123456", "+390584"},       {"800-FLOWERS", "800"}, {"", ""},
        {"+1 (555) 0100 \\ 0101", "+15550100"}, {"/ 123", ""},          {"VHF 16", "16"},
    };
    for (const auto& [number, dialable] : kCases) {
        EXPECT_EQ(CleanTelephoneNumber(number), dialable) << number;
    }
}

// Builds an item with a name and details. The community flag says where the details come from and
// also forces the record's state to kUgcModify, in which case status is ignored. Passing a status
// with the flag off gives chart details on an item whose record is a community one.
std::shared_ptr<OrviItemGeoStandard> Feature(const std::string& name,
                                             OrviItemGeoStandard::Details details,
                                             bool community = false,
                                             Orvane::UgcStatus status = Orvane::kUgcInvalid) {
    Orvane::OrvFeatureInfo info;
    info.SetName(name);
    // A live item answers its record's community state.
    info.SetUgcStatus(community ? Orvane::kUgcModify : status);
    auto item = std::make_shared<OrviItemGeoStandard>(info);
    item->setDetails(std::move(details), community);
    return item;
}

TEST(ListRowHeights, FollowTheItemsKindDetailsAndNameLines) {
    // Fixed metrics: 9 points a character of bold 15, 15 points a line; a
    // 320-point row leaves 266 points for the name (195 beside a channel).
    host::Font::setFixedMetricMode(true);
    const std::string oneLine = "Marina";                             // 54 points
    const std::string twoLines = "Harbour master office of the bay";  // 288 points
    const std::string middle = "Harbour master of the bay";           // 225 points
    Orvane::OrvFeatureInfo station;
    station.SetName(oneLine);
    struct Case {
        const char* what;
        std::shared_ptr<OrviItem> item;
        double height;
    };
    // In these cases a second name line adds 19 points: 50 becomes 69, 74 becomes 93, 64 becomes
    // 83. The middle name, at 225 points, fits in 266 but not in 195, so it wraps only beside a
    // radio channel or products, giving 80 + 19 = 99.
    const Case kCases[] = {
        {"telephone, one line", Feature(oneLine, {{"TelephoneNumber", "1"}}), 74},
        {"telephone, two lines", Feature(twoLines, {{"TelephoneNumber", "1"}}), 93},
        {"plain feature", Feature(oneLine, {}), 50},
        {"plain feature, two lines", Feature(twoLines, {}), 69},
        {"radio beside the name", Feature(oneLine, {{"VHF", "16"}}), 80},
        {"radio narrows the name", Feature(middle, {{"VHF", "16"}}), 99},
        {"products narrow the name", Feature(middle, {{"RetailProducts", "x"}}), 99},
        {"community details", Feature(oneLine, {{"TelephoneNumber", "1"}}, true), 74},
        {"marker", std::make_shared<OrviItemAppMarker>(oneLine), 64},
        {"marker, two lines", std::make_shared<OrviItemAppMarker>(twoLines), 83},
        {"station", std::make_shared<OrviItemGeoTideCurrent>(station), 64},
        {"another kind", std::make_shared<OrviItemAppRoute>(oneLine), 50},
        {"another kind, two lines", std::make_shared<OrviItemAppRoute>(twoLines), 69},
    };
    for (const Case& c : kCases) {
        EXPECT_DOUBLE_EQ(GetCellHeightForItem(*c.item, 320), c.height) << c.what;
    }
    // Chart details are not read for an item the community edited.
    auto edited = Feature(oneLine, {{"TelephoneNumber", "1"}}, false, Orvane::kUgcCreate);
    EXPECT_DOUBLE_EQ(GetCellHeightForItem(*edited, 320), 50);
    host::Font::setFixedMetricMode(false);
}

// An image of three vertical bands: red, green (the middle half) and blue.
host::ImageRef Bands(int width, int height) {
    // Four bytes a pixel, row by row: red, green, blue, alpha. The cast comes before the
    // multiplication so that the product is worked out in std::size_t, not int.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            // At width 200 red covers x 0 to 49, green 50 to 149 and blue 150 to 199. The green
            // part is therefore exactly the centred 100-pixel square of a 200 by 100 picture.
            const bool left = x < width / 4;
            const bool right = x >= width * 3 / 4;
            p[0] = left ? 255 : 0;
            p[1] = !left && !right ? 255 : 0;
            p[2] = right ? 255 : 0;
            p[3] = 255;
        }
    }
    return host::Image::fromRGBA(width, height, std::move(pixels));
}

TEST(SquarePictures, TheMiddleOfAWidePictureFillsTheSquare) {
    // The square is cut from the middle before scaling, so green alone is left. A stretched
    // picture would show red and blue at the sides.
    const host::ImageRef square = SquareImageFromImage(Bands(200, 100), 50);
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->size(), (host::Size{50, 50}));
    const double scale = host::Screen::main().scale();
    EXPECT_DOUBLE_EQ(square->scale(), scale);
    // Pixel positions depend on the screen's scale, so they are taken from the real pixel width
    // and not from the 50 points asked for.
    const int last = square->pixelWidth() - 1;
    for (const auto& [x, y] : {std::pair{1, 1}, {last - 1, 1}, {last / 2, last / 2}, {1, last}}) {
        const host::Color c = square->pixelAt(x, y);
        EXPECT_EQ(c.green8(), 255) << x << "," << y;
        EXPECT_EQ(c.red8(), 0) << x << "," << y;
        EXPECT_EQ(c.blue8(), 0) << x << "," << y;
    }
    EXPECT_EQ(SquareImageFromImage(nullptr, 50), nullptr);
    // A side of 0 gives null, as a missing picture does.
    EXPECT_EQ(SquareImageFromImage(Bands(20, 10), 0), nullptr);
}

TEST(SquarePictures, AResizedSquareIsStretchedAtScaleOne) {
    // Unlike the square cut above, the full width is squeezed into 40 pixels: red takes x 0 to 9
    // and blue x 30 to 39, so columns 2 and 37 lie well inside their bands.
    const host::ImageRef square = ResizeSquareImageFromImage(Bands(200, 100), 40);
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->pixelWidth(), 40);
    EXPECT_EQ(square->pixelHeight(), 40);
    EXPECT_EQ(square->pixelAt(2, 20).red8(), 255);
    EXPECT_EQ(square->pixelAt(37, 20).blue8(), 255);
}

TEST(TurnedPictures, AQuarterTurnSwapsTheSidesAndMovesTheLeftBandToTheTop) {
    const host::ImageRef turned = RotateImage(Bands(200, 100), 90);
    ASSERT_NE(turned, nullptr);
    EXPECT_NEAR(turned->size().width, 100, 0.5);
    EXPECT_NEAR(turned->size().height, 200, 0.5);
    // Clockwise on screen: the red left band is now along the top.
    EXPECT_EQ(turned->pixelAt(50, 10).red8(), 255);
    EXPECT_EQ(turned->pixelAt(50, 190).blue8(), 255);
    const host::ImageRef diagonal = RotateImage(Bands(100, 100), 45);
    ASSERT_NE(diagonal, nullptr);
    // A square of 100 turned by 45 degrees needs its diagonal, 100 × √2 = 141.4, on both sides.
    // The corners of that larger picture are not covered and stay transparent.
    EXPECT_NEAR(diagonal->size().width, 141.4, 1);
    EXPECT_EQ(diagonal->pixelAt(2, 2).alpha8(), 0);
}

TEST(CategoryNames, KnownKeysAreLocalisedAndOthersEmpty) {
    // The key can differ from the name shown: this long one becomes "Airport" and "Cat_Favorites"
    // loses its prefix, while "Marinas & Moorings" stays the same. An unknown key gives an empty
    // text, not the key itself.
    EXPECT_EQ(GetLocalizedCategoryNameWithKey("Airport, Flying Fields And Services"), "Airport");
    EXPECT_EQ(GetLocalizedCategoryNameWithKey("Cat_Favorites"), "Favorites");
    EXPECT_EQ(GetLocalizedCategoryNameWithKey("Cat_Markers"), "Markers");
    EXPECT_EQ(GetLocalizedCategoryNameWithKey("Marinas & Moorings"), "Marinas & Moorings");
    EXPECT_EQ(GetLocalizedCategoryNameWithKey("Others POIs"), "Others POIs");
    EXPECT_EQ(GetLocalizedCategoryNameWithKey("Anchorages"), "");
    EXPECT_EQ(GetLocalizedCategoryNameWithKey(""), "");
}

TEST(SmallTests, DatesBetweenTwoOthersIncludeBothEnds) {
    // A fixed start, not the current time, keeps the cases the same on each run. The end is one
    // day, 86400 seconds, later.
    const Date start = Date{} + std::chrono::hours(1000);
    const Date end = start + std::chrono::seconds(GetSecondPerDay());
    struct Case {
        std::optional<Date> date, from, to;
        bool between;
    };
    // Both ends count as between, and one second outside either does not. A missing date or a
    // missing end gives false, so an open range matches nothing.
    const Case kCases[] = {
        {start, start, end, true},
        {end, start, end, true},
        {start + std::chrono::hours(3), start, end, true},
        {start - std::chrono::seconds(1), start, end, false},
        {end + std::chrono::seconds(1), start, end, false},
        {std::nullopt, start, end, false},
        {start, std::nullopt, end, false},
        {start, start, std::nullopt, false},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(DateIsBetweenDateAndDate(c.date, c.from, c.to), c.between);
    EXPECT_EQ(GetSecondPerDay(), 86400);
    EXPECT_FALSE(IsSimulator());
}

TEST(SmallTests, ARouteIsAutomaticWhenTheRoutingPlacedOneOfItsPoints) {
    OrviItemAppRoute route("Bay crossing");
    // A route without points has none placed by the routing, so the answer is false.
    EXPECT_FALSE(IsAnAutomaticRoute(route));
    route.setRoutePoints({OrviRoutePoint(1), OrviRoutePoint(2)});
    EXPECT_FALSE(IsAnAutomaticRoute(route));
    // One point made with 0 is enough, even between two ordinary ones; the values 1 and 2 in the
    // route before do not count as automatic.
    route.setRoutePoints({OrviRoutePoint(1), OrviRoutePoint(0), OrviRoutePoint(1)});
    EXPECT_TRUE(IsAnAutomaticRoute(route));
}

TEST(PreciseLocation, TheAlertLeadsToTheAppsSettings) {
    host::ScopedVirtualClock clock;
    auto window = std::make_shared<host::Window>(host::Rect{0, 0, 390, 844});
    auto root = std::make_shared<host::ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    // The closure holds a shared pointer to the window, so the provider keeps it alive until it is
    // replaced below.
    SetMainWindowProvider([window] { return window; });
    // Opened addresses are recorded on the shared application, so earlier ones are cleared first
    // for the exact comparison further down.
    host::Application::Shared().Reset();
    ShowAccuracyAuthorizationAlert();
    // Gives the presentation time to finish on the virtual clock before the root is asked what it
    // presents.
    host::TouchDriver::wait(1.0);
    auto* alert = dynamic_cast<host::AlertController*>(root->presentedViewController());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "Precise Location is turned off.");
    EXPECT_EQ(alert->message(),
              "To use this feature or to improve its accuracy, you may need to activate Precise "
              "Location.\n• Tap below on “Go to Settings”\n• Select “Location”\n• Turn on "
              "“Precise Location”");
    ASSERT_EQ(alert->actions().size(), 2u);
    EXPECT_EQ(alert->actions()[0]->title(), "Cancel");
    EXPECT_EQ(alert->actions()[0]->style(), host::AlertAction::Style::Cancel);
    // Choosing an action by its title returns whether one was found. The address is checked only
    // after another wait, as the handler may run once the alert has gone.
    EXPECT_TRUE(alert->pressAction("Go to Settings"));
    host::TouchDriver::wait(1.0);
    EXPECT_EQ(host::Application::Shared().OpenedURLs(),
              (std::vector<std::string>{host::kOpenSettingsURLString}));
    host::Application::Shared().Reset();
    // Drops the provider's hold on the window before it is hidden; the queue is then run until
    // idle while the local window and controller still exist.
    SetMainWindowProvider({});
    window->setVisible(false);
    host::main_queue::runUntilIdle();
}

}  // namespace
}  // namespace brisel
