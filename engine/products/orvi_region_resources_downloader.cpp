/*
 * Passes requests for region icons, screenshots and names to a library downloader and brings its
 * notices back to the app's delegate. The interface object is itself the module's listener: the
 * module turns library strings into standard ones and calls it, and it forwards to the delegate if
 * one is still alive. The module is made in the constructor and holds a raw pointer back, so it
 * has to be destroyed first. Only the delegate is guarded by the mutex.
 */
#include "engine/products/orvi_region_resources_downloader.h"

#include <utility>

#include "engine/downloads/orv_region_resources_downloader.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "host/device/host_device.h"

namespace {

constexpr char kRegionResourcesFolder[] = "RegionsResources/";

Orvane::OrvList<UNI::String> ResourceRegionCodes(const host::SettingValue::Array& regions) {
    Orvane::OrvList<UNI::String> codes;
    // Codes keep their order: an array of "A", 7, "B" gives A and B. If no element is a string,
    // the request still goes out, with an empty list.
    for (const host::SettingValue& value : regions) {
        if (const std::string* text = value.AsString()) codes.push_back(UNI::String(*text));
    }
    return codes;
}

OrvRegionResourcesDownloaderDelegate::RegionPaths ResourcePaths(
    const Orvane::OrvRegionResourcesDownloader::RegionPaths& paths) {
    OrvRegionResourcesDownloaderDelegate::RegionPaths out;
    for (const auto& [code, path] : paths) out[code.toUtf8()] = path.toUtf8();
    return out;
}

std::string RegionResourcesFolder() {
    std::string folder = Orvane::OrvGlobalSettings::GetInstance().GetEmbeddedDataPath().toUtf8();
    // Adds the separator only where it is missing: "/data" and "/data/" both give
    // "/data/RegionsResources/". An empty data path gets no slash, which would otherwise turn the
    // relative folder into one at the file system's root.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + kRegionResourcesFolder;
}

}  // namespace

// The library's downloader with the interface object as its listener; its
// notices run on the library's thread and stay there.
class OrvRegionResourcesModule final : public Orvane::OrvRegionResourcesDownloader {
public:
    // The folder is worked out once, here, so the embedded data path must be in the global
    // settings before this object is made; a later change is not followed.
    OrvRegionResourcesModule(const std::string& server, const std::string& token,
                             OrvRegionResourcesDownloaderDelegate* listener)
        : OrvRegionResourcesDownloader(UNI::String(RegionResourcesFolder()), UNI::String(server),
                                       UNI::String(token)),
          mListener(listener) {}
    // Shutdown has to run while this class's overrides and mListener still exist; in the base
    // destructor, virtual calls would no longer reach them.
    ~OrvRegionResourcesModule() override { Shutdown(); }

    // Answers true whether or not a delegate heard the notice, as the two overrides below do.
    bool DidSetUpForRegions(const Orvane::OrvList<UNI::String>& codes) override {
        std::vector<std::string> list;
        for (const UNI::String& code : codes) list.push_back(code.toUtf8());
        mListener->regionResourcesDownloaderDidSetUpForRegions(list);
        return true;
    }
    bool DidDownloadRegionIcons(const RegionPaths& paths) override {
        mListener->regionResourcesDownloaderDidDownloadRegionIcons(ResourcePaths(paths));
        return true;
    }
    bool DidDownloadRegionScreenshots(const RegionPaths& paths) override {
        mListener->regionResourcesDownloaderDidDownloadRegionScreenshots(ResourcePaths(paths));
        return true;
    }

private:
    OrvRegionResourcesDownloaderDelegate* mListener;
};

// The module's constructor only stores this pointer. It must not be called yet: the mutex and the
// delegate are declared after the module and so are built later.
OrviRegionResourcesDownloader::OrviRegionResourcesDownloader(const std::string& serverAddress,
                                                             const std::string& applicationToken)
    : mRegionResourceModule(
          std::make_unique<OrvRegionResourcesModule>(serverAddress, applicationToken, this)) {}

// The module's thread ends before the listener it calls goes.
OrviRegionResourcesDownloader::~OrviRegionResourcesDownloader() { mRegionResourceModule.reset(); }

bool OrviRegionResourcesDownloader::setUpForRegions(const host::SettingValue::Array& regions) {
    return mRegionResourceModule &&
           mRegionResourceModule->SetUpForRegions(ResourceRegionCodes(regions));
}

bool OrviRegionResourcesDownloader::downloadRegionIcons(const host::SettingValue::Array& regions) {
    return mRegionResourceModule &&
           mRegionResourceModule->DownloadRegionIcons(ResourceRegionCodes(regions));
}

bool OrviRegionResourcesDownloader::downloadRegionScreenshots(
    const host::SettingValue::Array& regions) {
    // Asked anew for each request, so the kind of screenshots is not fixed when the object is
    // made.
    const bool phone = host::Device::Current().IsPhone();
    return mRegionResourceModule &&
           mRegionResourceModule->DownloadRegionScreenshots(ResourceRegionCodes(regions), phone);
}

std::string OrviRegionResourcesDownloader::getRegionDisplayName(const std::string& code) const {
    UNI::String name;
    // A failed lookup gives an empty text, whatever the library may have left in the name.
    if (!mRegionResourceModule || !mRegionResourceModule->GetRegionName(UNI::String(code), name)) {
        return {};
    }
    return name.toUtf8();
}

void OrviRegionResourcesDownloader::setDelegate(
    std::weak_ptr<OrvRegionResourcesDownloaderDelegate> delegate) {
    std::lock_guard lock(mDelegateMutex);
    mDelegate = std::move(delegate);
}

// Locking the weak pointer under the mutex keeps setDelegate from changing it meanwhile. The
// shared pointer returned keeps the delegate alive while the caller uses it.
std::shared_ptr<OrvRegionResourcesDownloaderDelegate> OrviRegionResourcesDownloader::delegate()
    const {
    std::lock_guard lock(mDelegateMutex);
    return mDelegate.lock();
}

void OrviRegionResourcesDownloader::regionResourcesDownloaderDidSetUpForRegions(
    const std::vector<std::string>& codes) {
    // The mutex is already free when the delegate is called, so the delegate may call setDelegate
    // from inside its notice without blocking itself.
    if (auto d = delegate()) d->regionResourcesDownloaderDidSetUpForRegions(codes);
}

void OrviRegionResourcesDownloader::regionResourcesDownloaderDidDownloadRegionIcons(
    const RegionPaths& icons) {
    // Without a living delegate the notice is dropped; it is not kept for one set later.
    if (auto d = delegate()) d->regionResourcesDownloaderDidDownloadRegionIcons(icons);
}

void OrviRegionResourcesDownloader::regionResourcesDownloaderDidDownloadRegionScreenshots(
    const RegionPaths& screenshots) {
    if (auto d = delegate()) d->regionResourcesDownloaderDidDownloadRegionScreenshots(screenshots);
}
