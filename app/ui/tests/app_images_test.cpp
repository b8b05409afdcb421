// The app's pictures as the screens ask for them: every name the app looks
// up from its resources is artwork in the picture bundle, rendered from its
// SVG at each pixel ratio at the size the screens lay it out with, and none
// is empty, one flat colour, a dot, or the stand-in a screen draws without it.

#include "app/ui/app_images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/ui/stand_in_images.h"
#include "engine/features/orvi_item_geo.h"
#include "host/graphics/host_image.h"

namespace {

using brisel::AppImage;

struct Named {
    const char* name;  // as the app's code asks for it
    double width, height;
};

// clang-format off
const Named kPictures[] = {
    // map buttons: the discs and their signs
    {"button_round_enabled", 46, 46}, {"button_round_selected", 46, 46}, {"button_round_alert", 46, 46},
    {"icon_plus.png", 46, 46}, {"icon_minus", 46, 46}, {"icon_search", 46, 46}, {"icon_camera", 46, 46},
    {"m_markers", 46, 46}, {"m_options", 46, 46}, {"icon_distance.png", 46, 46}, {"icon_alert", 46, 46},
    // the GPS button's follow modes, the own boat and its heading
    {"icon_current_location.png", 46, 46}, {"icon_course_up.png", 46, 46}, {"icon_compass.png", 46, 46},
    {"gps.png", 30, 30}, {"00711_compass_heading.png", 60, 60},
    // the cross-hair and its buttons
    {"cross_hair_light", 44, 44}, {"cross_hair_dark", 44, 44}, {"icon_up_arrow", 32, 32},
    {"icon_down_arrow", 32, 32}, {"icon_weather", 32, 32}, {"objectInfoIndicator.png", 22, 22},
    // playback and the wind player
    {"play_icon", 46, 46}, {"pause_icon", 46, 46}, {"00067-playhead_thumb.png", 23, 23},
    {"00070-playhead_hide.png", 23, 23},
    // plates and bars stretched between their caps
    {"00711_button_cancel_shadow.png", 40, 35}, {"system_notification_bg", 24, 24},
    {"00606_mainscreen_menu_left_enabled.png", 40, 29}, {"button_menu_right_green.png", 20, 20},
    // the bottom toolbar's buttons (the centre pieces are the segmented control's, drawn)
    {"00606_mainscreen_menu_left_active", 40, 29}, {"00606_mainscreen_menu_left_selected", 40, 29},
    {"00606_mainscreen_menu_right_enabled", 40, 29}, {"00606_mainscreen_menu_right_active", 40, 29},
    {"00606_mainscreen_menu_right_selected", 40, 29}, {"start_track_button_inactive", 76, 35},
    {"start_track_button_enabled", 76, 35}, {"start_track_button_active", 76, 35},
    // overlay items: markers, photos, the chosen point, the distance tool, community moves
    {"highlighted", 72, 72}, {"camera_black.png", 24, 18}, {"map_marker_pin", 24, 34},
    {"map_marker_flag", 24, 34}, {"map_marker_shared", 24, 34}, {"map_marker_anchor", 26, 26},
    {"map_marker_fish", 26, 26}, {"map_marker_danger", 26, 26}, {"map_marker_fuel", 26, 26},
    {"map_marker_diving", 26, 26}, {"map_photo", 26, 22}, {"map_video", 26, 22},
    {"pinPurple", 48, 68}, {"pinattach.png", 48, 68}, {"nil_icon.png", 24, 24},
    {"blueRing.png", 100, 100}, {"greenRing.png", 100, 100}, {"redRing.png", 100, 100},
    // table rows, dialog cells and progress bars
    {"button_settings_white_balloon", 30, 30}, {"orange_check_20", 20, 20}, {"backgroundCell", 12, 12},
    {"progressview_background", 20, 8}, {"progressview_progress", 20, 8},
    // the tutorial and the what's-new page
    {"icon_zoom_hand", 90, 90}, {"icon_zoom_hand_only", 90, 90}, {"icon_zoom_arrow", 40, 60},
    {"stand_chart_back_wht", 375, 667},
};
// clang-format on

std::string Stem(const std::string& name) {
    return name.ends_with(".png") ? name.substr(0, name.size() - 4) : name;
}

// What a picture shows, measured on its pixels.
struct Ink {
    double coveredWidth = 0,
           coveredHeight = 0;  // of the visible pixels' box, as parts of the sides
    double flatShare = 1;      // of all pixels, those of the commonest colour
    bool anyVisible = false;
};

Ink Measure(const host::Image& image) {
    Ink ink;
    const int w = image.pixelWidth();
    const int h = image.pixelHeight();
    int x1 = w, y1 = h, x2 = -1, y2 = -1;
    std::map<unsigned, int> colours;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const host::Color c = image.pixelAt(x, y);
            // Colours within 16 levels count as one: antialiasing makes no second colour.
            const unsigned key = (c.red8() / 16u) << 12 | (c.green8() / 16u) << 8 |
                                 (c.blue8() / 16u) << 4 | (c.alpha8() / 16u);
            ++colours[key];
            if (c.alpha8() > 64) {
                x1 = std::min(x1, x);
                y1 = std::min(y1, y);
                x2 = std::max(x2, x);
                y2 = std::max(y2, y);
            }
        }
    }
    ink.anyVisible = x2 >= 0;
    if (ink.anyVisible) {
        ink.coveredWidth = double(x2 - x1 + 1) / w;
        ink.coveredHeight = double(y2 - y1 + 1) / h;
    }
    int commonest = 0;
    for (const auto& [key, count] : colours) commonest = std::max(commonest, count);
    ink.flatShare = double(commonest) / (double(w) * h);
    return ink;
}

class AppImages : public ::testing::Test {
protected:
    void SetUp() override { brisel::SetAppImagesFolder(BRISEL_IMAGES_DIR); }
    void TearDown() override { brisel::SetAppImagesFolder({}); }
};

// Each picture at 1x, 2x and 3x: the size the screens lay out, pixels for the
// scale, and something a user can read in it.
TEST_F(AppImages, EveryNamedPictureIsArtworkAtEachScale) {
    for (const Named& n : kPictures) {
        SCOPED_TRACE(n.name);
        const host::ImageRef chosen = AppImage(n.name);
        ASSERT_NE(chosen, nullptr);
        EXPECT_DOUBLE_EQ(chosen->size().width, n.width);
        EXPECT_DOUBLE_EQ(chosen->size().height, n.height);
        for (const auto& [suffix, scale] :
             std::vector<std::pair<std::string, int>>{{"", 1}, {"@2x", 2}, {"@3x", 3}}) {
            SCOPED_TRACE(suffix);
            const std::string path =
                std::string(BRISEL_IMAGES_DIR) + "/" + Stem(n.name) + suffix + ".png";
            const host::ImageRef image = host::Image::fromFile(path, scale);
            ASSERT_NE(image, nullptr) << path;
            EXPECT_EQ(image->pixelWidth(), static_cast<int>(n.width * scale));
            EXPECT_EQ(image->pixelHeight(), static_cast<int>(n.height * scale));
            const Ink ink = Measure(*image);
            EXPECT_TRUE(ink.anyVisible) << "empty";
            EXPECT_LT(ink.flatShare, 0.97) << "one flat colour";
            EXPECT_GE(std::max(ink.coveredWidth, ink.coveredHeight), 0.4)
                << "a dot: " << ink.coveredWidth << " x " << ink.coveredHeight;
        }
    }
}

// A chart feature without a symbol of its own (a saved item whose feature
// is gone from the charts) shows the app's nil icon, the artwork itself.
TEST_F(AppImages, ChartFeatureWithoutSymbolShowsTheNilIcon) {
    struct Unregister {
        ~Unregister() { OrviItemGeo::setResourceImageLookup(nullptr); }
    } unregister;
    brisel::RegisterAppImagesWithEngine();
    OrviItemGeo item;
    const host::ImageRef icon = item.loadIconImageFromResources();
    ASSERT_NE(icon, nullptr);
    EXPECT_DOUBLE_EQ(icon->size().width, 24);
    EXPECT_DOUBLE_EQ(icon->size().height, 24);
    const host::ImageRef artwork = AppImage("nil_icon");
    ASSERT_NE(artwork, nullptr);
    EXPECT_EQ(icon->pixels(), artwork->pixels());
}

// A screen's look-up takes the artwork and never draws its stand-in; a name
// without artwork still gets the stand-in (so the table above would see it).
TEST_F(AppImages, ScreensGetTheArtworkNotTheirStandIn) {
    std::set<std::string> drawn;
    brisel::StandInImages images([&](const std::string& name) {
        drawn.insert(name);
        return host::Image::filled(4, 4, host::Color::rgba(1, 0, 0, 1), 1);
    });
    for (const Named& n : kPictures) {
        const host::ImageRef image = images.get(n.name);
        ASSERT_NE(image, nullptr) << n.name;
        EXPECT_DOUBLE_EQ(image->size().width, n.width) << n.name;
    }
    EXPECT_TRUE(drawn.empty()) << *drawn.begin();
    EXPECT_EQ(AppImage("no_such_picture"), nullptr);
    EXPECT_EQ(AppImage(".png"), nullptr);
    EXPECT_EQ(AppImage(""), nullptr);
    EXPECT_NE(images.get("no_such_picture"), nullptr);
    EXPECT_EQ(drawn, std::set<std::string>{"no_such_picture"});
}

// Every SVG source is a picture of the table and every picture has its source.
TEST_F(AppImages, TheSourcesAreThePicturesOfTheTable) {
    std::set<std::string> sources;
    for (const auto& e : std::filesystem::directory_iterator(BRISEL_IMAGE_SOURCES)) {
        if (e.path().extension() == ".svg") sources.insert(e.path().stem().string());
    }
    std::set<std::string> named;
    for (const Named& n : kPictures) named.insert(Stem(n.name));
    EXPECT_EQ(sources, named);
}

}  // namespace
