#pragma once

#include <functional>
#include <memory>
#include <utility>

// What the chart screen needs of the user-data synchronisation (markers,
// routes and tracks with the server) and of the downloads it watches: the
// synchronisation manager it makes and starts, the basemap and
// community-data download manager and the community-tile connection
// manager. The least ones synchronise and download nothing; the sync
// screens complete them. Main thread.
namespace brisel {

// Told by the synchronisation manager; the least manager tells nothing.
class UDSManagerDelegate {
public:
    virtual ~UDSManagerDelegate() = default;
    // The number of the user's objects on the server.
    virtual void didReceiveStats(int /*objects*/) {}
};

class UDSManager {
public:
    virtual ~UDSManager() = default;
    virtual void setSyncMarker(bool on) { syncMarker_ = on; }
    virtual void setSyncRoute(bool on) { syncRoute_ = on; }
    virtual void setSyncTrack(bool on) { syncTrack_ = on; }
    virtual void setUdsManagerDelegate(std::weak_ptr<UDSManagerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    // recovery false: start without recovering saved caches.
    virtual void startupWithRecovery(bool /*recovery*/) {}

    bool syncMarker() const { return syncMarker_; }
    bool syncRoute() const { return syncRoute_; }
    bool syncTrack() const { return syncTrack_; }
    std::shared_ptr<UDSManagerDelegate> udsManagerDelegate() const { return delegate_.lock(); }
    // Asks the server for the statistics of the user's synchronised data.
    virtual void requestStats() {}

private:
    bool syncMarker_ = false;
    bool syncRoute_ = false;
    bool syncTrack_ = false;
    std::weak_ptr<UDSManagerDelegate> delegate_;
};

std::shared_ptr<UDSManager> MakeUDSManager();
// An empty maker puts the least manager back.
void SetUDSManagerFactoryForTests(std::function<std::shared_ptr<UDSManager>()> maker);

// Told when the basemap download ends; the notifications "finishBMHLCDownload"
// and "failedBMHLCDownload" say the same to everyone.
class BMHLCDownloadManagerDelegate {
public:
    virtual ~BMHLCDownloadManagerDelegate() = default;
};

class BMHLCDownloadManager {
public:
    virtual ~BMHLCDownloadManager() = default;
    static BMHLCDownloadManager& defaultBMHLCDownloadManager();
    virtual void setDelegate(std::weak_ptr<BMHLCDownloadManagerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    std::shared_ptr<BMHLCDownloadManagerDelegate> delegate() const { return delegate_.lock(); }

private:
    std::weak_ptr<BMHLCDownloadManagerDelegate> delegate_;
};
// Replaces the shared manager (null: a fresh least one on next use).
void SetBMHLCDownloadManagerForTests(std::shared_ptr<BMHLCDownloadManager> manager);

// The connection to the community-tile service; the least one connects
// nowhere.
class UgcConnectionManager {
public:
    virtual ~UgcConnectionManager() = default;
    // Made on first use and kept.
    static UgcConnectionManager& defaultUGCConnectionManager();
};
void SetUgcConnectionManagerForTests(std::shared_ptr<UgcConnectionManager> manager);

}  // namespace brisel
