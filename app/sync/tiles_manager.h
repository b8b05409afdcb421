#pragma once

#include <memory>

// The app's chart download manager as the chart screen asks it: whether
// downloading by area is on and the automatic check for chart updates. The
// least manager downloads nothing (area downloading off) and checks nothing;
// the downloads screens complete it. Main thread.
namespace brisel {

class TilesManager {
public:
    virtual ~TilesManager() = default;
    virtual bool qz2DownloadEnabled() const { return false; }
    // automatic: the timed check (true) or one the user asked for.
    virtual void checkForMapUpdateIsAutomaticType(bool /*automatic*/) {}
};

TilesManager& DefaultTilesManager();
// Replaces the shared manager (null: a fresh least one on next use).
void SetTilesManagerForTests(std::shared_ptr<TilesManager> manager);

}  // namespace brisel
