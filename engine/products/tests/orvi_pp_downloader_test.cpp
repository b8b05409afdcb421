#include "engine/products/orvi_pp_downloader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/api/map/tests/quenmar_test_env.h"
#include "engine/products/orvi_progress_handler.h"

namespace pp_downloader_test {

struct Outcomes final : PPDownloadDelegate {
    void onPPDownloadComplete() override { heard.push_back("complete"); }
    void onPPDownloadFailed() override { heard.push_back("failed"); }
    std::vector<std::string> heard;
};

// The controller's library: records the packages asked for.
struct Library {
    std::vector<std::string> packages;
    DownloaderController* controller = nullptr;
};

class PPDownloaderTest : public quenmar_test::FacadeTest {
protected:
    void SetUp() override {
        FacadeTest::SetUp();
        DownloaderController::SetEngineFactory([library = library_](DownloaderController& c) {
            library->controller = &c;
            return std::make_unique<Engine>(library);
        });
    }
    void TearDown() override {
        DownloaderController::SetEngineFactory({});
        FacadeTest::TearDown();
    }

    struct Engine final : DownloaderController::Engine {
        explicit Engine(std::shared_ptr<Library> library) : library(std::move(library)) {}
        bool Configure(const DownloaderController::ConfigurationData&) override { return true; }
        void DownloadPP(const std::string& name) override { library->packages.push_back(name); }
        void Shutdown() override {}
        std::shared_ptr<Library> library;
    };

    std::shared_ptr<Library> library_ = std::make_shared<Library>();
};

TEST_F(PPDownloaderTest, ConfiguresTheControllerFromTheEngineParameters) {
    Quenmar::setDefaultParameters(
        {{"appName", host::SettingValue::String("Brisel")},
         {"appVersion", host::SettingValue::String("4.2")},
         {"remoteConfigurationServer", host::SettingValue::String("https://127.0.0.1:9/config")},
         {"embeddedDataPath", host::SettingValue::String("Library/Data")}});
    OrviPPDownloader downloader;
    const auto& c = downloader.controller()->Configuration();
    EXPECT_EQ(c.appName, "Brisel");
    EXPECT_EQ(c.appVersion, "4.2");
    EXPECT_EQ(c.token, OrviPPDownloader::kDefaultDownloadToken);
    EXPECT_EQ(c.serverAddress, "https://127.0.0.1:9/config");
    EXPECT_EQ(c.dataFolder, host::AppHome::Shared().root() + "/Library/Data/");
    EXPECT_TRUE(c.extra.empty());
}

TEST_F(PPDownloaderTest, TheTokenIsASettingWithTheFixedDefault) {
    OrviPPDownloader::setDownloadToken("issued");
    OrviPPDownloader issued;
    OrviPPDownloader::setDownloadToken("");
    OrviPPDownloader plain;
    EXPECT_EQ(issued.controller()->Configuration().token, "issued");
    EXPECT_EQ(plain.controller()->Configuration().token, OrviPPDownloader::kDefaultDownloadToken);
}

TEST_F(PPDownloaderTest, ThePackageStatusReachesTheDelegate) {
    OrviPPDownloader downloader;
    const auto outcomes = std::make_shared<Outcomes>();
    downloader.setPPDownloadDelegate(outcomes);
    EXPECT_FALSE(downloader.downloadPP("Norway West"));
    EXPECT_EQ(library_->packages, std::vector<std::string>{"Norway West"});
    DownloaderController& c = *library_->controller;
    c.NotifyStatusChanged("DOWNLOADER", BaseNotification({{"pp_status", "success"}}));
    c.NotifyStatusChanged("DOWNLOADER", BaseNotification({{"pp_status", "no space"}}));
    // Another source, a notice without the key, a data notice: nothing.
    c.NotifyStatusChanged("UNINSTALLER", BaseNotification({{"pp_status", "success"}}));
    c.NotifyStatusChanged("DOWNLOADER", BaseNotification({{"status", "success"}}));
    c.NotifyDataChanged("DOWNLOADER", BaseNotification({{"pp_status", "success"}}));
    EXPECT_EQ(outcomes->heard, (std::vector<std::string>{"complete", "failed"}));
}

TEST_F(PPDownloaderTest, ADestroyedDownloaderHearsNothingMore) {
    auto downloader = std::make_unique<OrviPPDownloader>();
    const auto outcomes = std::make_shared<Outcomes>();
    downloader->setPPDownloadDelegate(outcomes);
    const std::shared_ptr<DownloaderController> controller = downloader->controller();
    downloader.reset();
    controller->NotifyStatusChanged("DOWNLOADER", BaseNotification({{"pp_status", "success"}}));
    EXPECT_TRUE(outcomes->heard.empty());
}

TEST(PPDownloaderPlainLibrary, ADownloadWithoutALibraryIsReportedAsFailed) {
    OrviPPDownloader downloader;
    const auto outcomes = std::make_shared<Outcomes>();
    downloader.setPPDownloadDelegate(outcomes);
    EXPECT_FALSE(downloader.downloadPP("Norway"));
    EXPECT_EQ(outcomes->heard, std::vector<std::string>{"failed"});
}

struct Totals final : TotalProgressDelegate {
    void totalProgressDidChange(float total) override { heard.push_back(total); }
    std::vector<float> heard;
};

TEST(OrviProgressHandlerTest, AMissingNameChangesNothing) {
    OrviProgressHandler handler;
    EXPECT_FALSE(handler.addProgressWithName(std::nullopt));
    EXPECT_FALSE(handler.removeProgressWithName(std::nullopt));
    EXPECT_FALSE(handler.progressWithName(std::nullopt, 0.5f));
    EXPECT_FALSE(handler.isProgressActive(std::nullopt));
    EXPECT_FALSE(handler.getActiveProgressList());
}

TEST(OrviProgressHandlerTest, TheDelegateHearsEveryNewTotal) {
    OrviProgressHandler handler;
    auto totals = std::make_shared<Totals>();
    handler.setDelegate(totals);
    ASSERT_TRUE(handler.addProgressWithName("terrain"));
    ASSERT_TRUE(handler.addProgressWithName("basemap"));
    EXPECT_TRUE(handler.progressWithName("basemap", 1.5f));  // stored as 1.0
    EXPECT_FALSE(handler.progressWithName("basemap", 0.5f));
    EXPECT_FLOAT_EQ(handler.getTotalProgress(), 0.5f);
    EXPECT_TRUE(handler.isProgressActive("terrain"));
    EXPECT_EQ(handler.getActiveProgressList(), (std::vector<std::string>{"basemap", "terrain"}));
    ASSERT_TRUE(handler.addProgressWithName("charts"));  // basemap re-based at 1
    ASSERT_TRUE(handler.progressWithName("charts", 1.0f));
    EXPECT_FALSE(std::isnan(handler.getTotalProgress()));
    EXPECT_EQ(totals->heard, (std::vector<float>{0.0f, 0.0f, 0.5f, 0.5f, 0.5f + 0.5f / 3.0f}));
    // A new delegate is the one told; none silences.
    auto later = std::make_shared<Totals>();
    handler.setDelegate(later);
    ASSERT_TRUE(handler.removeProgressWithName("charts"));
    EXPECT_EQ(later->heard.size(), 1u);
    handler.setDelegate({});
    ASSERT_TRUE(handler.removeProgressWithName("terrain"));
    EXPECT_EQ(later->heard.size(), 1u);
    EXPECT_EQ(totals->heard.size(), 5u);
}

}  // namespace pp_downloader_test
