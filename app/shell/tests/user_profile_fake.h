#pragma once
// A user profile for the app-shell tests: what the pages hand it recorded,
// its answers on this program's main queue.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/account/orvi_account_services.h"
#include "host/runloop/host_main_queue.h"

namespace brisel {

struct Boat final : OrviBoatInfo {
    std::string getMMSI() const override { return ""; }
};

// The engine's profile with what the page hands it recorded.
class RecordingProfile final : public OrviUserProfileManager {
public:
    std::shared_ptr<OrviBoatInfo> getBoatInfo() const override { return std::make_shared<Boat>(); }
    void clearUserData() override {}
    void setActivityDelegate(std::weak_ptr<OrviUserActivitiesDelegate> delegate) override {
        delegates.push_back(delegate.lock() != nullptr);
        delegate_ = delegate;
        OrviUserProfileManager::setActivityDelegate(std::move(delegate));
    }
    // Answers on this program's main queue: the engine library keeps a main
    // loop of its own, which nothing runs in this program.
    void fetchUserActivities() override {
        ++fetches;
        OrviUserActivityList list;
        for (const auto& a : storedUserActivities())
            list.push_back(std::make_shared<OrviUserActivities>(a));
        host::main_queue::post([this, list] {
            if (const auto held = delegate_.lock()) held->activitiesDidChange(list, moreTitle, "");
        });
    }
    void updateUserActivities(const OrviUserActivityList& activities) override {
        std::vector<std::pair<std::string, bool>> sent;
        for (const auto& a : activities) sent.emplace_back(a->name, a->isSelected);
        updates.push_back(sent);
        OrviUserProfileManager::updateUserActivities(activities);
    }
    std::string moreTitle = "More";
    int fetches = 0;
    std::vector<bool> delegates;  // true: a page, false: none
    std::vector<std::vector<std::pair<std::string, bool>>> updates;

private:
    std::weak_ptr<OrviUserActivitiesDelegate> delegate_;
};

}  // namespace brisel
