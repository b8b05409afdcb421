#pragma once
// The chart screen's tests share one set-up: a phone of 390 x 844 points, a
// started engine with its map side, the neighbours' fakes, the chart screen
// made and loaded with its view in a window driven by fingers, and time on
// the virtual clock.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/chart/chart_view_controller.h"
#include "app/chart/overlays/orvi_map_controller.h"
#include "app/settings/setup_model.h"
#include "app/shell/application_status.h"
#include "app/shell/orvi_main_view_container.h"
#include "app/sync/update_map_message.h"
#include "engine/api/map/orvi_container_view.h"
#include "engine/api/map/orvi_global_context.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/orvi_map_view.h"
#include "engine/api/map/tests/quenmar_test_env.h"
#include "host/device/host_device.h"
#include "host/foundation/host_notification_center.h"
#include "host/gesture/host_touch_dispatcher.h"
#include "host/gesture/host_touch_driver.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/store/host_settings_store.h"
#include "host/window/host_scene.h"
#include "host/window/host_window.h"
#include "tests/support/app_fakes/app_fakes.h"
#include "tests/support/temp_dir.h"
#include "tests/support/touch_input.h"

namespace chart_test {

// Whether a bit of the app's status set is on.
inline bool StatusOn(brisel::StatusMask mask) {
    return brisel::ApplicationStatus::defaultInstance().isStatusEnabled(mask);
}

inline constexpr double kScreenW = 390;
inline constexpr double kScreenH = 844;

class ChartTest : public quenmar_test::FacadeTest {
protected:
    void SetUp() override { SetUpChart(host::UserInterfaceIdiom::kPhone); }

    void SetUpChart(host::UserInterfaceIdiom idiom, bool load = true) {
        // The user's water level lasts for the process: each test starts
        // without one (a chart screen made over "UserWaterLevel" applies it).
        brisel::SetupModel::updateWaterLevel(0);
        saved_ = quenmar_test::UsePortraitScreen(idiom, kScreenW, kScreenH);
        InitializeGlobalContextVars();
        FacadeTest::SetUp();
        brisel::ChartViewController::resetForTests();
        brisel::OrviMapController::resetForTests();
        ClearStatus();
        fakes_ = std::make_unique<app_fakes::AppFakes>();
        fakes_->registerEngineHooks();
        defaults_ =
            std::make_unique<host::SettingsStore>((folder_.path() / "defaults.plist").string());
        OrviRegisterMapHooks();
        quenmar_test::ConfigureAndStart();
        manager_ = Quenmar::getMapManagerIstance();
        ASSERT_TRUE(manager_);
        manager_->drawingThread()->setTileDrawFunction(
            [](OrviContext&, const GridElement&, const std::function<bool()>&) {
                return host::Image::filled(2, 2, host::Color::rgba(0, 0, 1));
            });
        manager_->setTileType();
        if (load) Load();
    }

    // Makes and loads the chart screen and shows it in the window.
    void Load() {
        chart_ = brisel::ChartViewController::create(defaults_.get());
        ASSERT_TRUE(chart_);
        window_ = std::make_shared<host::View>(host::Rect(0, 0, kScreenW, kScreenH));
        chart_->view()->setFrame(window_->bounds());
        window_->addSubview(chart_->view());
        chart_->viewWillAppear(false);
        manager_->mapView()->setFrame(host::Rect(0, 0, kScreenW, kScreenH));
        dispatcher_ = std::make_unique<host::TouchDispatcher>(*window_);
        driver_ = std::make_unique<host::TouchDriver>(*dispatcher_);
        touch_ = std::make_unique<testsupport::TouchInput>(window_);
        Wait(1);
    }

    void TearDown() override {
        touch_.reset();
        driver_.reset();
        dispatcher_.reset();
        if (chart_ && chart_->isViewLoaded()) chart_->view()->removeFromSuperview();
        if (manager_ && manager_->mapView()) manager_->mapView()->removeFromSuperview();
        window_.reset();
        fakes_->quickInfo->join();
        host::main_queue::runUntilIdle();
        chart_.reset();
        brisel::ChartViewController::resetForTests();
        manager_.reset();
        host::main_queue::runUntilIdle();
        FacadeTest::TearDown();
        fakes_.reset();
        brisel::OrviMapController::resetForTests();
        ClearStatus();
        host::Device::Current().SetProfile(saved_);
        InitializeGlobalContextVars();
        brisel::SetupModel::updateWaterLevel(0);
    }

    static void ClearStatus() {
        auto& status = brisel::ApplicationStatus::defaultInstance();
        status.setStatus(status.currentStatus(), false);
    }
    // Time passes on the virtual clock and the main queue runs.
    void Wait(double seconds) {
        host::TouchDriver::wait(seconds);
        fakes_->quickInfo->join();
        host::main_queue::runUntilIdle();
    }
    // The chart screen made in the main container, the root of a real window
    // of the screen's size, so that it can present alerts and panels (after
    // SetUpChart without loading).
    void ShowInMainContainer() {
        chart_ = brisel::ChartViewController::create(defaults_.get());
        ASSERT_TRUE(chart_);
        auto window = std::make_shared<host::Window>(host::Rect(0, 0, kScreenW, kScreenH));
        root_ = brisel::InstantiateMainContainer(defaults_.get());
        window->setRootViewController(root_);
        window->makeKeyAndVisible();
        root_->view()->layoutIfNeeded();
        window_ = window;
        touch_ = std::make_unique<testsupport::TouchInput>(window_);
        inMainContainer_ = true;
    }
    // Takes what the container presents and holds away, then the container
    // out of its window; false when nothing was shown.
    bool CloseMainContainer() {
        if (!inMainContainer_) return false;
        inMainContainer_ = false;
        if (root_) {
            root_->dismiss(false);
            root_->dismissAllContainersAnimated(false);
        }
        Wait(1);
        if (chart_ && chart_->isViewLoaded()) chart_->view()->removeFromSuperview();
        touch_.reset();
        if (auto* window = dynamic_cast<host::Window*>(window_.get())) {
            window->setRootViewController(nullptr);
        }
        root_.reset();
        return true;
    }
    // What the window presents over the container, if anything.
    host::ViewController* Presented() const {
        auto* window = dynamic_cast<host::Window*>(window_.get());
        host::ViewController* top = window ? window->topViewController() : nullptr;
        return top == root_.get() ? nullptr : top;
    }

    // A finger's tap on the control, as the user gives it: it fails when no
    // finger at the control's centre would reach it.
    ::testing::AssertionResult Tap(const host::View* control) {
        if (control == nullptr) return ::testing::AssertionFailure() << "no such control";
        if (!touch_) return ::testing::AssertionFailure() << "no window";
        auto reached = touch_->tapView(*control);
        if (reached) Wait(0.1);
        return reached;
    }
    template <typename V>
    ::testing::AssertionResult Tap(const std::shared_ptr<V>& control) {
        return Tap(static_cast<const host::View*>(control.get()));
    }

    // The chart position under a window point, as drawn now.
    ::OrviMercatorPoint GeoAt(host::Point p) {
        OrviContainerView& c = *manager_->containerView();
        return c.geoPointForViewPoint(window_->convertPointTo(p, &c));
    }
    void CenterAt(::OrviMercatorPoint centre, float mpu) {
        manager_->setMetersPerUnits(mpu);
        manager_->orviMapView()->setGeoCenter(centre);
        Wait(1);
    }

    host::ScopedVirtualClock clock_;
    testsupport::TempDir folder_;
    std::unique_ptr<app_fakes::AppFakes> fakes_;
    std::unique_ptr<host::SettingsStore> defaults_;
    std::shared_ptr<OrviMapManager> manager_;
    std::shared_ptr<brisel::ChartViewController> chart_;
    std::shared_ptr<host::View> window_;
    std::unique_ptr<host::TouchDispatcher> dispatcher_;
    std::unique_ptr<host::TouchDriver> driver_;
    // A user's fingers and keys on whichever window shows the chart screen.
    std::unique_ptr<testsupport::TouchInput> touch_;
    host::DeviceProfile saved_;
    std::shared_ptr<brisel::OrviMainViewContainer> root_;
    bool inMainContainer_ = false;
};

// The operations the observed notifications reach, in the order they run.
class ReactionTrace {
public:
    ReactionTrace() {
        brisel::ChartViewController::setReactionTraceForTests(
            [this](const std::string& operation) { operations.push_back(operation); });
    }
    ~ReactionTrace() { brisel::ChartViewController::setReactionTraceForTests({}); }
    ReactionTrace(const ReactionTrace&) = delete;
    ReactionTrace& operator=(const ReactionTrace&) = delete;
    std::vector<std::string> operations;
};

// One invitation of a 70-point row on the banner at the top of the chart.
class Invitation final : public brisel::InvitationObject {
public:
    double getHeightForCell() const override { return 70; }
    std::string title() const override { return "Invitation"; }
};

// A phone's chart screen in the main container of a real window for every
// test, closed with it at the end.
class PhoneMainContainerChartTest : public ChartTest {
protected:
    void SetUp() override {
        SetUpChart(host::UserInterfaceIdiom::kPhone, false);
        ShowInMainContainer();
        Wait(1);
    }
    void TearDown() override {
        CloseMainContainer();
        ChartTest::TearDown();
    }
};

}  // namespace chart_test
