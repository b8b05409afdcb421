#include "engine/products/orvi_basemap_downloader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/api/map/orvi_context_action.h"
#include "engine/api/map/orvi_context_manager.h"
#include "engine/api/map/tests/quenmar_test_env.h"
#include "engine/downloads/tests/support/basemaps_library_fake.h"
#include "engine/foundation/utl_date_time.h"
#include "engine/plotter/orvi_transfer_item_info.h"
#include "host/runloop/host_main_queue.h"
#include "tests/support/fixture_files.h"
#include "tests/support/temp_dir.h"

namespace basemap_downloader_test {

namespace fs = std::filesystem;
using testsupport::ReadFileText;
using testsupport::WriteFileText;

// The app's delegate: every call by name, on the main thread.
struct Recorder final : chartBasemapDownloadDelegate {
    void chartBasemapDownloadDidStart() override { calls.push_back("start"); }
    void chartBasemapDownloadDidFinish() override { calls.push_back("finish"); }
    void chartBasemapDownloadDidAbort() override { calls.push_back("abort"); }
    void chartBasemapDownloadDidFinishWithNothingToDownload() override {
        calls.push_back("nothing");
    }
    void chartBasemapDownloadDidReceiveError(std::int32_t mask) override {
        calls.push_back("error " + std::to_string(mask));
    }
    void chartBasemapDownloadDidReceiveProgressUpdateWithTotalBytesToDownload(
        std::uint64_t total, std::uint64_t downloaded) override {
        calls.push_back("progress " + std::to_string(downloaded) + "/" + std::to_string(total));
        progressSeen.push_back(downloader->currentDownloadProgress());
    }
    void chartBasemapDownloadDidFinishInstall() override { calls.push_back("install finished"); }
    void chartBasemapDownloadDidInstallBasemap() override { calls.push_back("installed"); }
    void chartBasemapDownloadDidReceiveSizeWithTotalBytesToDownload(std::uint64_t total) override {
        calls.push_back("size " + std::to_string(total));
    }
    std::vector<std::string> calls;
    std::vector<float> progressSeen;
    OrviBasemapDownloader* downloader = nullptr;
};

// A drawing context as the context manager sees one: the actions it gets.
class Contexts final : public OrviContextActionReceiver {
public:
    void enqueueAction(const std::shared_ptr<const OrviContextAction>& action) override {
        std::lock_guard lock(mMutex);
        const auto& p = action->parameters();
        const std::string* text = p.empty() ? nullptr : std::get_if<std::string>(&p[0]);
        mActions.push_back(std::to_string(action->type()) + " " + (text ? *text : ""));
    }
    std::vector<std::string> Take() {
        std::lock_guard lock(mMutex);
        return std::exchange(mActions, {});
    }

private:
    std::mutex mMutex;
    std::vector<std::string> mActions;
};

class BasemapDownloaderTest : public quenmar_test::FacadeTest {
protected:
    void SetUp() override {
        FacadeTest::SetUp();
        quenmar_test::ConfigureAndStart({{"applicationMode", host::SettingValue::Integer(5)}});
        contexts_ = std::make_shared<Contexts>();
        OrviContextManager::defaultManager()->addContext(contexts_);
        downloader_ = std::make_shared<OrviBasemapDownloader>();
        recorder_ = std::make_shared<Recorder>();
        recorder_->downloader = downloader_.get();
        downloader_->setBasemapDownloadDelegate(recorder_);
        installed_ = dir_ / "basemaps";
        ASSERT_TRUE(downloader_->configureWithRequestParameters(
            {{"appName", host::SettingValue::String("Brisel")},
             {"appVersion", host::SettingValue::String("4.2")},
             {"applicationToken", host::SettingValue::String("app-token")},
             {"serverUrl", host::SettingValue::String("https://127.0.0.1:9/")},
             {"embeddedBasemapPath", host::SettingValue::String((dir_ / "shipped").string())},
             {"basemapInstallationPath", host::SettingValue::String(installed_.string())}}));
    }
    void TearDown() override {
        downloader_.reset();
        host::main_queue::runUntilIdle();
        FacadeTest::TearDown();
    }

    // Runs `notice` on a thread of "the library", then the main queue.
    void FromLibrary(const std::function<void(Orvane::OrvBasemapsDownloader&)>& notice) {
        std::thread library([&] { notice(library_.notices()); });
        library.join();
        host::main_queue::runUntilIdle();
        ASSERT_TRUE(OrviContextManager::defaultManager()->waitForQueuedActions());
    }

    // A delivered folder holding these files, each containing its name.
    fs::path Delivered(const std::vector<std::string>& names) {
        const fs::path folder = dir_ / ("delivered" + std::to_string(++deliveries_));
        fs::create_directories(folder);
        for (const std::string& name : names) WriteFileText(folder / name, "new " + name);
        return folder;
    }

    downloads_fakes::BasemapsLibraryFake library_;
    testsupport::TempDir dir_;
    fs::path installed_;
    int deliveries_ = 0;
    std::shared_ptr<Contexts> contexts_;
    std::shared_ptr<OrviBasemapDownloader> downloader_;
    std::shared_ptr<Recorder> recorder_;
};

TEST_F(BasemapDownloaderTest, ConfiguresTheLibraryWithTheKeysAndTheApplicationType) {
    const auto& c = library_.state().configuration;
    EXPECT_EQ(c.appName.toUtf8(), "Brisel");
    EXPECT_EQ(c.appVersion.toUtf8(), "4.2");
    EXPECT_EQ(c.appToken.toUtf8(), "app-token");
    EXPECT_EQ(c.installFolder.toUtf8(), installed_.string());
    EXPECT_EQ(c.applicationType, 3);  // application mode 5
    EXPECT_EQ(c.servers.primary.toUtf8(), "https://127.0.0.1:9/");
    EXPECT_EQ(c.servers.secondary.toUtf8(), "https://127.0.0.1:9/");
    EXPECT_EQ(c.tempFolder.toUtf8(), quenmar_test::Home() + "/Documents/Charts/temp/");
    EXPECT_TRUE(fs::is_directory(quenmar_test::Home() + "/Documents/Charts/temp"));
    library_.state().configureAnswer = Orvane::eAPPTOKEN_INVALID;
    EXPECT_FALSE(downloader_->configureWithRequestParameters({}));
    // Missing keys keep the earlier folders.
    EXPECT_EQ(library_.state().configuration.installFolder.toUtf8(), installed_.string());
}

TEST_F(BasemapDownloaderTest, ADownloadIsFollowedByItsInt32Id) {
    EXPECT_FALSE(downloader_->downloadBasemapsForRegions({}));
    EXPECT_TRUE(library_.state().downloads.empty());

    library_.state().nextReceipt = {-1, Orvane::eREQUEST_REJECTED};
    EXPECT_FALSE(downloader_->downloadBasemapsForRegions({"NO"}));
    EXPECT_EQ(downloader_->currentDownloadID(), OrviBasemapDownloader::kNoRequest);

    // An id a single-precision float cannot hold exactly.
    constexpr std::int32_t kId = (1 << 24) + 1;
    library_.state().nextReceipt = {kId, Orvane::eREQUEST_OK};
    EXPECT_TRUE(downloader_->downloadBasemapsForRegions({"NO", "SE"}));
    EXPECT_EQ(library_.state().downloads.back(), (std::vector<std::string>{"NO", "SE"}));
    EXPECT_EQ(downloader_->currentDownloadID(), kId);
    FromLibrary([](auto& n) { n.StatusUpdate(kId, Orvane::DOWNLOAD_STARTED); });
    EXPECT_TRUE(downloader_->isDownloadActive());
    downloader_->abortBasemapDownload();
    EXPECT_EQ(library_.state().aborted, std::vector<std::int32_t>{kId});
    FromLibrary([](auto& n) { n.StatusUpdate(kId, Orvane::DOWNLOAD_ENDED); });
    EXPECT_FALSE(downloader_->isDownloadActive());
    EXPECT_EQ(downloader_->currentDownloadID(), OrviBasemapDownloader::kNoRequest);
    EXPECT_EQ(recorder_->calls, (std::vector<std::string>{"start", "finish"}));
}

TEST_F(BasemapDownloaderTest, StatesReachTheDelegateAsTheTableSays) {
    struct Case {
        Orvane::DWNLMGR_REQUEST_STATUS state;
        std::vector<std::string> calls;
        bool active;
    };
    const Case cases[] = {
        {Orvane::DESCRIPTION_REQUEST_STARTED, {}, false},
        {Orvane::DOWNLOAD_STARTED, {"start"}, true},
        {Orvane::SUSPENDED, {}, true},
        {Orvane::DOWNLOAD_ABORTED, {"abort"}, false},
        {Orvane::NOTHING_TO_DOWNLOAD, {"nothing"}, false},
        {Orvane::DESCRIPTION_REQUEST_ABORTED, {}, false},
    };
    ASSERT_TRUE(downloader_->downloadBasemapsForRegions({"NO"}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        recorder_->calls.clear();
        FromLibrary([&](auto& n) { n.StatusUpdate(1, c.state); });
        EXPECT_EQ(recorder_->calls, c.calls);
        EXPECT_EQ(downloader_->isDownloadActive(), c.active);
    }
}

TEST_F(BasemapDownloaderTest, ProgressStaysWithinOneAndIsResetAfterTheFinish) {
    ASSERT_TRUE(downloader_->downloadBasemapsForRegions({"NO"}));
    FromLibrary([](auto& n) {
        n.ProgressUpdate(1, 250, 1000);
        n.ProgressUpdate(1, 1500, 1000);  // above the total
        n.ProgressUpdate(1, 7, 0);        // no total known
        n.ProgressUpdate(1, 6'000'000'000ULL, 8'000'000'000ULL);
    });
    EXPECT_EQ(recorder_->progressSeen, (std::vector<float>{0.25f, 1.0f, 1.0f, 0.75f}));
    EXPECT_EQ(recorder_->calls.back(), "progress 6000000000/8000000000");
    FromLibrary([](auto& n) { n.StatusUpdate(1, Orvane::DOWNLOAD_ENDED); });
    EXPECT_EQ(downloader_->currentDownloadProgress(), 0.0f);
}

TEST_F(BasemapDownloaderTest, ASizeRequestTellsTheSizeThenStaysSilentButForErrors) {
    library_.state().totalBytes = 5'000'000'000ULL;  // past 32 bits
    library_.state().nextReceipt = {7, Orvane::eREQUEST_OK};
    ASSERT_TRUE(downloader_->requestBasemapsSizeForRegions({"NO"}));
    FromLibrary([](auto& n) {
        n.StatusUpdate(7, Orvane::DESCRIPTION_REQUEST_ENDED);
        n.StatusUpdate(7, Orvane::DOWNLOAD_ABORTED);
        n.ProgressUpdate(7, 1, 2);
        n.ErrorUpdate(7, {Orvane::eCONNECTION_PROBLEM, Orvane::eTIMEOUT_PROBLEM});
    });
    EXPECT_EQ(library_.state().aborted, std::vector<std::int32_t>{7});
    EXPECT_EQ(recorder_->calls, (std::vector<std::string>{
                                    "size 5000000000", "error " + std::to_string(0x800 | 0x1000)}));
    EXPECT_FALSE(downloader_->shouldNotifyDelegate());
    // The next accepted download speaks again.
    ASSERT_TRUE(downloader_->downloadBasemapsForRegions({"NO"}));
    EXPECT_TRUE(downloader_->shouldNotifyDelegate());
    // A plain download is not asked for its size.
    recorder_->calls.clear();
    FromLibrary([](auto& n) { n.StatusUpdate(7, Orvane::DESCRIPTION_REQUEST_ENDED); });
    EXPECT_TRUE(recorder_->calls.empty());
    EXPECT_EQ(library_.state().aborted.size(), 1u);
}

TEST_F(BasemapDownloaderTest, InstallsADeliveredFolderOnTheInstallationQueueAndLoadsTheBasemaps) {
    fs::create_directories(installed_);
    WriteFileText(installed_ / "world.qz2", "old world");
    const fs::path folder = Delivered({"world.qz2", "north.qz2", "readme.txt"});
    bool answer = false;
    FromLibrary([&](auto& n) {
        answer = n.InstallUpdate(0, UNI::String(folder.string()), Orvane::RUNNING);
    });
    EXPECT_TRUE(answer);
    EXPECT_EQ(ReadFileText(installed_ / "world.qz2"), "new world.qz2");
    EXPECT_EQ(ReadFileText(installed_ / "north.qz2"), "new north.qz2");
    EXPECT_EQ(ReadFileText(installed_ / "readme.txt"), "new readme.txt");
    EXPECT_EQ(ReadFileText(installed_ / "temp/world.qz2"), "old world");  // the backup stays
    EXPECT_EQ(contexts_->Take(),
              (std::vector<std::string>{"3 world.qz2", "1 " + (installed_ / "north.qz2").string(),
                                        "1 " + (installed_ / "world.qz2").string()}));
    EXPECT_EQ(recorder_->calls, std::vector<std::string>{"installed"});

    recorder_->calls.clear();
    FromLibrary([&](auto& n) {
        answer = n.InstallUpdate(0, UNI::String(folder.string()), Orvane::FINISHED);
    });
    EXPECT_TRUE(answer);
    EXPECT_EQ(recorder_->calls, std::vector<std::string>{"install finished"});
}

TEST_F(BasemapDownloaderTest, ThreadOfTheInstallationIsTheQueuesAndTheLibraryWaitsForIt) {
    const fs::path folder = Delivered({"a.qz2"});
    std::thread::id libraryThread;
    std::thread::id installThread;
    downloader_->setFileMover([&](const std::string& from, const std::string& to) {
        installThread = std::this_thread::get_id();
        return std::rename(from.c_str(), to.c_str()) == 0;
    });
    bool answer = false;
    FromLibrary([&](auto& n) {
        libraryThread = std::this_thread::get_id();
        answer = n.InstallUpdate(0, UNI::String(folder.string()), Orvane::FINISHED_WITH_PENDING);
        // The install is done when the answer comes.
        EXPECT_TRUE(fs::exists(installed_ / "a.qz2"));
    });
    EXPECT_TRUE(answer);
    EXPECT_NE(installThread, libraryThread);
    EXPECT_NE(installThread, std::thread::id());
}

TEST_F(BasemapDownloaderTest, RollsBackWhenTheSecondOfThreeMovesFails) {
    fs::create_directories(installed_);
    for (const char* name : {"a.qz2", "b.qz2", "c.qz2"}) {
        WriteFileText(installed_ / name, std::string("old ") + name);
    }
    const fs::path folder = Delivered({"a.qz2", "b.qz2", "c.qz2"});
    downloader_->setFileMover([&](const std::string& from, const std::string& to) {
        if (from == (folder / "b.qz2").string()) return false;
        return std::rename(from.c_str(), to.c_str()) == 0;
    });
    (void)contexts_->Take();
    EXPECT_FALSE(downloader_->installBasemapWithPath(folder.string()));
    ASSERT_TRUE(OrviContextManager::defaultManager()->waitForQueuedActions());
    for (const char* name : {"a.qz2", "b.qz2", "c.qz2"}) {
        EXPECT_EQ(ReadFileText(installed_ / name), std::string("old ") + name) << name;
    }
    EXPECT_TRUE(fs::is_empty(installed_ / "temp"));
    // The engine dropped the three, then has the old three again.
    EXPECT_EQ(contexts_->Take(),
              (std::vector<std::string>{
                  "3 a.qz2", "3 b.qz2", "3 c.qz2", "1 " + (installed_ / "a.qz2").string(),
                  "1 " + (installed_ / "b.qz2").string(), "1 " + (installed_ / "c.qz2").string()}));
    host::main_queue::runUntilIdle();
    EXPECT_TRUE(recorder_->calls.empty());
}

TEST_F(BasemapDownloaderTest, AFolderWithoutBasemapsInstallsItsFilesButAnswersNo) {
    const fs::path folder = Delivered({"notes.txt", "index.xml"});
    EXPECT_FALSE(downloader_->installBasemapWithPath(folder.string()));
    EXPECT_TRUE(fs::exists(installed_ / "notes.txt"));
    EXPECT_TRUE(fs::exists(installed_ / "index.xml"));
}

TEST_F(BasemapDownloaderTest, OnlyPlainFilesOfTheFolderAreInstalled) {
    const fs::path folder = Delivered({"ok.qz2"});
    fs::create_directories(folder / "nested");
    WriteFileText(folder / "nested/deep.qz2", "deep");
    WriteFileText(dir_ / "outside.qz2", "outside");
    fs::create_symlink(dir_ / "outside.qz2", folder / "link.qz2");
    fs::create_directories(folder / "temp");
    EXPECT_TRUE(downloader_->installBasemapWithPath(folder.string()));
    EXPECT_TRUE(fs::exists(installed_ / "ok.qz2"));
    EXPECT_FALSE(fs::exists(installed_ / "nested"));
    EXPECT_FALSE(fs::exists(installed_ / "deep.qz2"));
    EXPECT_FALSE(fs::exists(installed_ / "link.qz2"));
    EXPECT_TRUE(fs::exists(dir_ / "outside.qz2"));
}

TEST_F(BasemapDownloaderTest, WithoutAnInstallationFolderNothingIsInstalled) {
    OrviBasemapDownloader fresh;
    const fs::path folder = Delivered({"a.qz2"});
    EXPECT_FALSE(fresh.basemapModuleDidReceiveInstallUpdate(folder.string(), Orvane::RUNNING));
    EXPECT_FALSE(fresh.basemapModuleDidReceiveInstallUpdate(folder.string(), Orvane::FINISHED));
    EXPECT_TRUE(fs::exists(folder / "a.qz2"));
}

TEST_F(BasemapDownloaderTest, TellsTheLibraryWhichBasemapsShipWithTheApp) {
    Velmarsh::UTL::DateTime date;
    UNI::String path;
    EXPECT_FALSE(library_.notices().IsEmbedded(UNI::String("world.qz2"), path, date));
    downloader_->addEmbeddedBasemapWithFileName("world.qz2", {2020, 1, 2, 3, 4, 5, 600});
    downloader_->addEmbeddedBasemapWithFileName("world.qz2", {2024, 6, 7, 8, 9, 10, 700});
    EXPECT_FALSE(library_.notices().IsEmbedded(UNI::String("other.qz2"), path, date));
    ASSERT_TRUE(library_.notices().IsEmbedded(UNI::String("world.qz2"), path, date));
    EXPECT_EQ(path.toUtf8(), (dir_ / "shipped/world.qz2").string());
    EXPECT_EQ(date, Velmarsh::UTL::DateTime(2024, 6, 7, 8, 9, 10, 0));
}

TEST_F(BasemapDownloaderTest, ListsTheBasemapsACardFolderNeeds) {
    library_.state().toUpdate = {Orvane::OrvPlotterLinkTransferItem(
        Orvane::OrvPlotterLinkTransferItem::kBasemapTile, UNI::String("/b/world.qz2"), 42u)};
    const auto items = downloader_->getToUpdateTilesList("/card");
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 1u);
    EXPECT_EQ((*items)[0]->path(), "/b/world.qz2");
    EXPECT_EQ((*items)[0]->version(), 42u);
    library_.state().compares = false;
    EXPECT_FALSE(downloader_->getToUpdateTilesList("/card"));
}

}  // namespace basemap_downloader_test
