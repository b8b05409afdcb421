#pragma once
// The programming interface's pilot-book packages: downloads one by name
// through the download controller and, on success, installs its panoramic
// photos into the map; the app hears the outcome through its delegate.
// Made by the engine start when the application mode is 3.
//
// The controller's token is a process-wide setting, kDefaultDownloadToken
// unless the app sets another before the downloader is made.
//
// Threads: the outcome arrives on the controller's thread and the delegate
// is told there, not on the main queue.

#include <memory>
#include <mutex>
#include <string>

#include "engine/downloads/downloader_controller.h"

class PPDownloadDelegate {
public:
    virtual ~PPDownloadDelegate() = default;
    virtual void onPPDownloadComplete() = 0;
    virtual void onPPDownloadFailed() = 0;
};

// The controller's listener that turns a package's status into the
// delegate's calls.
class PPDpwnloadListener final : public IDownloaderListener {
public:
    explicit PPDpwnloadListener(std::shared_ptr<DownloaderController> controller);
    // Leaves the controller's listeners.
    ~PPDpwnloadListener() override;
    PPDpwnloadListener(const PPDpwnloadListener&) = delete;
    PPDpwnloadListener& operator=(const PPDpwnloadListener&) = delete;

    void setDelegate(std::weak_ptr<PPDownloadDelegate> delegate);
    void OnStatusChanged(const std::string& source, const BaseNotification& notification) override;
    void OnDataChanged(const std::string&, const BaseNotification&) override {}

private:
    std::shared_ptr<DownloaderController> mController;
    std::mutex mDelegateMutex;
    std::weak_ptr<PPDownloadDelegate> mDelegate;
};

class OrviPPDownloader {
public:
    static constexpr char kDefaultDownloadToken[] = "orvi-pp-download";

    // The token of downloaders made from now on; empty restores the default.
    static void setDownloadToken(const std::string& token);
    static std::string downloadToken();

    OrviPPDownloader();
    virtual ~OrviPPDownloader();
    OrviPPDownloader(const OrviPPDownloader&) = delete;
    OrviPPDownloader& operator=(const OrviPPDownloader&) = delete;

    void setPPDownloadDelegate(std::weak_ptr<PPDownloadDelegate> delegate);
    // Always false: the outcome arrives through the delegate.
    bool downloadPP(const std::string& packageName);

    const std::shared_ptr<DownloaderController>& controller() const {
        return mDownloaderController;
    }

private:
    std::shared_ptr<DownloaderController> mDownloaderController;
    std::unique_ptr<PPDpwnloadListener> mPPDownloaderListener;
};
