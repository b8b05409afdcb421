/*
 * Checks the app-wide look that OrviUIAppearanceConfig registers with the shared appearance
 * registry. The fixture writes two progress images to a temporary folder, wraps it in a bundle and
 * configures the registry from that. The tests then put controllers or controls into a visible
 * window and read back the colours, fonts and images they received. Several rules depend on the
 * containing class, so plain platform objects are compared with the app's own.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/settings/progress_table_view_cell.h"
#include "app/ui/orvi_navigation_controller.h"
#include "app/ui/orvi_ui_appearance_config.h"
#include "app/ui/orvi_ui_color.h"
#include "design/lumetta_palettes.h"
#include "design/lumetta_resource_bundle.h"
#include "host/bundle/host_bundle.h"
#include "host/controller/host_navigation_controller.h"
#include "host/controller/host_view_controller.h"
#include "host/graphics/host_image.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/ui/host_button.h"
#include "host/ui/host_label.h"
#include "host/ui/host_navigation_bar.h"
#include "host/ui/host_value_controls.h"
#include "host/view/host_appearance.h"
#include "host/window/host_trait_collection.h"
#include "host/window/host_window.h"
#include "tests/support/temp_dir.h"

namespace brisel {
namespace {

// Each test gets a fresh folder, image bundle and registry setup, along with a virtual clock that
// lasts as long as the test.
class AppearanceConfigTest : public ::testing::Test {
protected:
    host::ScopedVirtualClock clock;
    testsupport::TempDir folder;
    std::unique_ptr<host::Bundle> images;

    void SetUp() override {
        // The app's progress images: 16 x 4 points, red track, green bar.
        ASSERT_TRUE(host::Image::filled(16, 4, host::Color::redColor())
                        ->writePNG(folder / "progressview_background.png"));
        ASSERT_TRUE(host::Image::filled(16, 4, host::Color::greenColor())
                        ->writePNG(folder / "progressview_progress.png"));
        // The bundle is opened on the folder once both images are written, and it is kept as a
        // member so that it outlives the configuration using it.
        images = std::make_unique<host::Bundle>(folder.path().string());
        // The registry is shared by the process, so rules left by other code are dropped before
        // the app's are added.
        host::AppearanceRegistry::Shared().reset();
        OrviUIAppearanceConfig::configureUIAppearance(images.get());
    }
    // Removes the app's rules for whatever runs next, then lets work still queued on the main
    // queue finish while the fixture's clock and folder exist.
    void TearDown() override {
        host::AppearanceRegistry::Shared().reset();
        host::main_queue::runUntilIdle();
    }

    // A window showing `root`.
    static std::shared_ptr<host::Window> Show(std::shared_ptr<host::ViewController> root) {
        // The tests keep the returned window in a local variable while they read its views.
        auto window = std::make_shared<host::Window>(host::Rect{0, 0, 390, 844});
        window->setRootViewController(std::move(root));
        window->makeKeyAndVisible();
        return window;
    }
};

TEST_F(AppearanceConfigTest, OnlyTheAppsNavigationControllerGetsTheBarsLook) {
    auto plain =
        std::make_shared<host::NavigationController>(std::make_shared<host::ViewController>());
    auto app =
        std::make_shared<OrviUINavigationController>(std::make_shared<host::ViewController>());
    // The two controllers are shown in the same way and differ only in their class, so a
    // difference in their bars comes from the containment rule.
    const auto plainWindow = Show(plain);
    const auto appWindow = Show(app);

    const host::NavigationBar& platform = plain->navigationBar();
    // The plain bar keeps the platform's defaults: no tint, no standard appearance and a 17-point
    // title, against 18 points in the app's bar.
    EXPECT_FALSE(platform.barTintColor().has_value());
    EXPECT_FALSE(platform.appearances().standard.has_value());
    EXPECT_DOUBLE_EQ(platform.titleLabel().font()->pointSize(), 17);

    const host::NavigationBar& ours = app->navigationBar();
    const host::Color background = lumetta::CommonPalette::navigation_Bar_Background();
    EXPECT_EQ(ours.barTintColor(), background);
    EXPECT_EQ(ours.backgroundColor(), background);
    EXPECT_EQ(ours.titleLabel().font()->name(), OrviUIFont::boldSystemFontOfSize(18)->name());
    EXPECT_DOUBLE_EQ(ours.titleLabel().font()->pointSize(), 18);
    EXPECT_EQ(ours.titleLabel().textColor(), lumetta::TextPalette::primary_font_color());
    // The bar takes a separate appearance for its standard, compact and scroll-edge states. One
    // left unset would show the platform's look in that state, so the three are checked alike.
    for (const auto& look :
         {ours.appearances().standard, ours.appearances().compact, ours.appearances().scrollEdge}) {
        ASSERT_TRUE(look.has_value());
        EXPECT_EQ(look->backgroundColor, background);
    }
    EXPECT_TRUE(ours.appearances().standard->titleTextAttributes.has_value());

    // The toolbar: opaque inside the app's controller, the primary background
    // everywhere else.
    ASSERT_TRUE(app->toolbar().appearances().standard.has_value());
    EXPECT_TRUE(app->toolbar().appearances().standard->opaqueBackground);
    EXPECT_EQ(plain->toolbar().barTintColor(), lumetta::CommonPalette::primary_background());
    EXPECT_FALSE(plain->toolbar().appearances().standard.has_value());
}

TEST_F(AppearanceConfigTest, BarsInTheDarkTakeTheDesignSystemsCatalogueColour) {
    // Set up at launch: the catalogue is findable, its dark value differs
    // from the fixed fallback (the light value).
    ASSERT_NE(lumetta::ResourceBundle(), nullptr);
    // The dark traits have to be current before the controller is created and shown, because the
    // bar's colour is read under them. The scoped object keeps them current until the test ends.
    host::TraitCollection dark;
    dark.userInterfaceStyle = host::UserInterfaceStyle::Dark;
    const host::ScopedCurrentTraits current(dark);
    auto app =
        std::make_shared<OrviUINavigationController>(std::make_shared<host::ViewController>());
    const auto window = Show(app);
    // This is the catalogue's dark value. The light fallback would fail here, so the check also
    // proves that the catalogue was used.
    EXPECT_EQ(app->navigationBar().barTintColor(), host::Color::rgba8(0x1F, 0x1F, 0x21));
}

TEST_F(AppearanceConfigTest, ProgressViewsTakeTheTiledImagesExceptInTheDownloadsCell) {
    auto root = std::make_shared<host::ViewController>();
    const auto window = Show(root);
    auto bar = std::make_shared<host::ProgressView>(host::Rect{10, 10, 200, 4});
    root->view()->addSubview(bar);
    ASSERT_NE(bar->trackImage, nullptr);
    ASSERT_NE(bar->progressImage, nullptr);
    // The insets run top, left, bottom, right. Left 12 and right 4 add up to the image's full
    // width of 16 points.
    EXPECT_EQ(bar->trackImage->capInsets(), (host::EdgeInsets{0, 12, 0, 4}));
    EXPECT_EQ(bar->trackImage->resizingMode(), host::ImageResizingMode::Tile);
    // Green is the colour of the progress image, so the two files have not been swapped.
    EXPECT_EQ(bar->progressImage->pixelAt(0, 0), host::Color::greenColor());

    // The cell joins the same window as the bar above, so only its class can explain why its
    // progress view stays without images.
    auto cell = std::make_shared<ProgressTableViewCell>("download");
    root->view()->addSubview(cell);
    EXPECT_EQ(cell->progressBar().trackImage, nullptr);
    EXPECT_EQ(cell->progressBar().progressImage, nullptr);
    // The cell itself takes the grey selected background.
    ASSERT_NE(cell->selectedBackgroundView(), nullptr);
    EXPECT_EQ(cell->selectedBackgroundView()->backgroundColor(), lumetta::CommonPalette::grey());
}

TEST_F(AppearanceConfigTest, ControlsAndTabBarItems) {
    auto root = std::make_shared<host::ViewController>();
    const auto window = Show(root);
    auto toggle = std::make_shared<host::Switch>();
    auto tabs = std::make_shared<host::TabBar>();
    // Two items are needed because the expected title colours differ: white for tab 0 and black
    // for tab 1.
    tabs->setItems({host::TabBarItem{"Charts", nullptr, nullptr, 0, std::nullopt, true},
                    host::TabBarItem{"Routes", nullptr, nullptr, 1, std::nullopt, true}},
                   0);
    root->view()->addSubview(toggle);
    root->view()->addSubview(tabs);
    EXPECT_EQ(toggle->onTintColor, lumetta::CommonPalette::blue());
    EXPECT_EQ(tabs->tintColor(), host::Color::whiteColor());
    EXPECT_EQ(tabs->barTintColor(), host::Color::whiteColor());
    struct Case {
        std::size_t tab;
        host::Color color;
    };
    for (const Case c : {Case{0, host::Color::whiteColor()}, Case{1, host::Color::blackColor()}}) {
        // The colour and font are read from the title's first attributed run. A plain title has no
        // such text and stops the test at the assertion.
        const auto& title = tabs->buttons()[c.tab]->titleLabel().attributedText();
        ASSERT_TRUE(title.has_value()) << c.tab;
        EXPECT_EQ(title->runs().front().attributes.color, c.color) << c.tab;
        EXPECT_DOUBLE_EQ(title->runs().front().attributes.font->pointSize(), 11);
    }
}

}  // namespace
}  // namespace brisel
