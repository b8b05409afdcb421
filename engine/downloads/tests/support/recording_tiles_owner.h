#pragma once
// A tiles manager that records what its download modules call on it and
// what reaches its owner's notices, in arrival order, from any thread. The
// identifier pool stays the manager's own. Tests wait for a number of
// entries (bounded by the generous wait) and then compare the list.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/downloads/orv_tiles_manager.h"
#include "tests/support/generous_wait.h"

namespace downloads_fakes {

struct OwnerEntry {
    std::string what;          // the operation's name
    std::int32_t module = -1;  // -1 for the owner's notices
    std::int32_t requestId = -1;
    std::int32_t state = -1;  // status, install status or download kind
    std::vector<Orvane::DWNLMGR_STATUS_CODE> codes;
    std::uint64_t first = 0;  // bytes done, updates, "T08" count, coverage bytes
    std::uint64_t second = 0;
    std::string name;

    bool operator==(const OwnerEntry&) const = default;
};

inline OwnerEntry Entry(std::string what, std::int32_t module, std::int32_t requestId,
                        std::int32_t state, std::vector<Orvane::DWNLMGR_STATUS_CODE> codes = {},
                        std::uint64_t first = 0, std::uint64_t second = 0, std::string name = {}) {
    OwnerEntry entry;
    entry.what = std::move(what);
    entry.module = module;
    entry.requestId = requestId;
    entry.state = state;
    entry.codes = std::move(codes);
    entry.first = first;
    entry.second = second;
    entry.name = std::move(name);
    return entry;
}

class RecordingTilesOwner : public Orvane::OrvTilesManager {
public:
    RecordingTilesOwner() : Orvane::OrvTilesManager(nullptr, false, true) {}
    ~RecordingTilesOwner() override { Shutdown(); }

    void StatusUpdatePrivate(std::int32_t module, std::int32_t requestId,
                             Orvane::DWNLMGR_REQUEST_STATUS state) override {
        Add(Entry("StatusUpdatePrivate", module, requestId, state));
    }
    void ErrorUpdatePrivate(std::int32_t module, std::int32_t requestId,
                            const std::vector<Orvane::DWNLMGR_STATUS_CODE>& codes) override {
        Add(Entry("ErrorUpdatePrivate", module, requestId, -1, codes));
    }
    void ProgressUpdatePrivate(std::int32_t module, std::int32_t requestId, std::uint64_t done,
                               std::uint64_t total) override {
        Add(Entry("ProgressUpdatePrivate", module, requestId, -1, {}, done, total));
    }
    void UpdatesInfoReceivedPrivate(std::int32_t module, std::int32_t requestId,
                                    std::uint64_t updates, std::uint64_t bytes) override {
        Add(Entry("UpdatesInfoReceivedPrivate", module, requestId, -1, {}, updates, bytes));
    }
    void NotifyOverlayCoverageInfoPrivate(std::uint64_t done, std::uint64_t toDo,
                                          std::int32_t module) override {
        Add(Entry("NotifyOverlayCoverageInfoPrivate", module, -1, -1, {}, done, toDo));
    }
    void InstallTilesUpdate(std::uint32_t t08, std::uint32_t t32,
                            Orvane::DWNLMGR_DOWNLOAD_TYPE kind,
                            Orvane::DWNLMGR_INSTALL_STATUS status) override {
        Add(Entry("InstallTilesUpdate", -1, -1, status, {}, t08, t32, std::to_string(kind)));
    }
    void InstallOverlayTilesUpdate(Orvane::DWNLMGR_INSTALL_STATUS status,
                                   const UNI::String& overlay) override {
        Add(Entry("InstallOverlayTilesUpdate", -1, -1, status, {}, 0, 0, overlay.toUtf8()));
    }
    void InstallPRouteUpdate(Orvane::DWNLMGR_INSTALL_STATUS status) override {
        Add(Entry("InstallPRouteUpdate", -1, -1, status));
    }

    // The entries so far.
    std::vector<OwnerEntry> Entries() const {
        std::lock_guard lock(mutex_);
        return entries_;
    }
    // False when fewer than `count` entries came within the generous wait.
    bool WaitForEntries(std::size_t count) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, testsupport::kGenerousWait,
                                 [&] { return entries_.size() >= count; });
    }

    // False when no entry list satisfied `done` within the generous wait.
    template <typename Predicate>
    bool WaitUntil(Predicate done) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, testsupport::kGenerousWait, [&] { return done(entries_); });
    }
    // Runs inside every report, after it was recorded, on the reporting
    // thread (a test's owner calling back).
    void OnEntry(std::function<void(const OwnerEntry&)> hook) {
        std::lock_guard lock(mutex_);
        hook_ = std::move(hook);
    }

private:
    void Add(const OwnerEntry& entry) {
        std::function<void(const OwnerEntry&)> hook;
        {
            std::lock_guard lock(mutex_);
            entries_.push_back(entry);
            hook = hook_;
            changed_.notify_all();
        }
        if (hook) hook(entry);
    }

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<OwnerEntry> entries_;
    std::function<void(const OwnerEntry&)> hook_;
};

}  // namespace downloads_fakes
