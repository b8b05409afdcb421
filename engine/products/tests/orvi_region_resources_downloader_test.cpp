/*
 * Checks the app's downloader of region resources in both directions against a fake library, and
 * finally against the library's own downloader. Calls go down with setting values turned into
 * plain region codes, and the fake records them as jobs; notices come up and reach the app's
 * delegate as standard strings, lists and maps. The fake is a member of the fixture, so it is in
 * place before a test makes its downloader.
 */
#include "engine/products/orvi_region_resources_downloader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/downloads/tests/support/region_resources_library_fake.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "host/device/host_device.h"

namespace region_resources_test {

using host::SettingValue;

// Keeps the latest notice of each kind. The thread is noted for the set-up notice alone.
struct AppDelegate final : OrvRegionResourcesDownloaderDelegate {
    void regionResourcesDownloaderDidSetUpForRegions(const std::vector<std::string>& c) override {
        setUp = c;
        thread = std::this_thread::get_id();
    }
    void regionResourcesDownloaderDidDownloadRegionIcons(const RegionPaths& p) override {
        icons = p;
    }
    void regionResourcesDownloaderDidDownloadRegionScreenshots(const RegionPaths& p) override {
        screenshots = p;
    }
    std::vector<std::string> setUp;
    RegionPaths icons;
    RegionPaths screenshots;
    std::thread::id thread;
};

class RegionResourcesTest : public testing::Test {
protected:
    void TearDown() override { host::Device::Current().SetProfile(saved_); }
    downloads_fakes::RegionResourcesLibraryFake library_;
    // Read when the fixture is made, before a test changes the device. The device object is shared
    // by the process, so TearDown must put this profile back or later tests would see the wrong
    // idiom.
    host::DeviceProfile saved_ = host::Device::Current().Profile();
};

TEST_F(RegionResourcesTest, MakesTheLibraryDownloaderWithTheResourcesFolderServerAndToken) {
    OrviRegionResourcesDownloader downloader("https://127.0.0.1:9/res", "app-token");
    std::string folder = Orvane::OrvGlobalSettings::GetInstance().GetEmbeddedDataPath().toUtf8();
    // A slash is added when the path has none at its end, so "/data" and "/data/" both lead to
    // "/data/RegionsResources/". An empty path gets no slash, which keeps the folder from landing
    // at the root.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    EXPECT_EQ(library_.state().setup.resourcesFolder.toUtf8(), folder + "RegionsResources/");
    EXPECT_EQ(library_.state().setup.server.toUtf8(), "https://127.0.0.1:9/res");
    EXPECT_EQ(library_.state().setup.appToken.toUtf8(), "app-token");
}

TEST_F(RegionResourcesTest, OnlyStringElementsBecomeRegionCodes) {
    OrviRegionResourcesDownloader downloader("s", "t");
    // Neither element is a string, so the list of codes ends up empty. The job is still handed to
    // the library, and its answer is returned.
    EXPECT_TRUE(downloader.setUpForRegions({SettingValue::Integer(1), SettingValue::Double(2.5)}));
    EXPECT_TRUE(downloader.downloadRegionIcons(
        {SettingValue::String("NO"), SettingValue::Bool(true), SettingValue::String("SE")}));
    // From here the library refuses jobs. The refusal comes back as false, but the fake records
    // the job all the same, which is why DK is in the list below.
    library_.state().takesJobs = false;
    EXPECT_FALSE(downloader.setUpForRegions({SettingValue::String("DK")}));
    using Jobs = std::vector<std::pair<std::string, std::vector<std::string>>>;
    EXPECT_EQ(library_.state().jobs,
              (Jobs{{"setUp", {}}, {"icons", {"NO", "SE"}}, {"setUp", {"DK"}}}));
}

// The idiom is read at each call and not when the downloader is made: one downloader asks for
// phone screenshots, and after the profile changes, for tablet ones.
TEST_F(RegionResourcesTest, ScreenshotsFollowTheDevicesIdiom) {
    OrviRegionResourcesDownloader downloader("s", "t");
    for (const auto idiom : {host::UserInterfaceIdiom::kPhone, host::UserInterfaceIdiom::kPad}) {
        host::DeviceProfile profile = saved_;
        profile.idiom = idiom;
        host::Device::Current().SetProfile(profile);
        EXPECT_TRUE(downloader.downloadRegionScreenshots({SettingValue::String("NO")}));
    }
    // Stops the test here if a job is missing, since the next lines index both.
    ASSERT_EQ(library_.state().jobs.size(), 2u);
    EXPECT_EQ(library_.state().jobs[0].first, "screenshots phone");
    EXPECT_EQ(library_.state().jobs[1].first, "screenshots tablet");
}

TEST_F(RegionResourcesTest, DisplayNameIsEmptyForAnUnknownRegion) {
    library_.state().names["NO"] = "Norway";
    OrviRegionResourcesDownloader downloader("s", "t");
    EXPECT_EQ(downloader.getRegionDisplayName("NO"), "Norway");
    // An unknown region gives an empty name and no error, so a caller has to test for that before
    // showing it.
    EXPECT_EQ(downloader.getRegionDisplayName("XX"), "");
}

// The delegate is called straight on the thread that the library uses for its notice, with no hop
// to the main queue. An app that touches its interface from these methods has to change threads
// itself.
TEST_F(RegionResourcesTest, NoticesReachTheAppsDelegateOnTheLibrarysThread) {
    OrviRegionResourcesDownloader downloader("s", "t");
    const auto app = std::make_shared<AppDelegate>();
    downloader.setDelegate(app);
    std::thread::id libraryThread;
    std::thread library([&] {
        libraryThread = std::this_thread::get_id();
        Orvane::OrvList<UNI::String> codes;
        codes.push_back(UNI::String("SE"));
        codes.push_back(UNI::String("NO"));
        auto& n = library_.notices();
        n.DidSetUpForRegions(codes);
        n.DidDownloadRegionIcons({{UNI::String("NO"), UNI::String("/res/NO.png")}});
        n.DidDownloadRegionScreenshots({{UNI::String("SE"), UNI::String("/res/SE_1.jpg")}});
    });
    // The join must come before the checks: it ends the writes of the other thread to the delegate
    // and to libraryThread, so that reading them here is no race.
    library.join();
    EXPECT_EQ(app->setUp, (std::vector<std::string>{"SE", "NO"}));
    EXPECT_EQ(app->thread, libraryThread);
    EXPECT_EQ(app->icons, (AppDelegate::RegionPaths{{"NO", "/res/NO.png"}}));
    EXPECT_EQ(app->screenshots, (AppDelegate::RegionPaths{{"SE", "/res/SE_1.jpg"}}));
    // Without a delegate the notices go nowhere.
    downloader.setDelegate({});
    app->setUp.clear();
    library_.notices().DidSetUpForRegions({});
    EXPECT_TRUE(app->setUp.empty());
}

// The library's own downloader: nothing to do for no codes, no name before
// a set-up described the region, and icons of an undescribed region end at
// once without a request.
TEST(RegionResourcesOwnLibrary, RefusesEmptyJobsAndKnowsNoNameBeforeASetUp) {
    // There is no fixture here and so no fake. The refusals of empty lists come from the library,
    // since the same call with no usable codes was accepted when the fake took it.
    OrviRegionResourcesDownloader downloader("https://127.0.0.1:1/", "t");
    EXPECT_FALSE(downloader.setUpForRegions({}));
    EXPECT_FALSE(downloader.downloadRegionIcons({}));
    EXPECT_FALSE(downloader.downloadRegionScreenshots({}));
    EXPECT_EQ(downloader.getRegionDisplayName("NO"), "");
}

}  // namespace region_resources_test
