#pragma once
// The tiles service client (module 0 of the tiles manager) against the
// loopback tiles-service fake: the network settings point the main API at
// the fake, only the test's authority is trusted besides the system (every
// TLS check on), the tile store is scripted, the reports go to a recording
// owner and the pauses between blocked-install passes are the test's own.
// The update pages run on a session manager given by the test: the libcurl
// executor (real transfers to the fake) or a scripted one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/downloads/orv_tiles_manager_private.h"
#include "engine/downloads/tests/support/recording_tiles_owner.h"
#include "engine/downloads/tests/support/scripted_tile_store.h"
#include "engine/net/orv_network_settings.h"
#include "engine/net/tests/support/counting_token_source.h"
#include "engine/net/vmh_curl_network_tasks_executor.h"
#include "engine/net/vmh_network_manager.h"
#include "engine/net/vmh_transport_settings.h"
#include "engine/platform/time/orv_get_current.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiles_service_fake.h"

namespace downloads_fakes {

// Pauses the client asks for, run when the test says.
class ManualPauses {
public:
    Orvane::OrvTilesManagerPrivate::PauseScheduler Scheduler() {
        return [this](std::uint32_t delayMs, std::function<void()> task) {
            std::lock_guard lock(mutex_);
            delays_.push_back(delayMs);
            if (runAtOnce_) {
                task();
            } else {
                waiting_.push_back(std::move(task));
            }
        };
    }
    // From now on every pause ends at once (the task runs on the asking
    // thread, which only queues work).
    void RunAtOnce() {
        std::vector<std::function<void()>> waiting;
        {
            std::lock_guard lock(mutex_);
            runAtOnce_ = true;
            waiting.swap(waiting_);
        }
        for (auto& task : waiting) task();
    }
    // Ends the pauses asked for so far.
    int RunWaiting() {
        std::vector<std::function<void()>> waiting;
        {
            std::lock_guard lock(mutex_);
            waiting.swap(waiting_);
        }
        for (auto& task : waiting) task();
        return static_cast<int>(waiting.size());
    }
    std::vector<std::uint32_t> Delays() const {
        std::lock_guard lock(mutex_);
        return delays_;
    }

private:
    mutable std::mutex mutex_;
    bool runAtOnce_ = false;
    std::vector<std::uint32_t> delays_;
    std::vector<std::function<void()>> waiting_;
};

inline bool HasStatus(const std::vector<OwnerEntry>& entries, Orvane::DWNLMGR_REQUEST_STATUS s) {
    return std::any_of(entries.begin(), entries.end(), [&](const OwnerEntry& e) {
        return e.what == "StatusUpdatePrivate" && e.state == s;
    });
}

inline bool HasInstallStatus(const std::vector<OwnerEntry>& entries,
                             Orvane::DWNLMGR_INSTALL_STATUS s) {
    return std::any_of(entries.begin(), entries.end(), [&](const OwnerEntry& e) {
        return e.what == "InstallTilesUpdate" && e.state == s;
    });
}

// The reports of one kind, in order, without the progress figures.
inline std::vector<OwnerEntry> Reports(const std::vector<OwnerEntry>& entries) {
    std::vector<OwnerEntry> kept;
    for (const OwnerEntry& e : entries) {
        if (e.what != "ProgressUpdatePrivate") kept.push_back(e);
    }
    return kept;
}

class TilesClientFixture : public testing::Test {
protected:
    static constexpr const char* kJwt = "header.payload.signature";

    void SetUp() override {
        vmh::Net::SetTransportSettings({authority.pemPath, false});
        auto& settings = Orvane::OrvNetworkSettings::GetInstance();
        settings.Reset();
        settings.SetServerURL(Orvane::SERVICE_MAIN, UNI::String(service.MainUrl()));
        settings.SetJWTToken(UNI::String(kJwt));
        store = std::make_shared<ScriptedTileStore>();
    }
    void TearDown() override {
        part.reset();
        tokens.reset();
        sessions.reset();
        Orvane::OrvNetworkSettings::GetInstance().Reset();
        vmh::Net::SetTransportSettings({});
    }

    // The session manager of the update pages: real transfers unless the
    // test gives its own.
    void UseSessions(std::shared_ptr<vmh::Net::NetworkManager> manager) {
        sessions = std::move(manager);
    }

    std::string Destination() const { return dest.path().string() + "/"; }

    // Makes the client and configures it; false when that failed.
    bool Start(bool inMemory = false, bool singleInstall = true,
               Orvane::OrvTilesManager::Pagination pagination = {100, 2}) {
        if (!sessions) {
            sessions = std::make_shared<vmh::Net::NetworkManager>(
                std::make_unique<vmh::Net::CurlNetworkTasksExecutor>());
        }
        tokens = std::make_shared<nettest::CountingTokenSource>(sessions);
        part = std::make_unique<Orvane::OrvTilesManagerPrivate>(owner, tokens, inMemory,
                                                                singleInstall);
        part->SetTileStoreForTests(store);
        part->SetPauseSchedulerForTests(pauses.Scheduler());
        Orvane::OrvTilesManager::TMGR_NetworkServers servers;
        servers.addresses[0] = UNI::String(service.MainUrl());
        return part->Configure(UNI::String("Brisel"), UNI::String("1.0"), UNI::String("en"),
                               UNI::String("app-token"), UNI::String(Destination()), servers, {1},
                               pagination, Orvane::USER_TYPE_1,
                               UNI::String()) == Orvane::eCONFIG_OK;
    }

    // Adds chart tiles "T08" + five characters numbered from `first`.
    static std::string TileName(int n, const char* family = "T08") {
        static const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        std::string name = family;
        int value = n;
        std::string tail(5, '0');
        for (int i = 4; i >= 0; --i) {
            tail[static_cast<std::size_t>(i)] = digits[value % 36];
            value /= 36;
        }
        return name + tail;
    }

    bool WaitForStatus(Orvane::DWNLMGR_REQUEST_STATUS s) {
        return owner.WaitUntil([s](const std::vector<OwnerEntry>& e) { return HasStatus(e, s); });
    }
    bool WaitForInstall(Orvane::DWNLMGR_INSTALL_STATUS s) {
        return owner.WaitUntil(
            [s](const std::vector<OwnerEntry>& e) { return HasInstallStatus(e, s); });
    }

    testsupport::TestAuthority authority;
    testsupport::TilesServiceFake service{authority};
    testsupport::TempDir dest;
    ManualPauses pauses;
    RecordingTilesOwner owner;
    std::shared_ptr<ScriptedTileStore> store;
    std::shared_ptr<vmh::Net::NetworkManager> sessions;
    std::shared_ptr<nettest::CountingTokenSource> tokens;
    std::unique_ptr<Orvane::OrvTilesManagerPrivate> part;
};

}  // namespace downloads_fakes
