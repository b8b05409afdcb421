#pragma once
// The programming interface's basemap downloads: fetches the basemap files
// (".qz2") of chosen regions through the library's basemaps downloader, or
// only their total size, installs each delivered folder into the basemap
// folder with a rollback when a move fails, loads the new basemaps into the
// drawing contexts and tells the app's delegate. It also tells the library
// which basemaps ship with the app. Made once by the engine start.
//
// Threads: app calls come on the main thread. The library's notices arrive
// on its threads; progress, states and errors are moved to the main queue,
// the size, embedded-file and install questions are answered there and
// then. Installations run one at a time on the downloader's own serial
// queue, the library's thread waiting for each. The delegate is told on the
// main queue.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/device/host_time_zone.h"
#include "host/store/host_setting_value.h"

class BackgroundTaskHandler;
class OrviTransferItemInfo;
class OrvBasemapModule;
namespace host {
class SerialQueue;
}

// The app's delegate; a method left as it is does nothing.
class chartBasemapDownloadDelegate {
public:
    virtual ~chartBasemapDownloadDelegate() = default;
    virtual void chartBasemapDownloadDidStart() {}
    virtual void chartBasemapDownloadDidFinish() {}
    virtual void chartBasemapDownloadDidAbort() {}
    virtual void chartBasemapDownloadDidFinishWithNothingToDownload() {}
    virtual void chartBasemapDownloadDidReceiveError(std::int32_t /*errorMask*/) {}
    virtual void chartBasemapDownloadDidReceiveProgressUpdateWithTotalBytesToDownload(
        std::uint64_t /*total*/, std::uint64_t /*downloaded*/) {}
    virtual void chartBasemapDownloadDidFinishInstall() {}
    virtual void chartBasemapDownloadDidInstallBasemap() {}
    virtual void chartBasemapDownloadDidReceiveSizeWithTotalBytesToDownload(
        std::uint64_t /*total*/) {}
};

// What the library's listener asks of the downloader.
class OrvBasemapModuleDelegate {
public:
    virtual ~OrvBasemapModuleDelegate() = default;
    virtual void basemapModuleDidReceiveProgressUpdate(std::int32_t requestId,
                                                       std::uint64_t downloadedBytes,
                                                       std::uint64_t totalBytes) = 0;
    virtual void basemapModuleDidReceiveStatusUpdate(std::int32_t requestId,
                                                     std::int32_t state) = 0;
    virtual void basemapModuleDidReceiveErrorUpdate(std::int32_t requestId,
                                                    std::int32_t errorsMask) = 0;
    virtual bool basemapModuleIsBasemapEmbedded(const std::string& fileName, std::string& path,
                                                host::DateComponents& modified) = 0;
    virtual bool basemapModuleDidReceiveInstallUpdate(const std::string& folder,
                                                      std::int32_t installStatus) = 0;
    virtual bool basemapModuleShouldCheckDownloadSize(std::int32_t requestId) = 0;
    // False aborts the request.
    virtual bool basemapModuleDidReceiveDownloadSize(std::int32_t requestId,
                                                     std::uint64_t totalBytes) = 0;
};

class OrviBasemapDownloader : public OrvBasemapModuleDelegate,
                              public std::enable_shared_from_this<OrviBasemapDownloader> {
public:
    static constexpr std::int32_t kNoRequest = -5;
    using FileMover = std::function<bool(const std::string& from, const std::string& to)>;

    OrviBasemapDownloader();
    ~OrviBasemapDownloader() override;
    OrviBasemapDownloader(const OrviBasemapDownloader&) = delete;
    OrviBasemapDownloader& operator=(const OrviBasemapDownloader&) = delete;

    // Keys "appName", "appVersion", "applicationToken", "serverUrl",
    // "embeddedBasemapPath", "basemapInstallationPath"; true when the
    // library took the configuration.
    bool configureWithRequestParameters(const host::SettingValue::Dictionary& parameters);
    // A second call for the same name replaces the date.
    void addEmbeddedBasemapWithFileName(const std::string& fileName,
                                        const host::DateComponents& lastUpdate);
    bool downloadBasemapsForRegions(const std::vector<std::string>& regionCodes);
    bool requestBasemapsSizeForRegions(const std::vector<std::string>& regionCodes);
    void abortBasemapDownload();
    // None when the library cannot compare the card folder.
    std::optional<std::vector<std::shared_ptr<OrviTransferItemInfo>>> getToUpdateTilesList(
        const std::string& cardFolder);
    // Installs every file of `folder` into the installation folder; true
    // when all moved and every basemap among them was added to the engine.
    // Runs on the installation queue.
    bool installBasemapWithPath(const std::string& folder);
    bool shouldNotifyDelegate() const { return !mIsInternalAbort.load(); }

    void setBasemapDownloadDelegate(std::weak_ptr<chartBasemapDownloadDelegate> delegate);
    bool isDownloadActive() const { return mIsDownloadActive.load(); }
    // Main thread.
    float currentDownloadProgress() const { return mCurrentDownloadProgress; }
    std::int32_t currentDownloadID() const { return mCurrentDownloadID.load(); }

    // Replaces the file moves of installations (a test makes one fail);
    // empty restores rename.
    void setFileMover(FileMover mover);

    // The library's side.
    void basemapModuleDidReceiveProgressUpdate(std::int32_t requestId,
                                               std::uint64_t downloadedBytes,
                                               std::uint64_t totalBytes) override;
    void basemapModuleDidReceiveStatusUpdate(std::int32_t requestId, std::int32_t state) override;
    void basemapModuleDidReceiveErrorUpdate(std::int32_t requestId,
                                            std::int32_t errorsMask) override;
    bool basemapModuleIsBasemapEmbedded(const std::string& fileName, std::string& path,
                                        host::DateComponents& modified) override;
    bool basemapModuleDidReceiveInstallUpdate(const std::string& folder,
                                              std::int32_t installStatus) override;
    bool basemapModuleShouldCheckDownloadSize(std::int32_t requestId) override;
    bool basemapModuleDidReceiveDownloadSize(std::int32_t requestId,
                                             std::uint64_t totalBytes) override;

private:
    // Queues `call` on the main queue with the delegate of that moment.
    void Notify(std::function<void(chartBasemapDownloadDelegate&)> call) const;
    std::string InstallationPath() const;
    bool MoveFile(const std::string& from, const std::string& to) const;
    void EndDownload(std::int32_t requestId);

    std::unique_ptr<OrvBasemapModule> mBasemapModule;
    std::unique_ptr<host::SerialQueue> mInstallationQueue;
    std::weak_ptr<chartBasemapDownloadDelegate> mDelegate;  // main thread
    // The paths and the embedded basemaps are read on the library's threads.
    mutable std::mutex mPathsMutex;
    std::string mEmbeddedBasemapPath;
    std::string mBasemapInstallationPath;
    std::optional<std::map<std::string, host::DateComponents>> mEmbeddedDictionary;
    FileMover mFileMover;  // set before installations run
    std::atomic<bool> mIsDownloadActive{false};
    float mCurrentDownloadProgress = 0.0f;
    std::atomic<std::int32_t> mCurrentDownloadID{kNoRequest};
    std::atomic<bool> mIsCheckSizeRequest{false};
    std::atomic<bool> mIsInternalAbort{false};
    std::shared_ptr<BackgroundTaskHandler> mBgTask;
};
