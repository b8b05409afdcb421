#pragma once
// The chart screen over the real engine and the demo chart set, with the
// neighbours' fakes in place: what the end-to-end and rendering tests of the
// chart screen share. Time runs on the virtual clock.

#include <gtest/gtest.h>

#include <memory>

#include "app/chart/chart_view_controller.h"
#include "app/chart/overlays/orvi_map_controller.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/orvi_map_view.h"
#include "engine/api/map/orvi_mercator.h"
#include "engine/api/map/quenmar.h"
#include "engine/api/map/tests/demo_chart_test.h"
#include "host/gesture/host_touch_dispatcher.h"
#include "host/gesture/host_touch_driver.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/store/host_settings_store.h"
#include "host/window/host_screen.h"
#include "host/window/host_window.h"
#include "tests/support/app_fakes/app_fakes.h"
#include "tests/support/temp_dir.h"

namespace chart_test {

class EngineChartTest : public quenmar_test::DemoChartTest {
protected:
    using DemoChartTest::DemoChartTest;

    void SetUp() override {
        DemoChartTest::SetUp();
        brisel::ChartViewController::resetForTests();
        brisel::OrviMapController::resetForTests();
        fakes_ = std::make_unique<app_fakes::AppFakes>();
    }

    void TearDown() override {
        driver_.reset();
        dispatcher_.reset();
        window_.reset();
        fakes_->quickInfo->join();
        if (manager_) {
            ReleaseManager(*manager_);
            if (manager_->mapView()) manager_->mapView()->removeFromSuperview();
        }
        chart_.reset();
        brisel::ChartViewController::resetForTests();
        manager_.reset();
        DemoChartTest::TearDown();
        fakes_.reset();
        brisel::OrviMapController::resetForTests();
    }

    // The engine configured and started over the installed demo set as the
    // app's start does it; `draws_` hears the map manager's drawings.
    void StartEngine() {
        Quenmar::setDefaultParameters({});
        Quenmar::configure(
            R"({"platform":"ios","server_url":"https://mobile-alpha.example.net/"})");
        ASSERT_TRUE(Quenmar::restoreTileCoverageWithPath(charts_ + "/"));
        OrviRegisterMapHooks();
        Quenmar::start();
        manager_ = Quenmar::getMapManagerIstance();
        ASSERT_TRUE(manager_);
        manager_->setDelegate(&draws_);
    }

    // Where the chart screen first shows the demo harbour: 8 metres a point
    // over the Golden Gate, kept as the app keeps its last position.
    static ::OrviMercatorPoint HarbourCentre() {
        return OrviMercatorPointFromCLLocation(37.815, -122.48);
    }
    // The chart screen made from that kept position and shown in a window of
    // the screen's size.
    void ShowChartInWindow() {
        defaults_ =
            std::make_unique<host::SettingsStore>((folder_.path() / "defaults.plist").string());
        const ::OrviMercatorPoint centre = HarbourCentre();
        defaults_->SetFloat("Zoom", 8);
        defaults_->SetInteger("Center-x", centre.x);
        defaults_->SetInteger("Center-y", centre.y);
        chart_ = brisel::ChartViewController::create(defaults_.get());
        ASSERT_TRUE(chart_);
        window_ = std::make_shared<host::Window>(host::Screen::main().bounds());
        chart_->view()->setFrame(window_->bounds());
        window_->addSubview(chart_->view());
        window_->makeKeyAndVisible();
        chart_->viewWillAppear(false);
    }

    void Wait(double seconds) {
        host::TouchDriver::wait(seconds);
        fakes_->quickInfo->join();
        host::main_queue::runUntilIdle();
    }

    host::ScopedVirtualClock clock_;
    testsupport::TempDir folder_;
    std::unique_ptr<app_fakes::AppFakes> fakes_;
    std::shared_ptr<OrviMapManager> manager_;
    std::unique_ptr<host::SettingsStore> defaults_;
    std::shared_ptr<brisel::ChartViewController> chart_;
    std::shared_ptr<host::Window> window_;
    std::unique_ptr<host::TouchDispatcher> dispatcher_;
    std::unique_ptr<host::TouchDriver> driver_;
    quenmar_test::DrawCounter draws_;
};

}  // namespace chart_test
