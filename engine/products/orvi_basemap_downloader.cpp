/*
 * Downloads basemap files for chosen regions, or just asks for their size, and installs what
 * arrives where the map engine can load it. A private module derived from the library's downloader
 * turns the library's callbacks into basemapModule calls on OrviBasemapDownloader, which passes
 * the outcome to a weakly held delegate on the main queue. Installs run one at a time on a serial
 * queue and are undone if a file cannot be moved. One mutex guards the paths, the embedded list
 * and the delegate, and the downloader must be owned by a shared_ptr because its callbacks rely on
 * weak_from_this.
 */
#include "engine/products/orvi_basemap_downloader.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/api/map/orvi_background_task_handler.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/quenmar.h"
#include "engine/downloads/orv_basemaps_downloader.h"
#include "engine/foundation/utl_date_time.h"
#include "engine/plotter/orvi_transfer_item_info.h"
#include "engine/products/orvi_tiles_manager.h"
#include "host/bundle/host_app_home.h"
#include "host/runloop/host_main_queue.h"
#include "host/runloop/host_serial_queue.h"

namespace fs = std::filesystem;

// The library's basemaps downloader with the downloader as its listener.
// Progress, states and errors go to the main queue, holding the listener
// weakly; the questions are answered in the library's thread, where the
// listener is alive: it shuts this module down before it goes.
class OrvBasemapModule final : public Orvane::OrvBasemapsDownloader {
public:
    explicit OrvBasemapModule(OrviBasemapDownloader* listener) : mListener(listener) {}
    // Shutdown is called here and not left to the base class, because the library's threads call
    // the overrides below, and these are gone once this destructor has finished.
    ~OrvBasemapModule() override { Shutdown(); }

    void ErrorUpdate(std::int32_t requestId,
                     const std::vector<Orvane::DWNLMGR_STATUS_CODE>& codes) override {
        // The codes are merged into one bit mask, so their order and any repeats are lost; an
        // empty list is still reported, as 0.
        std::int32_t mask = 0;
        for (const Orvane::DWNLMGR_STATUS_CODE code : codes) {
            mask |= OrviTilesManager::translateTalVekStatusCode(code);
        }
        host::main_queue::post([listener = mListener->weak_from_this(), requestId, mask] {
            if (auto l = listener.lock()) l->basemapModuleDidReceiveErrorUpdate(requestId, mask);
        });
    }

    void StatusUpdate(std::int32_t requestId, Orvane::DWNLMGR_REQUEST_STATUS state) override {
        // The size is known once the descriptions are in. The question is answered in place and
        // not posted, so that a refusal aborts the request before this callback returns to the
        // library. The state itself is posted afterwards in either case.
        if (state == Orvane::DESCRIPTION_REQUEST_ENDED &&
            mListener->basemapModuleShouldCheckDownloadSize(requestId)) {
            const std::uint64_t total = GetRequestRecordTotalBytes(requestId);
            if (!mListener->basemapModuleDidReceiveDownloadSize(requestId, total)) {
                AbortRequest(requestId);
            }
        }
        host::main_queue::post([weak = mListener->weak_from_this(), requestId, state] {
            if (auto l = weak.lock()) l->basemapModuleDidReceiveStatusUpdate(requestId, state);
        });
    }

    void ProgressUpdate(std::int32_t requestId, std::uint64_t downloaded,
                        std::uint64_t total) override {
        host::main_queue::post(
            [listener = mListener->weak_from_this(), requestId, downloaded, total] {
                if (auto l = listener.lock()) {
                    l->basemapModuleDidReceiveProgressUpdate(requestId, downloaded, total);
                }
            });
    }

    bool IsEmbedded(const UNI::String& fileName, UNI::String& path,
                    Velmarsh::UTL::DateTime& modified) override {
        std::string found;
        host::DateComponents date;
        // False tells the library that no shipped copy exists. The date check further down can
        // also end in false, so path and modified count only when the result is true.
        if (!mListener->basemapModuleIsBasemapEmbedded(fileName.toUtf8(), found, date))
            return false;
        path = UNI::String(found);
        try {
            modified = Velmarsh::UTL::DateTime(
                static_cast<unsigned>(date.year), static_cast<unsigned>(date.month),
                static_cast<unsigned>(date.day), static_cast<unsigned>(date.hour),
                static_cast<unsigned>(date.minute), static_cast<unsigned>(date.second), 0);
        } catch (...) {
            // A date the engine cannot hold: the file counts as not shipped.
            return false;
        }
        return true;
    }

    bool InstallUpdate(std::int32_t /*resourceType*/, const UNI::String& folder,
                       Orvane::DWNLMGR_INSTALL_STATUS status) override {
        return mListener->basemapModuleDidReceiveInstallUpdate(folder.toUtf8(), status);
    }

private:
    OrviBasemapDownloader* mListener;
};

namespace {

constexpr char kBasemapTempFolder[] = "Documents/Charts/temp";
constexpr char kBackupFolderName[] = "temp";
constexpr char kBasemapExtension[] = ".qz2";

// A missing key and a value that is not a string both read as empty text, so callers that must
// tell an absent key apart check for it themselves.
std::string BasemapText(const host::SettingValue::Dictionary& p, const char* key) {
    const auto found = p.find(key);
    if (found == p.end()) return {};
    const std::string* text = found->second.AsString();
    return text ? *text : std::string();
}

// Basemap application type of the engine parameter "applicationMode".
std::int32_t BasemapApplicationType(std::int64_t mode) {
    // Modes 2 and 3 share type 1, and the numbers do not run in step: mode 4 gives 4 but mode 5
    // gives 3. An unset parameter arrives as 0 and, like any unlisted mode, gives type 0.
    switch (mode) {
        case 1:
            return 2;
        case 2:
        case 3:
            return 1;
        case 4:
            return 4;
        case 5:
            return 3;
        default:
            return 0;
    }
}

// The sizeof counts the terminating null, so the extension's length is 5 - 1 = 4. The name must be
// longer than that: "a.qz2" passes and a bare ".qz2" does not. The comparison is case-sensitive.
bool IsBasemapFileName(const std::string& name) {
    return name.size() > sizeof kBasemapExtension - 1 &&
           name.compare(name.size() - (sizeof kBasemapExtension - 1), std::string::npos,
                        kBasemapExtension) == 0;
}

// A delivered entry that may be installed: a regular file with a plain name
// (never a path into or out of the folder), and not the backup folder's.
bool IsInstallableBasemapEntry(const fs::directory_entry& entry) {
    std::error_code error;
    // is_regular_file follows links, so a link to a regular file would pass it; the second test
    // keeps links out. An entry that cannot be examined is refused.
    if (!entry.is_regular_file(error) || entry.is_symlink(error)) return false;
    const std::string name = entry.path().filename().string();
    // The explicit length 3 keeps the null character in the set of forbidden characters; without
    // it the string would end before the null.
    return !name.empty() && name != "." && name != ".." && name != kBackupFolderName &&
           name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// The final check decides, not the result of create_directories, so a folder that someone else
// creates in the meantime counts as success, and a plain file at that path as failure.
bool EnsureBasemapFolder(const std::string& path) {
    std::error_code error;
    if (fs::is_directory(path, error)) return true;
    fs::create_directories(path, error);
    return fs::is_directory(path, error);
}

}  // namespace

OrviBasemapDownloader::OrviBasemapDownloader()
    : mBasemapModule(std::make_unique<OrvBasemapModule>(this)),
      mInstallationQueue(std::make_unique<host::SerialQueue>("basemap installation")),
      mBgTask(BackgroundTaskHandler::Make()) {}

OrviBasemapDownloader::~OrviBasemapDownloader() {
    {
        std::lock_guard lock(mPathsMutex);
        // Cleared first, so that whatever the library still reports while the module shuts down
        // finds no delegate to call.
        mDelegate.reset();
    }
    // The library's threads end before the queue they may be waiting on.
    mBasemapModule.reset();
    mInstallationQueue.reset();
}

void OrviBasemapDownloader::setBasemapDownloadDelegate(
    std::weak_ptr<chartBasemapDownloadDelegate> delegate) {
    std::lock_guard lock(mPathsMutex);
    mDelegate = std::move(delegate);
}

// MoveFile reads the mover without taking the lock, so it has to be set before any install can
// run.
void OrviBasemapDownloader::setFileMover(FileMover mover) { mFileMover = std::move(mover); }

bool OrviBasemapDownloader::configureWithRequestParameters(
    const host::SettingValue::Dictionary& p) {
    const std::int32_t type =
        BasemapApplicationType(Quenmar::integerParameter("applicationMode", 0));
    std::string installation;
    {
        std::lock_guard lock(mPathsMutex);
        // An absent key keeps the path from an earlier call, while a key that is present without
        // text clears it.
        if (p.count("basemapInstallationPath")) {
            mBasemapInstallationPath = BasemapText(p, "basemapInstallationPath");
        }
        if (p.count("embeddedBasemapPath")) {
            mEmbeddedBasemapPath = BasemapText(p, "embeddedBasemapPath");
        }
        // Copied out so that Configure runs without the lock, which the module's callbacks take
        // themselves when they ask for a path.
        installation = mBasemapInstallationPath;
    }
    const fs::path temp = fs::path(host::AppHome::Shared().root()) / kBasemapTempFolder;
    if (!EnsureBasemapFolder(temp.string())) return false;
    const std::string server = BasemapText(p, "serverUrl");
    // The library gets the temp folder with a trailing slash and the one server address for both
    // entries of its list. Any result but eCONFIG_OK is reported as false.
    return mBasemapModule->Configure(
               UNI::String(BasemapText(p, "appName")), UNI::String(BasemapText(p, "appVersion")),
               UNI::String(BasemapText(p, "applicationToken")), UNI::String(temp.string() + "/"),
               UNI::String(installation), type,
               {UNI::String(server), UNI::String(server)}) == Orvane::eCONFIG_OK;
}

void OrviBasemapDownloader::addEmbeddedBasemapWithFileName(const std::string& fileName,
                                                           const host::DateComponents& lastUpdate) {
    std::lock_guard lock(mPathsMutex);
    // The list comes into being with the first entry; until then no file counts as shipped with
    // the application. Adding the same name again replaces its date.
    if (!mEmbeddedDictionary) mEmbeddedDictionary.emplace();
    (*mEmbeddedDictionary)[fileName] = lastUpdate;
}

bool OrviBasemapDownloader::downloadBasemapsForRegions(const std::vector<std::string>& codes) {
    if (codes.empty()) return false;
    if (!mBasemapModule) return false;
    Orvane::OrvList<UNI::String> list;
    for (const std::string& code : codes) list.push_back(UNI::String(code));
    const Orvane::OrvRequestReceipt receipt = mBasemapModule->Download(list);
    // A refused request returns before the id and flags change, so they still describe the request
    // before it.
    if (receipt.statusCode != Orvane::eREQUEST_OK) return false;
    mCurrentDownloadID = receipt.requestId;
    mIsCheckSizeRequest = false;
    mIsInternalAbort = false;
    // Keeps the background task open until a final state arrives: EndDownload closes it, or the
    // state handler does when the description request is aborted.
    mBgTask->begin();
    return true;
}

bool OrviBasemapDownloader::requestBasemapsSizeForRegions(const std::vector<std::string>& codes) {
    if (!downloadBasemapsForRegions(codes)) return false;
    mIsCheckSizeRequest = true;
    return true;
}

void OrviBasemapDownloader::abortBasemapDownload() {
    if (mBasemapModule) mBasemapModule->AbortRequest(mCurrentDownloadID.load());
}

// No value means that the query failed or the module is gone; an empty list means that the query
// worked and found nothing to update.
std::optional<std::vector<std::shared_ptr<OrviTransferItemInfo>>>
OrviBasemapDownloader::getToUpdateTilesList(const std::string& cardFolder) {
    if (!mBasemapModule) return std::nullopt;
    Orvane::OrvList<Orvane::OrvPlotterLinkTransferItem> items;
    if (!mBasemapModule->GetToUpdateTilesList(UNI::String(cardFolder), items)) return std::nullopt;
    std::vector<std::shared_ptr<OrviTransferItemInfo>> infos;
    for (const Orvane::OrvPlotterLinkTransferItem& item : items) {
        infos.push_back(std::make_shared<OrviTransferItemInfo>(item));
    }
    return infos;
}

// Returns a copy, so the caller can go on to slow file work without holding the lock.
std::string OrviBasemapDownloader::InstallationPath() const {
    std::lock_guard lock(mPathsMutex);
    return mBasemapInstallationPath;
}

// A mover that has been set replaces rename altogether, with no fallback if it fails. Plain rename
// cannot move a file from one file system to another.
bool OrviBasemapDownloader::MoveFile(const std::string& from, const std::string& to) const {
    if (mFileMover) return mFileMover(from, to);
    return std::rename(from.c_str(), to.c_str()) == 0;
}

// Works in passes: the engine lets go of the basemaps about to be replaced, old files go to the
// backup folder as new ones take their place, and the engine then loads the new basemaps. Other
// delivered files are moved too but never given to the engine. True needs at least one .qz2 file
// and the engine's acceptance of every one.
bool OrviBasemapDownloader::installBasemapWithPath(const std::string& folder) {
    const fs::path installation = InstallationPath();
    if (installation.empty() || !EnsureBasemapFolder(installation.string())) return false;
    std::error_code error;
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (IsInstallableBasemapEntry(entry)) names.push_back(entry.path().filename().string());
    }
    // Tells whether the delivered folder could be opened. The entry check uses an error code of
    // its own, so it cannot overwrite this one.
    if (error) return false;
    // Directory order is unspecified; sorting makes the moves and the engine's loading order the
    // same on each run.
    std::sort(names.begin(), names.end());
    const fs::path backup = installation / kBackupFolderName;
    // Leftovers of an earlier install must go, because the undo below returns everything it finds
    // in the backup folder.
    fs::remove_all(backup, error);
    if (!EnsureBasemapFolder(backup.string())) return false;

    std::vector<std::string> replaced;
    for (const std::string& name : names) {
        // The engine drops a basemap before its file is moved away. Only names already installed
        // are noted, as these are the ones to hand back if the install is undone.
        if (IsBasemapFileName(name) && fs::exists(installation / name, error)) {
            (void)Quenmar::removeBasemapWithName(name);
            replaced.push_back((installation / name).string());
        }
    }
    std::vector<std::string> moved;
    for (const std::string& name : names) {
        const fs::path installed = installation / name;
        bool ok = true;
        // The old file is put aside first, and if that fails the new one is not moved at all, so
        // it cannot overwrite a file that has no backup.
        if (fs::exists(installed, error))
            ok = MoveFile(installed.string(), (backup / name).string());
        if (ok) ok = MoveFile((fs::path(folder) / name).string(), installed.string());
        if (!ok) {
            // Back to the state before: the new files go, the old ones
            // return, the engine gets the old basemaps again.
            for (const std::string& path : moved) fs::remove(path, error);
            // Goes through the backup folder and not the moved list, so it also returns a file
            // that was put aside just before its replacement failed. With a.qz2 replaced and b.qz2
            // failing on its second move, the new a.qz2 is deleted and both old files come back.
            for (const fs::directory_entry& kept : fs::directory_iterator(backup, error)) {
                (void)MoveFile(kept.path().string(),
                               (installation / kept.path().filename()).string());
            }
            for (const std::string& path : replaced) (void)Quenmar::addBasemap(path);
            return false;
        }
        moved.push_back(installed.string());
    }
    bool added = false;
    bool allAdded = true;
    // A refusal does not stop the loop, so the remaining basemaps are still offered to the engine.
    for (const std::string& path : moved) {
        if (!IsBasemapFileName(fs::path(path).filename().string())) continue;
        added = true;
        if (!Quenmar::addBasemap(path)) allAdded = false;
    }
    if (!added || !allAdded) return false;
    // The stored tiles are deleted before the redraw, since they were drawn from the basemaps just
    // replaced. The block uses nothing of the downloader and may run after it is gone; without a
    // map there is nothing to do.
    host::main_queue::post([] {
        if (const auto map = Quenmar::getMapManagerIstance()) {
            map->deleteDBTiles();
            map->softReDrawAllTile();
        }
    });
    if (shouldNotifyDelegate()) {
        Notify([](chartBasemapDownloadDelegate& d) { d.chartBasemapDownloadDidInstallBasemap(); });
    }
    return true;
}

// The delegate is picked when the event happens, so one set later does not get the call. The lock
// is released before anything is posted, which leaves the delegate free to call
// setBasemapDownloadDelegate from its own callback.
void OrviBasemapDownloader::Notify(std::function<void(chartBasemapDownloadDelegate&)> call) const {
    std::weak_ptr<chartBasemapDownloadDelegate> delegate;
    {
        std::lock_guard lock(mPathsMutex);
        delegate = mDelegate;
    }
    host::main_queue::post([delegate = std::move(delegate), call = std::move(call)] {
        if (auto d = delegate.lock()) call(*d);
    });
}

void OrviBasemapDownloader::basemapModuleDidReceiveProgressUpdate(std::int32_t /*requestId*/,
                                                                  std::uint64_t downloaded,
                                                                  std::uint64_t total) {
    if (!shouldNotifyDelegate()) return;
    std::weak_ptr<chartBasemapDownloadDelegate> delegate;
    {
        std::lock_guard lock(mPathsMutex);
        delegate = mDelegate;
    }
    // Without a live delegate the stored progress is left alone too, not just the notification.
    if (delegate.expired()) return;
    host::main_queue::post([weak = weak_from_this(), delegate, downloaded, total] {
        const auto self = weak.lock();
        if (!self) return;
        // The share is capped at 1: 50 of 200 bytes gives 0.25, and a count above the total gives
        // 1.0. A total of 0 also gives 1.0, which avoids the division by zero.
        self->mCurrentDownloadProgress =
            total == 0 ? 1.0f
                       : std::min(static_cast<float>(downloaded) / static_cast<float>(total), 1.0f);
        if (auto d = delegate.lock()) {
            d->chartBasemapDownloadDidReceiveProgressUpdateWithTotalBytesToDownload(total,
                                                                                    downloaded);
        }
    });
}

void OrviBasemapDownloader::EndDownload(std::int32_t requestId) {
    // The exchange clears the id only if it still belongs to this request: a late end of request 3
    // leaves a followed request 4 in place. A failed exchange writes the current id into its first
    // argument, hence the local copy.
    std::int32_t followed = requestId;
    mCurrentDownloadID.compare_exchange_strong(followed, kNoRequest);
    mIsDownloadActive = false;
    mBgTask->end();
}

void OrviBasemapDownloader::basemapModuleDidReceiveStatusUpdate(std::int32_t requestId,
                                                                std::int32_t state) {
    const bool notify = shouldNotifyDelegate();
    switch (state) {
        case Orvane::DESCRIPTION_REQUEST_ABORTED:
            mBgTask->end();
            break;
        case Orvane::NOTHING_TO_DOWNLOAD:
            EndDownload(requestId);
            mCurrentDownloadProgress = 0.0f;
            if (notify) {
                Notify([](chartBasemapDownloadDelegate& d) {
                    d.chartBasemapDownloadDidFinishWithNothingToDownload();
                });
            }
            break;
        case Orvane::DOWNLOAD_STARTED:
            mCurrentDownloadProgress = 0.0f;
            mIsDownloadActive = true;
            if (notify) {
                Notify([](chartBasemapDownloadDelegate& d) { d.chartBasemapDownloadDidStart(); });
            }
            break;
        case Orvane::DOWNLOAD_ENDED:
        case Orvane::DOWNLOAD_ABORTED: {
            EndDownload(requestId);
            if (!notify) {
                // With no delegate call to wait for, the progress can be reset at once.
                mCurrentDownloadProgress = 0.0f;
                break;
            }
            const bool ended = state == Orvane::DOWNLOAD_ENDED;
            // The progress is reset after the delegate's call, which may
            // still read the last value.
            Notify([weak = weak_from_this(), ended](chartBasemapDownloadDelegate& d) {
                if (ended) {
                    d.chartBasemapDownloadDidFinish();
                } else {
                    d.chartBasemapDownloadDidAbort();
                }
                if (auto self = weak.lock()) self->mCurrentDownloadProgress = 0.0f;
            });
            break;
        }
        // States such as DESCRIPTION_REQUEST_ENDED need nothing here; the module has already dealt
        // with the size question on the library's thread.
        default:
            break;
    }
}

void OrviBasemapDownloader::basemapModuleDidReceiveErrorUpdate(std::int32_t /*requestId*/,
                                                               std::int32_t mask) {
    // Errors reach the delegate even after an internal abort.
    Notify(
        [mask](chartBasemapDownloadDelegate& d) { d.chartBasemapDownloadDidReceiveError(mask); });
}

bool OrviBasemapDownloader::basemapModuleIsBasemapEmbedded(const std::string& fileName,
                                                           std::string& path,
                                                           host::DateComponents& modified) {
    std::lock_guard lock(mPathsMutex);
    // Both the folder and the list are needed, and they come from different calls. The path is put
    // together without checking that the file exists.
    if (mEmbeddedBasemapPath.empty() || !mEmbeddedDictionary) return false;
    const auto found = mEmbeddedDictionary->find(fileName);
    if (found == mEmbeddedDictionary->end()) return false;
    modified = found->second;
    // Whole seconds only, in line with the engine date that the module builds with 0 as its last
    // part.
    modified.millisecond = 0;
    path = (fs::path(mEmbeddedBasemapPath) / fileName).string();
    return true;
}

bool OrviBasemapDownloader::basemapModuleDidReceiveInstallUpdate(const std::string& folder,
                                                                 std::int32_t installStatus) {
    if (InstallationPath().empty()) return false;
    // FINISHED only announces that the library is done; any other status asks for the folder to be
    // installed now.
    if (installStatus == Orvane::FINISHED) {
        Notify([](chartBasemapDownloadDelegate& d) { d.chartBasemapDownloadDidFinishInstall(); });
        return true;
    }
    bool installed = false;
    // The library needs the result as its answer, so its thread waits here, which also keeps the
    // captured references valid. The serial queue stops two installs from sharing the backup
    // folder, and calling this from that queue would block for good.
    mInstallationQueue->sync([&] { installed = installBasemapWithPath(folder); });
    return installed;
}

// Asked on the library's thread while the flag is set from the caller's, hence the atomic read.
bool OrviBasemapDownloader::basemapModuleShouldCheckDownloadSize(std::int32_t /*requestId*/) {
    return mIsCheckSizeRequest.load();
}

bool OrviBasemapDownloader::basemapModuleDidReceiveDownloadSize(std::int32_t /*requestId*/,
                                                                std::uint64_t totalBytes) {
    if (shouldNotifyDelegate()) {
        Notify([totalBytes](chartBasemapDownloadDelegate& d) {
            d.chartBasemapDownloadDidReceiveSizeWithTotalBytesToDownload(totalBytes);
        });
    }
    // Set after the size has been passed on, and cleared by the next accepted request. The false
    // result makes the module abort, so a size request never goes on to fetch the files.
    mIsInternalAbort = true;
    return false;
}
