/*
 * Turns the callbacks of three service clients into plain records that a test can wait for and
 * compare. Each handler flattens its result to text and calls Add; the test thread reads with All
 * or Wait. The log's mutex is the meeting point of the two sides, and readers get copies, so they
 * never hold it while they check.
 */
#pragma once
// The profile, remote-configuration and descriptions clients as the
// programming interface derives them, keeping every outcome in arrival
// order: status, error and the result as one text ("key=value" pairs joined
// by ";" for the maps, the profile text as it is).

#include <mutex>
#include <string>
#include <vector>

#include "engine/net/orv_single_request_clients.h"
#include "engine/net/orv_user_profile_manager.h"
#include "engine/platform/uni/uni_string.h"
#include "tests/support/eventually.h"

namespace nettest {

struct ClientOutcome {
    std::int32_t requestId = 0;
    int status = 0;
    int error = 0;
    std::string result;
};

class OutcomeLog {
public:
    void Add(ClientOutcome outcome) {
        std::lock_guard lock(mutex_);
        outcomes_.push_back(std::move(outcome));
    }
    std::vector<ClientOutcome> All() const {
        std::lock_guard lock(mutex_);
        return outcomes_;
    }
    // The n-th outcome (0 first) once it came; a default one after the wait.
    ClientOutcome Wait(std::size_t n) const {
        // Polls through All, which takes the lock afresh each time, so Add can get in between. For
        // n = 0 the wait ends at the first outcome, for n = 2 at the third.
        testsupport::Eventually([&] { return All().size() > n; });
        const auto all = All();
        // The size is tested again because the wait may have run out; the -99 values then make a
        // comparison fail instead of reading past the end.
        return all.size() > n ? all[n] : ClientOutcome{-99, -99, -99, "none"};
    }

private:
    mutable std::mutex mutex_;
    std::vector<ClientOutcome> outcomes_;
};

// Pairs follow the map's own iteration order and nothing is escaped: a=1 and b=2 give "a=1;b=2",
// and an empty map gives an empty text.
template <class Map>
std::string Joined(const Map& map) {
    std::string text;
    for (const auto& [key, value] : map) {
        if (!text.empty()) text += ";";
        text += std::string(UNI::String(key).cString()) + "=" + value.cString();
    }
    return text;
}

class RecordingUserProfileManager : public Orvane::OrvUserProfileManager, public OutcomeLog {
public:
    // Shutdown has to run in this class: OutcomeLog, the second base, is destroyed before the
    // manager base, so a handler called later would have no log to write to.
    ~RecordingUserProfileManager() override { Shutdown(); }

protected:
    void HandleUserProfile(std::int32_t id, Orvane::NETWORK_REQUEST_STATUS status,
                           Orvane::NETWORK_ERROR_CODE error, const UserProfile& profile) override {
        Add({id, status, error, profile.profile.cString()});
    }
};

class RecordingRemoteConfigurationManager : public Orvane::OrvRemoteConfigurationManager,
                                            public OutcomeLog {
public:
    using OrvRemoteConfigurationManager::OrvRemoteConfigurationManager;
    ~RecordingRemoteConfigurationManager() override { Shutdown(); }

protected:
    void HandleRemoteConfiguration(std::int32_t id, Orvane::NETWORK_REQUEST_STATUS status,
                                   Orvane::NETWORK_ERROR_CODE error,
                                   const Settings& settings) override {
        Add({id, status, error, Joined(settings)});
    }
};

class RecordingLocalizedDescriptionsManager : public Orvane::OrvLocalizedDescriptionsManager,
                                              public OutcomeLog {
public:
    using OrvLocalizedDescriptionsManager::OrvLocalizedDescriptionsManager;
    ~RecordingLocalizedDescriptionsManager() override { Shutdown(); }

protected:
    void HandleLocalizedDescriptions(std::int32_t id, Orvane::NETWORK_REQUEST_STATUS status,
                                     Orvane::NETWORK_ERROR_CODE error,
                                     const Descriptions& descriptions) override {
        Add({id, status, error, Joined(descriptions)});
    }
};

}  // namespace nettest
