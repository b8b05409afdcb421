#pragma once
// The programming interface's region pictures: an icon and screenshots per
// chart region for the app's region catalogue, and the regions' display
// names, fetched by the library's region resources downloader into
// "RegionsResources/" under the engine's embedded data folder.
//
// Threads: the notices run on the library downloader's own thread and reach
// the delegate there, not on the main queue.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/store/host_setting_value.h"

class OrvRegionResourcesModule;

// Implemented by the downloader (as its module's listener) and by the app's
// delegate; a method left as it is does nothing.
class OrvRegionResourcesDownloaderDelegate {
public:
    using RegionPaths = std::map<std::string, std::string>;
    virtual ~OrvRegionResourcesDownloaderDelegate() = default;
    virtual void regionResourcesDownloaderDidSetUpForRegions(
        const std::vector<std::string>& /*codes*/) {}
    virtual void regionResourcesDownloaderDidDownloadRegionIcons(const RegionPaths& /*icons*/) {}
    virtual void regionResourcesDownloaderDidDownloadRegionScreenshots(
        const RegionPaths& /*screenshots*/) {}
};

class OrviRegionResourcesDownloader final : public OrvRegionResourcesDownloaderDelegate {
public:
    OrviRegionResourcesDownloader(const std::string& serverAddress,
                                  const std::string& applicationToken);
    ~OrviRegionResourcesDownloader() override;
    OrviRegionResourcesDownloader(const OrviRegionResourcesDownloader&) = delete;
    OrviRegionResourcesDownloader& operator=(const OrviRegionResourcesDownloader&) = delete;

    // Only the string elements are region codes; the others are skipped.
    bool setUpForRegions(const host::SettingValue::Array& regions);
    bool downloadRegionIcons(const host::SettingValue::Array& regions);
    // Phone or tablet screenshots, after the device's interface idiom.
    bool downloadRegionScreenshots(const host::SettingValue::Array& regions);
    // Empty when the library knows no name.
    std::string getRegionDisplayName(const std::string& code) const;

    void setDelegate(std::weak_ptr<OrvRegionResourcesDownloaderDelegate> delegate);
    std::shared_ptr<OrvRegionResourcesDownloaderDelegate> delegate() const;

    // The module's notices, passed on to the delegate.
    void regionResourcesDownloaderDidSetUpForRegions(
        const std::vector<std::string>& codes) override;
    void regionResourcesDownloaderDidDownloadRegionIcons(const RegionPaths& icons) override;
    void regionResourcesDownloaderDidDownloadRegionScreenshots(
        const RegionPaths& screenshots) override;

private:
    std::unique_ptr<OrvRegionResourcesModule> mRegionResourceModule;
    // Set on the main thread, read on the library's.
    mutable std::mutex mDelegateMutex;
    std::weak_ptr<OrvRegionResourcesDownloaderDelegate> mDelegate;
};
