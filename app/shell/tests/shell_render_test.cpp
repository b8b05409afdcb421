/*
 * Puts one shell screen at a time in a window, lets virtual time pass until its animations have
 * settled, and compares the window with its own reference picture. The fixture owns what the tests
 * share: the virtual clock, and the device profile, which is global and must be put back. Each
 * test copies the saved profile, changes the fields it needs and calls UseProfile before it
 * creates the window, then calls wait and finally MatchShellReference. CaptionScreen fills the
 * panels of the root container with a flat colour and a caption, so that picture shows the
 * container's layout and not the content of real pages.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/shell/activities_view_controller.h"
#include "app/shell/logo_view_controller.h"
#include "app/shell/orvi_main_view_container.h"
#include "app/shell/push_notification_permission_page.h"
#include "app/shell/tests/user_profile_fake.h"
#include "app/shell/whats_new.h"
#include "app/ui/orvi_container_view_controller.h"
#include "host/controller/host_navigation_controller.h"
#include "host/device/host_device.h"
#include "host/graphics/host_image.h"
#include "host/render/host_compositor.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/runloop/host_run_loop.h"
#include "host/store/host_settings_store.h"
#include "host/text/host_font.h"
#include "host/ui/host_label.h"
#include "host/window/host_screen.h"
#include "host/window/host_window.h"
#include "tests/support/host_reference_image.h"
#include "tests/support/temp_dir.h"

// The shell's screens rendered with the host compositor and compared with
// references checked by eye (app/shell/tests/data). A missing reference
// fails; scripts/update-references writes new ones. QUENMAR_RENDER_OUT=<folder>
// also writes the rendered images there.

namespace brisel {
namespace {

// The window at one pixel a point, against its reference.
void MatchShellReference(host::Window& window, const std::string& name) {
    host::RenderOptions options;
    options.scale = 1;
    testsupport::ExpectImageMatchesReference(host::RenderView(window, options),
                                             "app/shell/tests/data/" + name);
}

// A plain screen with a colour and a caption.
class CaptionScreen : public host::ViewController, public OrviContainedScreen {
public:
    // Without a size the optional stays empty, and preferredContainerSize then states no wish to
    // the container.
    CaptionScreen(std::string caption, host::Color color, std::optional<host::Size> size = {})
        : caption_(std::move(caption)), color_(color), size_(size) {}
    void viewDidLoad() override {
        view()->setBackgroundColor(color_);
        auto label = std::make_shared<host::Label>(host::Rect(12, 60, 260, 24));
        label->setText(caption_);
        view()->addSubview(label);
    }
    std::optional<bool> containerShouldDisableHandle() const override { return false; }
    std::optional<host::Size> preferredContainerSize() const override { return size_; }

private:
    std::string caption_;
    host::Color color_;
    std::optional<host::Size> size_;
};

// Keeps the global device, screen and queues from carrying state from one picture to the next.
class ShellRender : public ::testing::Test {
protected:
    // A fixture member outlives TearDown, so the work drained there still runs on virtual time.
    host::ScopedVirtualClock clock;
    // Read while the fixture is constructed, before a test can change the profile; TearDown
    // restores exactly this copy.
    host::DeviceProfile saved = host::Device::Current().Profile();
    void SetUp() override { host::Font::setFixedMetricMode(false); }
    // The device and its screen: other tests may leave the screen with
    // metrics of their own, so each picture takes the screen of its profile.
    void UseProfile(const host::DeviceProfile& profile) {
        // The order matters: the screen takes its metrics from the current device, so the profile
        // has to be set first.
        host::Device::Current().SetProfile(profile);
        host::Screen::main().resetToDevice();
    }
    // The first drain runs posted work, so that timers and animations it starts exist before the
    // clock moves. The second runs what the advance itself posted. The milliseconds are virtual,
    // so a long wait costs no real time.
    void wait(int ms) {
        host::main_queue::runUntilIdle();
        clock.advance(std::chrono::milliseconds(ms));
        host::main_queue::runUntilIdle();
    }
    void TearDown() override {
        host::Device::Current().SetProfile(saved);
        // The screen keeps the metrics of the last profile a window asked
        // for: the next picture must not inherit this one's screen.
        host::Screen::main().resetToDevice();
        // Drained before the discard, because the drained work may itself leave something pending
        // on the run loop that would otherwise fire in the next test.
        host::main_queue::runUntilIdle();
        host::RunLoop::main().discardPending();
    }
};

TEST_F(ShellRender, LogoPageThreeSecondsAfterItAppeared) {
    // A copy, so fields not set here keep the values of the saved profile.
    host::DeviceProfile phone = saved;
    phone.idiom = host::UserInterfaceIdiom::kPhone;
    phone.orientation = host::DeviceOrientation::kPortrait;
    UseProfile(phone);
    auto window = std::make_shared<host::Window>(host::Rect(0, 0, 390, 844));
    auto page = LogoViewController::Create({});
    window->setRootViewController(page);
    window->makeKeyAndVisible();
    // 100 ms past the three seconds, so that what is due at 3000 ms has happened.
    wait(3100);
    MatchShellReference(*window, "shell_logo_page.png");
}

TEST_F(ShellRender, RootContainerOnAPadInLandscapeWithItsPanels) {
    host::DeviceProfile pad = saved;
    pad.idiom = host::UserInterfaceIdiom::kPad;
    pad.orientation = host::DeviceOrientation::kLandscapeLeft;
    pad.safeAreaInsetsPt = {24, 0, 20, 0};
    UseProfile(pad);
    // Locals are destroyed in reverse order: the container and window go first, then the store the
    // container was given a raw pointer to, then the folder that holds the store's path. Keep the
    // declarations in this order.
    testsupport::TempDir dir;
    host::SettingsStore defaults((dir.path() / "defaults").string());
    auto window = std::make_shared<host::Window>(host::Rect(0, 0, 1180, 820));
    auto root = InstantiateMainContainer(&defaults);
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    // The three panels are presented after the container is in a visible window, and without
    // animation, so they need no frames of their own to arrive.
    root->presentLeftController(
        std::make_shared<CaptionScreen>("Menu", host::Color::rgba8(236, 240, 245)), false);
    root->presentBottomController(
        std::make_shared<CaptionScreen>("Bottom sheet", host::Color::rgba8(255, 247, 230)), false);
    root->presentFloatingController(
        std::make_shared<CaptionScreen>("Floating window", host::Color::rgba8(230, 255, 236)),
        false);
    wait(1000);
    // The bottom screen gives no preferred size, so the 95 does not come from CaptionScreen but
    // from the container's side. These two checks name a wrong layout more clearly than a
    // differing picture would.
    EXPECT_EQ(root->getBottomContainerHeight(), 95);
    EXPECT_GT(root->getHandleWidth(), 0);
    MatchShellReference(*window, "shell_root_container_pad.png");
}

TEST_F(ShellRender, PushPermissionPageAfterItsFade) {
    host::DeviceProfile phone = saved;
    phone.idiom = host::UserInterfaceIdiom::kPhone;
    phone.orientation = host::DeviceOrientation::kPortrait;
    UseProfile(phone);
    auto window = std::make_shared<host::Window>(host::Rect(0, 0, 390, 844));
    // The exits are left at their defaults, since the test looks at the page and does not leave
    // it.
    auto page = std::make_shared<PushNotificationPermissionPage>(OnboardingExits{});
    window->setRootViewController(page);
    window->makeKeyAndVisible();
    wait(2000);
    MatchShellReference(*window, "shell_push_permission_page.png");
}

TEST_F(ShellRender, ActivitiesPageWithTenActivitiesTwoSelectedAndTheMoreBubble) {
    host::DeviceProfile phone = saved;
    phone.idiom = host::UserInterfaceIdiom::kPhone;
    phone.orientation = host::DeviceOrientation::kPortrait;
    // The same 375 by 667 as the window below, so screen and window agree on the size.
    phone.screenWidthPt = 375;
    phone.screenHeightPt = 667;
    phone.safeAreaInsetsPt = {20, 0, 0, 0};
    UseProfile(phone);
    const char* const names[] = {"Sailing", "Fishing",  "Kayaking", "Diving",       "Cruising",
                                 "Racing",  "Paddling", "Surfing",  "Water skiing", "Anchoring"};
    std::vector<OrviUserActivities> catalogue;
    // Activities 0 and 3 are selected. Index 0 is even and has an icon, index 3 is odd and has
    // none, so the selected look is drawn in both layouts.
    for (int i = 0; i < 10; ++i) {
        // Every other bubble has an icon, to show both layouts of the cell.
        catalogue.push_back({"activity" + std::to_string(i), names[i],
                             i % 2 == 0 ? "icon" + std::to_string(i) + ".png" : "",
                             i == 0 || i == 3});
    }
    auto profile = std::make_shared<RecordingProfile>();
    profile->moreTitle = "More";
    profile->storeUserActivities(catalogue, "More", "");
    ActivitiesServices services;
    // The lambda holds its own shared pointer, so the profile lives as long as the services that
    // ask for it.
    services.userProfileManager = [profile] { return profile; };
    // Ignores the name and answers one flat 28 by 28 image, so the picture does not depend on icon
    // files.
    services.loadImage = [](const std::string&) {
        return host::Image::filled(28, 28, host::Color::rgba8(255, 214, 102));
    };
    auto window = std::make_shared<host::Window>(host::Rect(0, 0, 375, 667));
    // An empty controller is the root, so the page arrives by a push on top of it.
    auto navigation =
        std::make_shared<host::NavigationController>(std::make_shared<host::ViewController>());
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    auto page = std::make_shared<ActivitiesViewController>(services);
    navigation->pushViewController(page, false);
    wait(1000);
    // Ten activities were stored, but the page lists seven at this point. The assertion ends the
    // test before the picture, as a wrong count would make the comparison hard to read.
    ASSERT_EQ(page->activities().size(), 7u);
    MatchShellReference(*window, "shell_activities_page.png");
}

TEST_F(ShellRender, WhatsNewPageAfterItsFade) {
    host::DeviceProfile phone = saved;
    phone.idiom = host::UserInterfaceIdiom::kPhone;
    phone.orientation = host::DeviceOrientation::kPortrait;
    UseProfile(phone);
    auto window = std::make_shared<host::Window>(host::Rect(0, 0, 390, 844));
    auto page = WhatsNewViewController::Create({});
    window->setRootViewController(page);
    window->makeKeyAndVisible();
    wait(2000);
    MatchShellReference(*window, "shell_whats_new_page.png");
}

}  // namespace
}  // namespace brisel
