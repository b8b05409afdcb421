/*
 * Runs ApplicationMain with recording delegates and checks the order of launch and activation, the
 * exit codes, the delivery of URLs, pushes and background fetches, and the turning of the
 * interface. The fixture registers a factory for a named scene configuration, and the application
 * delegate answers with that name, which is how the scene gets its delegate. Delegates and
 * notification observers write to one log, so a single comparison proves the order across them.
 * The scene stays alive after a successful run, and the tests go on to work with it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/controller/host_view_controller.h"
#include "host/device/host_application.h"
#include "host/device/host_application_main.h"
#include "host/device/host_device.h"
#include "host/foundation/host_notification_center.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/window/host_scene.h"
#include "host/window/host_screen.h"
#include "host/window/host_window.h"

namespace host {
namespace {

using Log = std::vector<std::string>;

// Logs the scene's callbacks and builds the window when the scene connects. The root controller is
// read at that moment, so a test that wants its own must assign it before Run. The log is held by
// reference and must outlive the delegate.
class RecordingSceneDelegate : public SceneDelegate {
public:
    explicit RecordingSceneDelegate(Log& log) : log_(log) {}
    // Null until willConnect has run, so tests may use it only after a successful Run.
    std::shared_ptr<Window> window;
    std::shared_ptr<ViewController> root = std::make_shared<ViewController>();

    void willConnect(WindowScene& scene, const SceneSession& session,
                     const SceneConnectionOptions&) override {
        log_.push_back("scene connects: " + session.configurationName);
        // The window takes its size from the scene and is attached before it becomes key, and the
        // launch test then finds it as the scene's key window.
        window = std::make_shared<Window>(scene.coordinateSpaceBounds());
        scene.attach(window);
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    void didBecomeActive(WindowScene&) override { log_.push_back("scene active"); }
    void openURLContexts(WindowScene&, const std::vector<OpenURLContext>& contexts) override {
        // Only the first URL is logged, and the list must not be empty, because front() on an
        // empty vector is undefined.
        log_.push_back("scene url " + contexts.front().url);
    }

private:
    Log& log_;
};

// Logs the application's callbacks and answers them from public fields, which a test may change
// before a run or between two steps of it.
class RecordingAppDelegate : public ApplicationDelegate {
public:
    explicit RecordingAppDelegate(Log& log) : log_(log) {}
    bool launches = true;
    std::string configuration = "Default Configuration";
    std::uint32_t orientations = kInterfaceOrientationMaskAll;

    bool didFinishLaunching(const LaunchOptions& options) override {
        log_.push_back("launch from " + options.sourceApplication.value_or("none"));
        return launches;
    }
    SceneConfiguration configurationForConnectingSceneSession(const SceneSession&) override {
        log_.push_back("configuration asked");
        return {configuration};
    }
    void didReceiveNotificationResponse(const PushPayload& userInfo,
                                        std::function<void()> completion) override {
        // The payload of a test must carry a "type" entry. The completion is called before
        // returning, so the caller can check it right after the delivery.
        log_.push_back("push " + userInfo.at("type"));
        completion();
    }
    std::uint32_t supportedInterfaceOrientationsForWindow(const Window*) override {
        return orientations;
    }

private:
    Log& log_;
};

// Gives each test fresh delegates and undoes its changes to process-wide state. The log is
// declared before the two delegates because their constructors bind a reference to it. The device
// profile is saved at construction, before a test can replace it.
class ApplicationMainTest : public ::testing::Test {
protected:
    ScopedVirtualClock clock;
    Log log;
    std::shared_ptr<RecordingSceneDelegate> scene = std::make_shared<RecordingSceneDelegate>(log);
    std::shared_ptr<RecordingAppDelegate> app = std::make_shared<RecordingAppDelegate>(log);
    DeviceProfile savedDevice = Device::Current().Profile();

    void SetUp() override {
        Application::Shared().Reset();
        // The factory reads the scene member when it is called, not when it is registered. It
        // captures the fixture, so TearDown has to unregister it.
        RegisterSceneConfiguration("Default Configuration", [this] { return scene; });
        for (const char* name : {kApplicationDidFinishLaunchingNotification,
                                 kApplicationDidBecomeActiveNotification}) {
            // The name is captured by value because the loop variable changes. The fixture's
            // address is the observer key by which TearDown removes both observers at once.
            NotificationCenter::defaultCenter().addObserver(
                this, name, nullptr, [this, name](const Notification&) { log.push_back(name); });
        }
    }
    void TearDown() override {
        // Observers go first, so that nothing the later steps post reaches the log. The queue is
        // drained last, while the fixture still exists, so that leftover work does not run inside
        // the next test.
        NotificationCenter::defaultCenter().removeObserver(this);
        // There is no scene after a refused launch or once a test has released it.
        if (auto s = ApplicationMainScene()) s->disconnect();
        UnregisterSceneConfigurations();
        Application::Shared().Reset();
        Device::Current().SetProfile(savedDevice);
        main_queue::runUntilIdle();
    }
    // The default condition is true at once, so the loop ends and the result is 0. A null
    // condition leaves the ending to ExitApplicationMain. The bounds of 390 by 844 are the numbers
    // the rotation and status bar tests expect.
    int Run(std::function<bool()> until = [] { return true; }) {
        ApplicationMainOptions options;
        options.launchOptions.sourceApplication = "com.example.files";
        options.sceneBounds = Rect{0, 0, 390, 844};
        options.runUntil = std::move(until);
        options.timeout = std::chrono::seconds(10);
        return ApplicationMain(app, options);
    }
};

TEST_F(ApplicationMainTest, LaunchesConnectsTheNamedSceneAndRunsTheLoop) {
    bool posted = false;
    // Only work on the main queue makes the condition true, so a result of 0 here shows that the
    // loop really runs the queue.
    main_queue::post([&] { posted = true; });
    EXPECT_EQ(Run([&] { return posted; }), 0);
    // The delegate hears of the launch before the notification is posted, and the scene becomes
    // active before the application says so.
    EXPECT_EQ(log, (Log{"launch from com.example.files", kApplicationDidFinishLaunchingNotification,
                        "configuration asked", "scene connects: Default Configuration",
                        "scene active", kApplicationDidBecomeActiveNotification}));
    EXPECT_EQ(Application::Shared().Delegate(), app);
    ASSERT_NE(ApplicationMainScene(), nullptr);
    EXPECT_EQ(ApplicationMainScene()->keyWindow(), scene->window);
    EXPECT_EQ(Application::Shared().State(), ApplicationState::kActive);
    // The scene outlives ApplicationMain until it is released here or disconnected in TearDown.
    ReleaseApplicationMainScene();
    EXPECT_EQ(ApplicationMainScene(), nullptr);
}

// Both failures give 1 and leave no scene: first the delegate returns false, then it names a
// configuration nobody registered.
TEST_F(ApplicationMainTest, ARefusedLaunchOrAnUnknownConfigurationEndsAtOnce) {
    app->launches = false;
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(ApplicationMainScene(), nullptr);
    app->launches = true;
    app->configuration = "Other";
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(ApplicationMainScene(), nullptr);
}

TEST_F(ApplicationMainTest, ExitEndsTheLoopWithItsCode) {
    // Posted before the run, so the exit is requested from inside the loop. With no condition to
    // end it, the result must come from this call.
    main_queue::post([] { ExitApplicationMain(3); });
    EXPECT_EQ(Run(nullptr), 3);
}

TEST_F(ApplicationMainTest, DeliveriesReachTheSceneAndTheDelegate) {
    ASSERT_EQ(Run(), 0);
    // Drops the launch entries, so that the comparison below sees the deliveries alone.
    log.clear();
    DeliverURL("file:///track.gpx");
    bool completed = false;
    DeliverNotificationResponse({{"type", "SHARE_ITEM"}}, [&] { completed = true; });
    EXPECT_EQ(log, (Log{"scene url file:///track.gpx", "push SHARE_ITEM"}));
    EXPECT_TRUE(completed);
    // Without a delegate the completion still runs.
    Application::Shared().SetDelegate(nullptr);
    // Starts at NewData so that the NoData expected below can only come from the callback.
    BackgroundFetchResult result = BackgroundFetchResult::NewData;
    DeliverBackgroundFetch([&](BackgroundFetchResult r) { result = r; });
    EXPECT_EQ(result, BackgroundFetchResult::NoData);
}

// A root controller with the rotation answers a test sets.
class TurningController : public ViewController {
public:
    bool autorotates = true;
    std::uint32_t supported = kInterfaceOrientationMaskAll;
    bool shouldAutorotate() const override { return autorotates; }
    std::uint32_t supportedInterfaceOrientations() const override { return supported; }
};

// A turn needs four things: a device orientation that maps to an interface one, the application's
// mask, a root controller that autorotates and the root's own mask. Each refusing case fails one
// of them and leaves the others open.
TEST_F(ApplicationMainTest, TheSceneTurnsOnlyWhereTheAppAndTheRootControllerAllow) {
    struct Case {
        const char* what;
        int device;  // the device orientation's number
        std::uint32_t app;
        bool autorotates;
        std::uint32_t root;
        InterfaceOrientation expected;
    };
    const std::uint32_t all = kInterfaceOrientationMaskAll;
    // Device number 3 gives LandscapeRight and 4 gives LandscapeLeft. In the last row, clearing
    // bit 0x8 takes LandscapeRight out of the root's mask while the application still allows
    // everything.
    const Case cases[] = {
        {"landscape allowed", 3, all, true, all, InterfaceOrientation::LandscapeRight},
        {"other side", 4, all, true, all, InterfaceOrientation::LandscapeLeft},
        {"upside down", 2, all, true, all, InterfaceOrientation::PortraitUpsideDown},
        {"face up is no orientation", 5, all, true, all, InterfaceOrientation::Portrait},
        {"the app refuses", 3, kInterfaceOrientationMaskPortrait, true, all,
         InterfaceOrientation::Portrait},
        {"the root does not turn", 3, all, false, all, InterfaceOrientation::Portrait},
        {"the root refuses", 3, all, true, kInterfaceOrientationMaskAllButUpsideDown & ~0x8u,
         InterfaceOrientation::Portrait},
    };
    auto root = std::make_shared<TurningController>();
    // Must come before Run, since the scene delegate hands its root to the window while the scene
    // connects.
    scene->root = root;
    ASSERT_EQ(Run(), 0);
    const std::shared_ptr<WindowScene> windowScene = ApplicationMainScene();
    for (const Case& c : cases) {
        // Every case starts in portrait, so a refused turn shows as portrait and nothing carries
        // over from the case before.
        windowScene->setInterfaceOrientation(InterfaceOrientation::Portrait);
        app->orientations = c.app;
        root->autorotates = c.autorotates;
        root->supported = c.root;
        windowScene->deviceDidRotate(c.device);
        EXPECT_EQ(windowScene->interfaceOrientation(), c.expected) << c.what;
        EXPECT_EQ(windowScene->statusBarOrientation(), c.expected) << c.what;
        // Landscape swaps the sides of the 390 by 844 scene, so the window must become 844 wide,
        // and a refused turn must leave it at 390.
        const bool landscape = IsLandscape(c.expected);
        EXPECT_EQ(scene->window->frame().width(), landscape ? 844 : 390) << c.what;
    }
}

// Landscape keeps the full width and gives a height of 0, whereas hiding the bar gives an empty
// rectangle. The second half changes only the idiom of the profile and asks a new controller each
// time, and TearDown puts the saved profile back.
TEST_F(ApplicationMainTest, StatusBarFrameIsTheTopStripInPortraitOnly) {
    ASSERT_EQ(Run(), 0);
    const std::shared_ptr<WindowScene> windowScene = ApplicationMainScene();
    // The expected height is read from the screen, so the test does not depend on one device's
    // inset.
    const double top = Screen::main().safeAreaInsets().top;
    EXPECT_EQ(windowScene->statusBarFrame(), (Rect{0, 0, 390, top}));
    windowScene->setInterfaceOrientation(InterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(windowScene->statusBarFrame().height(), 0);
    EXPECT_EQ(windowScene->statusBarFrame().width(), 844);
    windowScene->setInterfaceOrientation(InterfaceOrientation::Portrait);
    windowScene->setStatusBarHidden(true);
    EXPECT_EQ(windowScene->statusBarFrame(), Rect{});
    // The default controller allows all but upside down on a phone, all on a pad.
    DeviceProfile pad = savedDevice;
    pad.idiom = UserInterfaceIdiom::kPad;
    Device::Current().SetProfile(pad);
    EXPECT_EQ(ViewController().supportedInterfaceOrientations(), kInterfaceOrientationMaskAll);
    DeviceProfile phone = savedDevice;
    phone.idiom = UserInterfaceIdiom::kPhone;
    Device::Current().SetProfile(phone);
    EXPECT_EQ(ViewController().supportedInterfaceOrientations(),
              kInterfaceOrientationMaskAllButUpsideDown);
}

}  // namespace
}  // namespace host
