#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/shell/pop_over_balloon_container_view.h"
#include "app/shell/tutorial_balloon_manager.h"
#include "app/shell/tutorial_overlay.h"
#include "app/ui/orvi_main_window.h"
#include "app/ui/orvi_sheet.h"
#include "app/ui/orvi_small_views.h"
#include "app/ui/orvi_ui_appearance_config.h"
#include "app/ui/orvi_ui_color.h"
#include "host/device/host_device.h"
#include "host/graphics/host_graphics_context.h"
#include "host/graphics/host_path.h"
#include "host/render/host_compositor.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/text/host_font.h"
#include "host/ui/host_label.h"
#include "host/view/host_appearance.h"
#include "host/window/host_screen.h"
#include "host/window/host_window.h"
#include "tests/support/host_reference_image.h"
#include "tests/support/temp_dir.h"

// The chart screen's teaching pieces over a stand-in chart, rendered with
// the host compositor and compared with a reference checked by eye
// (app/shell/tests/data). A missing reference fails; scripts/update-references
// writes a new one.

namespace brisel {
namespace {

// The app's pictures are resources of the app bundle, which tests do not
// have: a hand and an arrow drawn here stand in for them.
host::ImageRef HandPicture() {
    host::GraphicsContext context({90, 90}, 1);
    context.setFillColor(host::Color::white(1, 0.9));
    context.fillEllipse({20, 10, 50, 50});
    context.fillPath(host::Path::roundedRect({30, 45, 30, 40}, 8));
    return context.makeImage();
}

host::ImageRef ArrowPicture() {
    host::GraphicsContext context({60, 30}, 1);
    host::Path path;
    path.addLines({{0, 10}, {38, 10}, {38, 0}, {60, 15}, {38, 30}, {38, 20}, {0, 20}});
    path.closeSubpath();
    context.setFillColor(host::Color::whiteColor());
    context.fillPath(path);
    return context.makeImage();
}

class ChartStandIn : public host::ViewController {
public:
    void viewDidLoad() override {
        view()->setBackgroundColor(host::Color::rgba8(170, 211, 223));
        plus = std::make_shared<OrviUIButton>(host::Rect{330, 380, 44, 44});
        plus->setButtonColor(1);
        plus->setTitle("+");
        view()->addSubview(plus);
        auto land = std::make_shared<host::View>(host::Rect{0, 0, 140, 844});
        land->setBackgroundColor(host::Color::rgba8(242, 239, 233));
        view()->insertSubview(land, 0);
    }
    std::shared_ptr<OrviUIButton> plus;
};

TEST(TutorialRender, SlidingSheetBesideAHintBalloonAndTheZoomInOverlay) {
    host::ScopedVirtualClock clock;
    host::Font::setFixedMetricMode(false);
    const host::DeviceProfile saved = host::Device::Current().Profile();
    host::DeviceProfile phone = saved;
    phone.idiom = host::UserInterfaceIdiom::kPhone;
    phone.screenWidthPt = 390;
    phone.screenHeightPt = 844;
    host::Device::Current().SetProfile(phone);
    host::Screen::main().resetToDevice();
    testsupport::TempDir dir;
    TutorialBalloonManager::SetDocumentsFolderForTests(dir.path().string());

    // The app's look, as the launch sets it.
    host::AppearanceRegistry::Shared().reset();
    OrviUIAppearanceConfig::configureUIAppearance();
    auto window = std::make_shared<host::Window>(host::Rect{0, 0, 390, 844});
    auto chart = std::make_shared<ChartStandIn>();
    window->setRootViewController(chart);
    window->makeKeyAndVisible();
    SetMainWindowProvider([window] { return window; });
    host::main_queue::runUntilIdle();

    // The zoom-in lesson bound to the plus button, with the stand-in pictures.
    TutorialOverlayPresentation& overlays = TutorialOverlayPresentation::sharedInstance();
    overlays.ResetForTests();
    overlays.showTutorialWithType(kTutorialOverlayZoomIn, *chart, nullptr, chart->plus, 0, {});
    const auto overlay = overlays.currentTutorial();
    ASSERT_NE(overlay, nullptr);
    overlay->centerImage = HandPicture();
    overlay->arrowImage = ArrowPicture();
    overlay->updateAll();

    // The GPS hint below a point of the chart.
    auto hints = TutorialBalloonManager::defaultManager();
    hints->setTutorialEnabled(true);
    const auto balloon = hints->getTutorialBalloonForHint("GpsHint");
    ASSERT_NE(balloon, nullptr);
    balloon->setCenter({120, 150});
    chart->view()->addSubview(balloon);

    // The maps-up-to-date sheet with two buttons.
    auto message = std::make_shared<host::Label>(host::Rect{0, 0, 340, 40});
    message->setText("Your maps are up to date.");
    message->setTextAlignment(host::TextAlignment::Center);
    const auto sheet =
        OrviSheet::initWithTitle("Maps", message, nullptr, {{"Later", 0}, {"Update", 1}});
    sheet->presentOrviSheetwithAnimation(true);

    host::main_queue::runUntilIdle();
    clock.advance(std::chrono::milliseconds(600));
    host::main_queue::runUntilIdle();

    host::RenderOptions options;
    options.scale = 1;
    const host::ImageRef image = host::RenderView(*window, options);
    ASSERT_NE(image, nullptr);
    // Whatever the reference says: the sheet is white at the bottom and the
    // window above it dimmed.
    EXPECT_EQ(image->pixelAt(5, 844 - 60).red8(), 255);
    EXPECT_LT(image->pixelAt(200, 600).red8(), 120);
    testsupport::ExpectImageMatchesReference(
        image, "app/shell/tests/data/shell_tutorial_sheet_balloon.png");

    // The hide animation ends before the test's views go: a pending one
    // keeps the sheet alive through its completion.
    sheet->hideNavigationSheet();
    clock.advance(std::chrono::milliseconds(600));
    host::main_queue::runUntilIdle();
    overlays.ResetForTests();
    SetMainWindowProvider({});
    TutorialBalloonManager::SetDocumentsFolderForTests(std::nullopt);
    host::main_queue::runUntilIdle();
    host::AppearanceRegistry::Shared().reset();
    host::Device::Current().SetProfile(saved);
    host::Screen::main().resetToDevice();
}

}  // namespace
}  // namespace brisel
