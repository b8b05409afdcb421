#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "app/sync/download_bar.h"
#include "engine/api/map/orvi_mercator.h"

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
    // The area mode went on or off.
    virtual void downloadManagerEnabled() {}
    virtual void downloadManagerDisabled() {}
    virtual void downloadManagerCompleteDownload() {}
    // The answer of an update check: how many tiles and bytes to download.
    virtual void downloadManagerDidReceiveUpdateMessage(std::uint32_t /*updates*/,
                                                        std::uint64_t /*bytes*/) {}
    virtual void downloadManagerDidReceiveMapUpdateError() {}
    virtual void downloadManagerAutoDownloadWillStart() {}
    virtual void downloadManagerAutoDownloadDidStart() {}
    virtual void downloadManagerAutoDownloadDidFinish() {}
    virtual void downloadManagerAutoDownloadDidAbort() {}
    virtual void downloadManagerAutoDownloadDidReceiveError() {}
    // The manager's status changed; its progress bar follows it.
    virtual void restoreProgressBarWithStatus(int /*status*/,
                                              ProgressBarSubscriber& /*subscriber*/) {}
    // The area mode's effects on the chart screen (through its facade in
    // the app): the tiles-button flag and, with the interface update, the
    // square shown or removed.
    virtual void setMapTilesButtonPressed(bool /*pressed*/) {}
    virtual void mapTilesButtonAction() {}
    virtual void purgeMapButtonAction() {}
};

class TilesManager : public ProgressBarSubscriber, public DownloadBarDelegate {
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
    // The area mode for downloading (setDownload) or deleting (setPurge):
    // only a change is stored and told to the delegate; with `uiUpdate` the
    // chart screen also shows or removes its square.
    virtual void setDownload(bool mode, bool uiUpdate);
    virtual void setPurge(bool mode, bool uiUpdate);
    bool downloadMode() const { return download_; }
    bool purgeMode() const { return purge_; }
    // Downloads the charts of an area; the least manager downloads nothing.
    virtual void startDownloadAreaWithlowerLeftCorner(::OrviMercatorPoint /*ll*/,
                                                      ::OrviMercatorPoint /*ur*/,
                                                      std::int32_t /*filter*/) {}
    // Whether the last update check was the timed one.
    virtual bool isTimedDownloadCheckJustPerformed() const { return false; }

private:
    std::weak_ptr<TilesManagerDelegate> delegate_;
    bool download_ = false;
    bool purge_ = false;
};

TilesManager& DefaultTilesManager();
std::shared_ptr<TilesManager> DefaultTilesManagerShared();
// Replaces the shared manager (null: a fresh least one on next use).
void SetTilesManagerForTests(std::shared_ptr<TilesManager> manager);

}  // namespace brisel
