/*
 * Swaps the downloader's engine through its static factory hook: the constructor installs a
 * factory, and a downloader that asks it for an engine gets one sharing the fake's State. The
 * engine records jobs and looks up names in that State under its mutex, while the test presets the
 * answers and reads what was recorded. Fake and engines hold the State by shared_ptr, so an engine
 * may outlive the fake. The factory must have run before notices() is used.
 */
#pragma once
// A stand-in for the download library's region resources engine: it records
// the jobs the downloader queues, knows the display names the test sets,
// and hands the test the downloader whose notices it would send from its
// thread. Installed for the downloaders made while the fake lives.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/downloads/orv_region_resources_downloader.h"

namespace downloads_fakes {

class RegionResourcesLibraryFake {
public:
    struct State {
        std::mutex mutex;
        Orvane::OrvRegionResourcesDownloader* notices = nullptr;
        Orvane::OrvRegionResourcesDownloader::Setup setup;
        // "setUp", "icons" or "screenshots phone|tablet", then the codes.
        std::vector<std::pair<std::string, std::vector<std::string>>> jobs;
        std::map<std::string, std::string> names;
        // The answer to the queued jobs; with false a job is still recorded, but its call reports
        // refusal.
        bool takesJobs = true;
    };

    RegionResourcesLibraryFake() : mState(std::make_shared<State>()) {
        Orvane::OrvRegionResourcesDownloader::SetEngineFactory(
            [state = mState](Orvane::OrvRegionResourcesDownloader& notices,
                             const Orvane::OrvRegionResourcesDownloader::Setup& setup) {
                std::lock_guard lock(state->mutex);
                // A later downloader overwrites pointer and setup, so the State describes the one
                // made last.
                state->notices = &notices;
                state->setup = setup;
                return std::make_unique<Engine>(state);
            });
    }
    ~RegionResourcesLibraryFake() { Orvane::OrvRegionResourcesDownloader::SetEngineFactory({}); }
    RegionResourcesLibraryFake(const RegionResourcesLibraryFake&) = delete;
    RegionResourcesLibraryFake& operator=(const RegionResourcesLibraryFake&) = delete;

    // Hands the State out unlocked: lock its mutex while an engine may be at work, but not around
    // notices(), which takes the same non-recursive mutex.
    State& state() { return *mState; }
    // Usable only between the factory's call and the engine's Shutdown; outside that span the
    // pointer is null.
    Orvane::OrvRegionResourcesDownloader& notices() {
        std::lock_guard lock(mState->mutex);
        return *mState->notices;
    }

private:
    class Engine final : public Orvane::OrvRegionResourcesDownloader::Engine {
    public:
        explicit Engine(std::shared_ptr<State> state) : mState(std::move(state)) {}
        bool SetUpForRegions(const Orvane::OrvList<UNI::String>& codes) override {
            return Record("setUp", codes);
        }
        bool DownloadRegionIcons(const Orvane::OrvList<UNI::String>& codes) override {
            return Record("icons", codes);
        }
        bool DownloadRegionScreenshots(const Orvane::OrvList<UNI::String>& codes,
                                       bool phone) override {
            return Record(phone ? "screenshots phone" : "screenshots tablet", codes);
        }
        bool GetRegionName(const UNI::String& code, UNI::String& name) override {
            std::lock_guard lock(mState->mutex);
            const auto found = mState->names.find(code.toUtf8());
            // An unknown code leaves name untouched.
            if (found == mState->names.end()) return false;
            name = UNI::String(found->second);
            return true;
        }
        void Shutdown() override {
            std::lock_guard lock(mState->mutex);
            mState->notices = nullptr;
        }

    private:
        bool Record(const char* job, const Orvane::OrvList<UNI::String>& codes) {
            std::lock_guard lock(mState->mutex);
            std::vector<std::string> list;
            for (const UNI::String& code : codes) list.push_back(code.toUtf8());
            mState->jobs.emplace_back(job, list);
            return mState->takesJobs;
        }
        std::shared_ptr<State> mState;
    };

    std::shared_ptr<State> mState;
};

}  // namespace downloads_fakes
