#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/ui/orvi_alert_controller.h"
#include "app/ui/orvi_main_window.h"
#include "app/ui/orvi_navigation_controller.h"
#include "app/ui/orvi_small_views.h"
#include "app/ui/orvi_ui_appearance_config.h"
#include "app/ui/orvi_ui_color.h"
#include "app/ui/orvi_update_alerts.h"
#include "host/gesture/host_touch_driver.h"
#include "host/render/host_compositor.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/view/host_appearance.h"
#include "host/window/host_window.h"
#include "tests/support/host_reference_image.h"

// The toolkit's look, rendered with the host compositor and compared with
// reference images checked by eye when they were made (tests/data). A
// missing reference fails; scripts/update-references writes new ones after a
// deliberate change, to be checked by eye again. QUENMAR_RENDER_OUT=<folder>
// also writes the rendered images there.

namespace brisel {
namespace {

void MatchReference(const host::ImageRef& image, const std::string& name) {
    testsupport::ExpectImageMatchesReference(image, "app/ui/tests/data/" + name);
}

TEST(ToolkitRender, ButtonColoursAndSizesBesideTheLabels) {
    host::ScopedVirtualClock clock;
    host::Font::setFixedMetricMode(false);
    auto canvas = std::make_shared<host::View>(host::Rect{0, 0, 390, 330});
    canvas->setBackgroundColor(host::Color::whiteColor());
    // One button of each colour in two columns; heights 30, 40 and 50 below.
    for (int color = 0; color <= 8; ++color) {
        auto button = std::make_shared<OrviUIButton>(
            host::Rect{{10 + (color % 3) * 125.0, 10 + (color / 3) * 40.0}, {115, 32}});
        button->setButtonColor(color);
        button->setTitle("Colour " + std::to_string(color));
        canvas->addSubview(button);
    }
    double x = 10;
    for (const double height : {30.0, 40.0, 50.0}) {
        auto button = std::make_shared<OrviUIButton>(host::Rect{{x, 135}, {115, height}});
        button->setButtonColor(1);
        button->setTitle("Go " + std::to_string(static_cast<int>(height)));
        canvas->addSubview(button);
        x += 125;
    }
    auto border = std::make_shared<UIBorderLabel>(host::Rect{{10, 200}, {180, 30}});
    border->setBackgroundColor(OrviUIColor::silverBlueColor());
    border->setText("Bordered label text that runs long");
    canvas->addSubview(border);
    auto outline = std::make_shared<OutLineLabel>(host::Rect{{200, 200}, {180, 30}});
    outline->setBackgroundColor(OrviUIColor::darkBlueColor());
    outline->setFont(OrviUIFont::boldSystemFontOfSize(20));
    outline->setTextColor(OrviUIColor::yellowPlusColor());
    outline->setText("12.4 m");
    canvas->addSubview(outline);
    auto plain = std::make_shared<host::Label>(host::Rect{{10, 250}, {370, 60}});
    plain->setBackgroundColor(OrviUIColor::magentaRouteColor());
    canvas->addSubview(plain);
    host::main_queue::runUntilIdle();

    host::RenderOptions options;
    options.scale = 1;
    const host::ImageRef image = host::RenderView(*canvas, options);
    ASSERT_NE(image, nullptr);
    // Whatever the reference says: colour 0's fill is the light blue, and
    // the route magenta fills its strip.
    const host::Color light = image->pixelAt(14, 14);
    EXPECT_EQ(light.red8(), 16);
    EXPECT_EQ(light.green8(), 151);
    EXPECT_EQ(light.blue8(), 254);
    EXPECT_EQ(image->pixelAt(20, 300).green8(), 35);
    MatchReference(image, "toolkit_buttons_labels.png");
}

TEST(ToolkitRender, FlexibleUpdateAlertOverTheFirstWindow) {
    host::ScopedVirtualClock clock;
    host::Font::setFixedMetricMode(false);
    // The app's look, as the launch sets it, over the first window: a page in
    // the app's navigation controller.
    host::AppearanceRegistry::Shared().reset();
    OrviUIAppearanceConfig::configureUIAppearance();
    auto window = std::make_shared<host::Window>(host::Rect{0, 0, 390, 844});
    auto page = std::make_shared<host::ViewController>();
    page->setTitle("Brisel");
    page->view()->setBackgroundColor(OrviUIColor::lightGrayColor());
    window->setRootViewController(std::make_shared<OrviUINavigationController>(page));
    window->makeKeyAndVisible();
    SetMainWindowProvider([window] { return window; });

    // The flexible-update alert as the start-up pages show it (untranslated keys here).
    auto alert = BuildFlexibleUpdateAlert({}, {});
    ASSERT_TRUE(alert->showWithSender(std::monostate{}, nullptr, false));
    host::TouchDriver::wait(host::kTransitionDurationS * 2);

    host::RenderOptions options;
    options.scale = 1;
    const host::ImageRef image = host::RenderView(*window, options);
    ASSERT_NE(image, nullptr);
    MatchReference(image, "toolkit_update_alert.png");
    SetMainWindowProvider({});
    host::AppearanceRegistry::Shared().reset();
    host::main_queue::runUntilIdle();
}

}  // namespace
}  // namespace brisel
