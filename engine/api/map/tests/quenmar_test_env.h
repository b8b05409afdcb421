#pragma once
// What the facade tests share: one app home for the program (the home is
// fixed on first use), a fresh facade and no hooks at the start and end of
// each test, and recording stand-ins of the services the start makes.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/api/map/orvi_drawing_thread.h"
#include "engine/api/map/orvi_global_context.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/quenmar.h"
#include "engine/api/tests/support/quenmar_test_hooks.h"
#include "host/bundle/host_app_home.h"
#include "host/device/host_device.h"
#include "host/foundation/host_notification_center.h"
#include "host/gesture/host_touch_dispatcher.h"
#include "host/gesture/host_touch_driver.h"
#include "host/graphics/host_image.h"
#include "host/runloop/host_main_queue.h"
#include "tests/support/temp_dir.h"

namespace quenmar_test {

// The program's app home: a temporary folder when this program chose it.
inline const std::string& Home() {
    static testsupport::TempDir folder;
    static const std::string home = [] {
        host::AppHome::SetSharedRoot((folder.path() / "home").string());
        host::AppHome::Shared().CreateLayout();
        return host::AppHome::Shared().root();
    }();
    return home;
}

// Bulk parameters, a configuration with a developer token, and the start.
inline void ConfigureAndStart(const Quenmar::Dictionary& parameters = {}) {
    Quenmar::setDefaultParameters(parameters);
    Quenmar::configure(R"({"platform":"ios","server_url":"https://mobile-alpha.example.net/"})");
    Quenmar::start();
}

// Makes the device a portrait screen of that idiom and size in points and
// answers the profile it replaced, for the test to put back at its end.
inline host::DeviceProfile UsePortraitScreen(host::UserInterfaceIdiom idiom, double widthPt,
                                             double heightPt, double scale = 1) {
    const host::DeviceProfile saved = host::Device::Current().Profile();
    host::DeviceProfile profile = host::MachineDeviceProfile();
    profile.idiom = idiom;
    profile.screenWidthPt = widthPt;
    profile.screenHeightPt = heightPt;
    profile.screenScale = scale;
    profile.orientation = host::DeviceOrientation::kPortrait;
    host::Device::Current().SetProfile(profile);
    return saved;
}

class FacadeTest : public testing::Test {
protected:
    void SetUp() override {
        Home();
        QuenmarClearHooksForTests();
        QuenmarResetForTests();
        std::error_code ignored;
        std::filesystem::remove(Home() + "/Documents/routeTrackMarker", ignored);
    }
    void TearDown() override {
        QuenmarResetForTests();
        QuenmarClearHooksForTests();
    }
};

// A facade started with the map hooks on a portrait screen, its map manager
// drawing every tile as a small picture of one colour so that no chart is
// needed; the screen and the map's globals are put back at the end.
class MapFacadeTest : public FacadeTest {
protected:
    // Called first from the test's SetUp. manager_ stays null where the
    // start made no map manager.
    void StartMap(host::UserInterfaceIdiom idiom, double widthPt, double heightPt,
                  host::Color tileColor = host::Color::rgba(0, 0, 1)) {
        saved_ = UsePortraitScreen(idiom, widthPt, heightPt);
        InitializeGlobalContextVars();
        FacadeTest::SetUp();
        OrviRegisterMapHooks();
        ConfigureAndStart();
        manager_ = Quenmar::getMapManagerIstance();
        if (manager_) {
            manager_->drawingThread()->setTileDrawFunction(
                [tileColor](OrviContext&, const GridElement&, const std::function<bool()>&) {
                    return host::Image::filled(2, 2, tileColor);
                });
        }
    }
    void TearDown() override {
        manager_.reset();
        host::main_queue::runUntilIdle();
        FacadeTest::TearDown();
        host::Device::Current().SetProfile(saved_);
        InitializeGlobalContextVars();
    }

    std::shared_ptr<OrviMapManager> manager_;
    host::DeviceProfile saved_;
};

// A started facade's map view in a view of its own, driven by fingers
// through the host's touch dispatch; the fixture's notification observers
// are removed at its end.
class MapWindowTest : public MapFacadeTest {
protected:
    void PutMapInWindow(double widthPt, double heightPt) {
        window_ = std::make_shared<host::View>(host::Rect(0, 0, widthPt, heightPt));
        window_->addSubview(manager_->mapView());
        manager_->mapView()->setFrame(host::Rect(0, 0, widthPt, heightPt));
        dispatcher_ = std::make_unique<host::TouchDispatcher>(*window_);
        driver_ = std::make_unique<host::TouchDriver>(*dispatcher_);
    }
    void TearDown() override {
        host::NotificationCenter::defaultCenter().removeObserver(this);
        driver_.reset();
        dispatcher_.reset();
        if (window_) manager_->mapView()->removeFromSuperview();
        window_.reset();
        MapFacadeTest::TearDown();
    }

    std::shared_ptr<host::View> window_;
    std::unique_ptr<host::TouchDispatcher> dispatcher_;
    std::unique_ptr<host::TouchDriver> driver_;
};

}  // namespace quenmar_test
