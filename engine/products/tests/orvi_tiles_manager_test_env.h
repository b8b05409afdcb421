#pragma once
// The tiles manager over the fake download library and a recording
// environment, with delegates that log every call and whether it came on
// the main thread.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/api/map/tests/quenmar_test_env.h"
#include "engine/downloads/tests/support/fake_download_library.h"
#include "engine/products/orvi_tiles_manager.h"
#include "host/runloop/host_main_queue.h"

namespace tiles_manager_test {

// The events of the delegates and the environment, in order.
struct Events {
    std::vector<std::string> all;
    bool offMain = false;
    void Add(std::string event) {
        offMain = offMain || !host::main_queue::isMainThread();
        all.push_back(std::move(event));
    }
};

class FakeEnvironment final : public OrviTilesManagerEnvironment {
public:
    explicit FakeEnvironment(Events& events) : events_(events) {}
    std::int32_t reachabilityStatus() const override { return reachability; }
    float metersPerUnits() const override { return mpu; }
    bool satelliteImageryOnLand() const override { return satelliteOnLand; }
    void setEnableMapCaching(bool on) override { events_.Add(on ? "caching on" : "caching off"); }
    void setToSoftRedraw() override { events_.Add("setToSoftRedraw"); }
    void softReDrawAllTile() override { events_.Add("softReDrawAllTile"); }
    void deleteDBTiles() override { events_.Add("deleteDBTiles"); }
    void emptyZoomCache() override { events_.Add("emptyZoomCache"); }
    std::optional<std::string> remoteValue(const std::string&) const override {
        return std::nullopt;
    }
    bool downloadsRestrictedByRegion() const override { return true; }
    std::shared_ptr<vmh::IJWTsUserInterface> tokens() const override { return nullptr; }
    std::shared_ptr<OrvNetwork::RegionsTileCoverage> regionsTileCoverage() const override {
        return nullptr;
    }

    std::int32_t reachability = 2;
    float mpu = 100.0f;
    bool satelliteOnLand = false;

private:
    Events& events_;
};

struct ManualDelegate final : OrviChartManualDownloadDelegate {
    explicit ManualDelegate(Events& e) : events(e) {}
    void chartManualDownloadDidReceiveProgressUpdate(std::uint64_t total,
                                                     std::uint64_t done) override {
        events.Add("progress " + std::to_string(total) + "/" + std::to_string(done));
    }
    void chartManualDownloadDidStart() override { events.Add("didStart"); }
    void chartManualDownloadDidFinish() override { events.Add("didFinish"); }
    void chartUpdateDownloadDidFinish() override { events.Add("updateDidFinish"); }
    void chartManualDownloadDidAbort() override { events.Add("didAbort"); }
    void chartManualDownloadDidFinishWithNothingToDownload() override {
        events.Add("nothingToDownload");
    }
    void chartManualDownloadDidStartJSONRequest() override { events.Add("startJSON"); }
    void chartManualDownloadDidFinishJSONRequest() override { events.Add("finishJSON"); }
    void chartManualDownloadDidReceiveError(std::int32_t mask) override {
        char text[32];
        std::snprintf(text, sizeof text, "error 0x%x", static_cast<unsigned>(mask));
        events.Add(text);
    }
    void chartManualDownloadDidInstallTiles(std::uint32_t t08, std::uint32_t t32) override {
        events.Add("installed " + std::to_string(t08) + "/" + std::to_string(t32));
    }
    void chartDownloadDidEndSyncCallback() override { events.Add("endSync"); }
    void chartDownloadDidAbortSyncCallback() override { events.Add("abortSync"); }
    Events& events;
};

struct AutoDelegate final : OrviChartAutoDownloadDelegate {
    explicit AutoDelegate(Events& e) : events(e) {}
    void chartAutoDownloadDidStart() override { events.Add("auto didStart"); }
    void chartAutoDownloadDidFinish() override { events.Add("auto didFinish"); }
    void chartAutoDownloadDidAbort() override { events.Add("auto didAbort"); }
    void chartAutoDownloadDidReceiveError(std::int32_t mask) override {
        char text[32];
        std::snprintf(text, sizeof text, "auto error 0x%x", static_cast<unsigned>(mask));
        events.Add(text);
    }
    void chartAutoDownloadDidInstallTiles(std::uint32_t t08, std::uint32_t t32) override {
        events.Add("auto installed " + std::to_string(t08) + "/" + std::to_string(t32));
    }
    Events& events;
};

struct MapUpdateDelegate final : OrviTilesManagerMapUpdateDelegate {
    explicit MapUpdateDelegate(Events& e) : events(e) {}
    void orviTilesManagerDidReceiveUpdateMessage(std::uint64_t updates,
                                                 std::uint64_t bytes) override {
        events.Add("updates " + std::to_string(updates) + "/" + std::to_string(bytes));
    }
    void orviTilesManagerDidReceiveMapUpdateError(std::int32_t mask) override {
        events.Add("update error " + std::to_string(mask));
    }
    Events& events;
};

struct InstallerDelegate final : OrviChartInstallerDelegate {
    explicit InstallerDelegate(Events& e) : events(e) {}
    void chartInstallerDidReceiveInstallPending() override { events.Add("install pending"); }
    void chartInstallerDidReceiveInstallFinish() override { events.Add("install finish"); }
    Events& events;
};

class TilesManagerTest : public testing::Test {
protected:
    void SetUp() override {
        // The configuration makes its folder under the program's own home.
        quenmar_test::Home();
        environment = std::make_shared<FakeEnvironment>(events);
        manager = std::make_unique<OrviTilesManager>(environment);
        manager->setManualDownloadDelegate(manual);
        manager->setAutoDownloadDelegate(automatic);
        manager->setMapUpdateDelegate(mapUpdate);
        manager->setInstallerDelegate(installer);
    }
    void TearDown() override {
        manager.reset();
        host::main_queue::runUntilIdle();
    }
    // Sends a notice from the library's thread and waits for the main
    // queue to have handled everything it caused.
    void Notify(std::function<void(Orvane::OrvTilesManager&)> notice) {
        bool sent = false;
        library.tiles->Notify([notice = std::move(notice), &sent](Orvane::OrvTilesManager& m) {
            notice(m);
            host::main_queue::post([&sent] { sent = true; });
        });
        ASSERT_TRUE(host::main_queue::runUntil([&] { return sent; }, std::chrono::seconds(30)));
        host::main_queue::runUntilIdle();
    }
    void Status(std::int32_t id, Orvane::DWNLMGR_REQUEST_STATUS state) {
        Notify([id, state](Orvane::OrvTilesManager& m) { m.StatusUpdate(id, state); });
    }
    // An accepted manual download of the next id; its events cleared.
    std::int32_t StartManual(std::int32_t overlays = 0) {
        const std::int32_t id = library.tiles->nextId;
        EXPECT_TRUE(manager->downloadTilesArea({0, 0}, {1000, 1000}, 1, overlays));
        host::main_queue::runUntilIdle();
        events.all.clear();
        return id;
    }
    std::vector<std::string> LibraryCalls(const std::string& prefix) const {
        std::vector<std::string> calls;
        for (const std::string& c : library.tiles->log.Calls()) {
            if (c.rfind(prefix, 0) == 0) calls.push_back(c);
        }
        return calls;
    }

    downloads_fakes::FakeLibraryScope library;
    Events events;
    std::shared_ptr<FakeEnvironment> environment;
    std::shared_ptr<ManualDelegate> manual = std::make_shared<ManualDelegate>(events);
    std::shared_ptr<AutoDelegate> automatic = std::make_shared<AutoDelegate>(events);
    std::shared_ptr<MapUpdateDelegate> mapUpdate = std::make_shared<MapUpdateDelegate>(events);
    std::shared_ptr<InstallerDelegate> installer = std::make_shared<InstallerDelegate>(events);
    std::unique_ptr<OrviTilesManager> manager;
};

}  // namespace tiles_manager_test
