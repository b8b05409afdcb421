// End to end: the engine started with the products hooks makes the basemap
// downloader; a basemap chart file delivered by the download library (its
// fake, on a thread of its own) is installed into the basemap folder and
// loaded by the engine's drawing contexts through the facade's addBasemap.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <thread>

#include "engine/api/map/orvi_context.h"
#include "engine/api/map/orvi_context_manager.h"
#include "engine/api/map/quenmar.h"
#include "engine/api/map/tests/quenmar_test_env.h"
#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/tests/support/orv_chart_cache_test_hooks.h"
#include "engine/downloads/tests/support/basemaps_library_fake.h"
#include "engine/products/orvi_products_hooks.h"
#include "engine/products/orvi_products_services.h"
#include "host/runloop/host_main_queue.h"
#include "tests/support/temp_dir.h"
#include "tools/chartwriter/chart_writer.h"

namespace basemap_e2e_test {

namespace fs = std::filesystem;

// Counts the install calls the downloader makes on its delegate, so the test can tell one call
// from none or several.
struct Installs final : chartBasemapDownloadDelegate {
    void chartBasemapDownloadDidInstallBasemap() override { ++installed; }
    int installed = 0;
};

// The chart cache is started once for the suite, while the chart registry, a process-wide
// singleton, is emptied before and after each test so that no chart carries over to the next. The
// library fake and the temporary folder are members, so they outlive the test body and TearDown.
class BasemapEndToEndTest : public quenmar_test::FacadeTest {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartFreshChartCacheForTests()); }
    static void TearDownTestSuite() { StopChartCacheForTests(); }
    void SetUp() override {
        FacadeTest::SetUp();
        Orvane::OrvChart::GetInstance().ClearForTests();
    }
    void TearDown() override {
        FacadeTest::TearDown();
        Orvane::OrvChart::GetInstance().ClearForTests();
    }
    downloads_fakes::BasemapsLibraryFake library_;
    testsupport::TempDir dir_;
};

TEST_F(BasemapEndToEndTest, ADeliveredBasemapIsInstalledAndLoadedByTheDrawingContexts) {
    // Comes before the start, since the engine makes the basemap downloader through these hooks;
    // without them the instance fetched below would be missing.
    OrviRegisterProductsHooks();
    quenmar_test::ConfigureAndStart({{"applicationMode", host::SettingValue::Integer(3)}});
    const std::shared_ptr<OrviBasemapDownloader> downloader = Quenmar::getBasemapManagerInstance();
    ASSERT_TRUE(downloader);
    const auto installs = std::make_shared<Installs>();
    downloader->setBasemapDownloadDelegate(installs);
    // The test names this folder but never creates it, so a file found in it later was put there
    // by the downloader.
    const fs::path installed = dir_ / "Basemaps";
    ASSERT_TRUE(downloader->configureWithRequestParameters(
        {{"serverUrl", host::SettingValue::String("https://127.0.0.1:9/")},
         {"basemapInstallationPath", host::SettingValue::String(installed.string())}}));
    // A drawing context of the engine's pool, there before the basemap.
    const std::shared_ptr<OrviContext> context =
        OrviContextManager::defaultManager()->createContext(64, 64, nullptr);
    ASSERT_TRUE(context);
    // Asked for before the fake sends anything, so the notices below, which name request 1, have a
    // download to refer to.
    ASSERT_TRUE(downloader->downloadBasemapsForRegions({"NO"}));

    // A folder apart from the installation folder, so the checks can tell a moved file from one
    // left in place.
    const fs::path delivered = dir_ / "delivered";
    fs::create_directories(delivered);
    ASSERT_TRUE(chartwriter::WriteChartFile((delivered / "world.qz2").string(),
                                            chartwriter::WriteChart(chartwriter::SampleChart())));
    bool answer = false;
    // Plays the library's part in its order: started, file handed over, ended. The install notice
    // returns a result, kept in `answer`.
    std::thread library([&] {
        auto& notices = library_.notices();
        notices.StatusUpdate(1, Orvane::DOWNLOAD_STARTED);
        answer = notices.InstallUpdate(0, UNI::String(delivered.string()), Orvane::RUNNING);
        notices.StatusUpdate(1, Orvane::DOWNLOAD_ENDED);
    });
    // Joining makes `answer` safe to read without a lock. The main thread is blocked meanwhile, so
    // the install has to complete without help from it.
    library.join();
    EXPECT_TRUE(answer);
    EXPECT_TRUE(fs::exists(installed / "world.qz2"));
    // Gone from the delivery folder: the install moves the file and leaves no copy behind.
    EXPECT_FALSE(fs::exists(delivered / "world.qz2"));
    // Two waits in this order: the manager's queue first, which passes the basemap on to the
    // contexts, then the context's own actions, which load it. Asking for the ids sooner could
    // find none.
    ASSERT_TRUE(OrviContextManager::defaultManager()->waitForQueuedActions());
    context->synchronizeActions();
    // Exactly one id, so a basemap loaded twice fails as well as one not loaded.
    EXPECT_EQ(context->basemapIds("world.qz2").size(), 1u);
    // A context made afterwards gets it too.
    const auto later = OrviContextManager::defaultManager()->createContext(32, 32, nullptr);
    later->synchronizeActions();
    EXPECT_EQ(later->basemapIds("world.qz2").size(), 1u);
    // The delegate is told through the main queue, so the queue is run dry before the count is
    // read.
    host::main_queue::runUntilIdle();
    EXPECT_EQ(installs->installed, 1);
    EXPECT_FALSE(downloader->isDownloadActive());
}

}  // namespace basemap_e2e_test
