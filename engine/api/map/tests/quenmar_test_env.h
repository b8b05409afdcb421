#pragma once
// What the facade tests share: one app home for the program (the home is
// fixed on first use), a fresh facade and no hooks at the start and end of
// each test, and recording stand-ins of the services the start makes.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/api/map/quenmar.h"
#include "engine/api/tests/support/quenmar_test_hooks.h"
#include "host/bundle/host_app_home.h"
#include "host/device/host_device.h"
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

}  // namespace quenmar_test
