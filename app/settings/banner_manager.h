#pragma once

#include <functional>
#include <memory>
#include <utility>

// What the chart screen needs of the in-app message banners and of the
// synchronisation status shown in the interface: the banner manager it
// makes (with itself as delegate) and asks when to show the first banner,
// and the mediator it keeps. The least manager fetches no banner; the
// messaging screens complete it. Main thread.
namespace host {
class SettingsStore;
}

namespace brisel {

class BannerObject;

// Told when a banner is ready; the least manager tells nothing.
class BannerManagerDelegate {
public:
    virtual ~BannerManagerDelegate() = default;
};

class BannerManager {
public:
    static constexpr const char* kFirstTimeIntervalKey = "dfp_banners_show_time_offset";
    static constexpr double kDefaultFirstTimeInterval = 20;

    explicit BannerManager(host::SettingsStore& defaults) : defaults_(defaults) {}
    virtual ~BannerManager() = default;
    virtual void setDelegate(std::weak_ptr<BannerManagerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    std::shared_ptr<BannerManagerDelegate> delegate() const { return delegate_.lock(); }
    // Seconds before the first banner: the user default of that key when it
    // is positive (the remote configuration stores its value there), else
    // 20.
    virtual double getFirstTimeInterval() const;
    virtual void getBanner() {}

    // The banners the manager keeps and its polling timer. The least manager
    // keeps no banner: it counts what it is asked and whether its timer runs.
    virtual void removeAllBannersFromCache() { ++cacheClears_; }
    virtual void removeBannerFromCache(const std::shared_ptr<BannerObject>& /*banner*/) {
        ++bannersRemoved_;
    }
    virtual void startTimer() { timerRunning_ = true; }
    virtual void stopTimer() { timerRunning_ = false; }
    bool isTimerRunning() const { return timerRunning_; }
    int cacheClears() const { return cacheClears_; }
    int bannersRemoved() const { return bannersRemoved_; }

protected:
    host::SettingsStore& defaults_;

private:
    std::weak_ptr<BannerManagerDelegate> delegate_;
    bool timerRunning_ = false;
    int cacheClears_ = 0;
    int bannersRemoved_ = 0;
};

using BannerManagerMaker = std::function<std::shared_ptr<BannerManager>(host::SettingsStore&)>;
std::shared_ptr<BannerManager> MakeBannerManager(host::SettingsStore& defaults);
// An empty maker puts the least manager back.
void SetBannerManagerFactoryForTests(BannerManagerMaker maker);

// The synchronisation status of the user-data managers for the interface;
// the least one knows of no synchronisation.
class UDSManagersMediator {
public:
    virtual ~UDSManagersMediator() = default;
};

}  // namespace brisel
