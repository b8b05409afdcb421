#pragma once

#include <memory>
#include <utility>

// The app's chart download manager as the chart screen asks it: whether
// downloading by area is on and the automatic check for chart updates. The
// least manager downloads nothing (area downloading off) and checks nothing;
// the downloads screens complete it. Main thread.
namespace brisel {

// Told about chart downloads by the tiles manager; the least manager tells
// nothing.
class TilesManagerDelegate {
public:
    virtual ~TilesManagerDelegate() = default;
};

class TilesManager {
public:
    virtual ~TilesManager() = default;
    virtual void setDelegate(std::weak_ptr<TilesManagerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    std::shared_ptr<TilesManagerDelegate> delegate() const { return delegate_.lock(); }
    virtual bool qz2DownloadEnabled() const { return false; }
    // automatic: the timed check (true) or one the user asked for.
    virtual void checkForMapUpdateIsAutomaticType(bool /*automatic*/) {}
    // The update check of the special (SPSL) region set.
    virtual void checkForMapUpdateSpsl() {}
    // 4 while a chart update waits for the user's answer; the least manager
    // never waits.
    static constexpr int kActionWaitingForUpdateAnswer = 4;
    virtual int actionInProgress() const { return 0; }
    // Accepts or refuses the pending chart update.
    virtual void shouldPerformMapUpdate(bool /*perform*/) {}
    // Postpones the next check.
    virtual void updateMapsLaterOnNextTimeout() {}
    virtual void cancelDownload() {}

private:
    std::weak_ptr<TilesManagerDelegate> delegate_;
};

TilesManager& DefaultTilesManager();
// Replaces the shared manager (null: a fresh least one on next use).
void SetTilesManagerForTests(std::shared_ptr<TilesManager> manager);

}  // namespace brisel
