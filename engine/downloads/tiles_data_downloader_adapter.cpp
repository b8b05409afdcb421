/*
 * Joins two downloaders, the tile-data library and the overlay image downloader, behind one
 * listener. An area download starts in the library; its status changes start the overlay download,
 * and a per-request status entry merges both into one progress and one normal end. An update check
 * asks the planner for files that replace overlay images and the library for newer versions of
 * installed files, gathers both answers in one list, and Update downloads that list. mMutex guards
 * the requests and the check state, mStatusMutex the merged status. Where both are needed mMutex
 * is taken first, and the methods here release them before they call the listener.
 */
#include "engine/downloads/tiles_data_downloader_adapter.h"

#include <algorithm>
#include <cstdlib>

#include "engine/downloads/orv_daz_downloader.h"
#include "engine/downloads/tiles_data_installer.h"
#include "engine/downloads/tpgs_to_update.h"
#include "engine/foundation/fs/directory.h"
#include "engine/foundation/fs/path.h"
#include "engine/foundation/geo/orv_conversion.h"
#include "engine/net/orv_network_settings.h"
#include "engine/tiles/orv_tile_data_manager.h"

namespace Orvane {
namespace {

namespace Tdd = TilesDataDownloader;
using Tdd::DownloadContentType;
using Library = Tdd::TilesDataDownloader;
using Status = Library::eTilesDownloadStatus;
using Mask = TilesDataDownloaderAdapter::Mask;

constexpr std::int32_t kModuleTilesData = OrvTilesManager::kModuleTilesData;
constexpr std::int32_t kModuleOverlay = OrvTilesManager::kModuleAdapterOverlay;
// The one mask bit that CheckSpslUpdates searches with; the same bit decides whether an area
// download also asks the overlay downloader.
constexpr Mask kSpslMask = OrvTilesManager::kMaskRelief;

// One row of the mask table. Rows with content None and type 5 add nothing to a content value and
// are skipped when coverage is reported.
struct TileContentType {
    DownloadContentType content;
    int tileDataType;  // 5 names none
};

// Mask bit → content kind and tile-data type of the tile-data manager.
const std::map<std::uint32_t, TileContentType>& MaskTable() {
    // Built once, on first use, which the language makes thread-safe. The map is ordered by bit,
    // so coverage reports go out in the order 0x0100, 0x0200, 0x0800, 0x1000.
    static const std::map<std::uint32_t, TileContentType> table = {
        {0x0800, {DownloadContentType::Flag15, 4}}, {0x0100, {DownloadContentType::Flag20, 1}},
        {0x0200, {DownloadContentType::Flag18, 3}}, {0x1000, {DownloadContentType::Flag19, 2}},
        {0x0001, {DownloadContentType::None, 5}},   {0x0002, {DownloadContentType::None, 5}},
        {0x0004, {DownloadContentType::None, 5}},   {0x0008, {DownloadContentType::None, 5}},
        {0x0010, {DownloadContentType::None, 5}},   {0x0020, {DownloadContentType::None, 5}},
        {0x0040, {DownloadContentType::None, 5}},   {0x0080, {DownloadContentType::None, 5}},
        {0x0400, {DownloadContentType::None, 5}},
    };
    return table;
}

// A setting that was not found becomes an empty string, whatever the lookup left in the text.
std::string Utf8(bool found, const UNI::String& text) { return found ? text.toUtf8() : ""; }

// Computed anew at each call from the environment variable and the temporary path. Only the
// NetworkSettings constructor creates the folder, so the variable has to keep its value from then
// on.
std::string BuildDownloadPath() {
    const char* root = std::getenv("INTERNAL_DATA_PATH");
    // An unset variable counts as an empty root, since building a std::string from a null pointer
    // is undefined.
    const std::string joined =
        std::string(root != nullptr ? root : "") + NetworkSettings::GetTmpPath();
    return Velmarsh::FileSystem::Path::Validate(UNI::String(joined)).toUtf8();
}

// The area of one tile file, used to limit the removal of old overlay images to the place that
// file covers.
OrvGeoRect RectOf(const Tdd::CoverageTileInfo& tile) {
    return Conversion::ToOrvGeoRect(Tdd::GetBoundingBox(tile));
}

}  // namespace

// ---------------------------------------------------------------------------
// Settings and masks

NetworkSettings::NetworkSettings() {
    // Creates the folder before the library exists: the adapter's constructor makes the settings
    // first and hands them to the library.
    Velmarsh::FileSystem::Directory::RecursiveCreate(UNI::String(BuildDownloadPath()));
}

// This getter and the three after it ask the shared settings at each call, so a token or address
// changed at run time is seen by the next caller.
std::string NetworkSettings::GetServiceURL() {
    UNI::String url;
    const bool found = OrvNetworkSettings::GetInstance().GetServiceURL(SERVICE_CHARTS, url);
    return Utf8(found, url);
}

std::string NetworkSettings::GetUserAgent() {
    UNI::String agent;
    const bool found = OrvNetworkSettings::GetInstance().GetUserAgent(agent);
    return Utf8(found, agent);
}

std::string NetworkSettings::GetJWTToken() {
    UNI::String jwt;
    const bool found = OrvNetworkSettings::GetInstance().GetJWTToken(jwt);
    return Utf8(found, jwt);
}

std::string NetworkSettings::GetGUID() {
    UNI::String guid;
    const bool found = OrvNetworkSettings::GetInstance().GetGUID(guid);
    return Utf8(found, guid);
}

std::string NetworkSettings::GetDownloadPath() { return BuildDownloadPath(); }

// Joins the contents of the table's bits set in the mask. 0x0900 gives Flag15 | Flag20; 0x0003
// gives None, because those rows carry no content. Bits that are not in the table are ignored.
DownloadContentType FromDownloadMaskToContentType(int mask) {
    DownloadContentType content = DownloadContentType::None;
    for (const auto& [bit, type] : MaskTable()) {
        if ((static_cast<std::uint32_t>(mask) & bit) != 0) content = content | type.content;
    }
    return content;
}

// ---------------------------------------------------------------------------
// Merged status of one request

bool TilesDataDownloaderAdapter::DownloadersStatus::UpdateStatus(std::int32_t module,
                                                                 DWNLMGR_REQUEST_STATUS status) {
    // The answer tells whether the listener should hear this status now. An end is held back until
    // each module of the request has ended: with tile data done and the overlay still running the
    // answer is false, and the overlay's own end then answers true. An abort passes at once,
    // whatever the other module does. Other statuses pass without changing the module's state.
    switch (status) {
        case NOTHING_TO_DOWNLOAD:
        case DOWNLOAD_ENDED:
            mStates[module] = kCompleted;
            return AllDownloadersCompleted();
        case DOWNLOAD_ABORTED:
            mStates[module] = kCompleted;
            return true;
        default:
            return true;
    }
}

// Keeps the newest figures of one module and answers whether the merged progress may be shown.
// While the other module is still kAdded the answer is false; otherwise the total would jump once
// that module brought its own bytes.
bool TilesDataDownloaderAdapter::DownloadersStatus::UpdateProgress(std::int32_t module,
                                                                   std::uint64_t downloaded,
                                                                   std::uint64_t total) {
    mProgress[module] = {total, downloaded};
    mStates[module] = kStarted;
    return AllDownloadersStarted();
}

// Sums the latest figures of the modules that have reported: tile data at 30 of 100 bytes and the
// overlay at 10 of 50 give 40 of 150.
void TilesDataDownloaderAdapter::DownloadersStatus::GetAllProgresses(std::uint64_t& downloaded,
                                                                     std::uint64_t& total) const {
    downloaded = 0;
    total = 0;
    for (const auto& [module, progress] : mProgress) {
        downloaded += progress.downloadedBytes;
        total += progress.totalBytes;
    }
}

// Also true when no module was added, as all_of is on an empty range.
bool TilesDataDownloaderAdapter::DownloadersStatus::AllDownloadersCompleted() const {
    return std::all_of(mStates.begin(), mStates.end(),
                       [](const auto& entry) { return entry.second == kCompleted; });
}

// A completed module counts as started. So an overlay download that was not needed, and was marked
// completed, does not hold back the tile-data progress.
bool TilesDataDownloaderAdapter::DownloadersStatus::AllDownloadersStarted() const {
    return std::none_of(mStates.begin(), mStates.end(),
                        [](const auto& entry) { return entry.second == kAdded; });
}

// ---------------------------------------------------------------------------
// Life

TilesDataDownloaderAdapter::TilesDataDownloaderAdapter(
    const std::shared_ptr<vmh::IJWTsUserInterface>& user, ITilesDataDownloaderListener& listener)
    : TilesDataDownloaderAdapter(
          [&] {
              // The order matters: the library is built from both the settings and the shared
              // installer, so they have to exist before it.
              Services services;
              services.settings = std::make_shared<NetworkSettings>();
              services.installer = DataInstaller_Shared();
              services.library = MakeTilesDataLibrary(services.settings, services.installer, user);
              return services;
          }(),
          listener) {}

// The planner is built from the members, because the services have been moved from by then.
// Members are initialised in the order the class declares them, so mInstaller and mLibrary must
// stay declared before mTpgsToUpdate.
TilesDataDownloaderAdapter::TilesDataDownloaderAdapter(Services services,
                                                       ITilesDataDownloaderListener& listener)
    : mNetworkSettings(std::move(services.settings)),
      mInstaller(std::move(services.installer)),
      mLibrary(std::move(services.library)),
      mListener(listener),
      mTpgsToUpdate(std::make_shared<TPGsToUpdate>(mInstaller, mLibrary)),
      mDazDownloader(std::make_unique<OrvDAZDownloader>(
          *this, OrvTilesManager::kModuleAdapterOverlay, UNI::String("ap2"), nullptr)) {}

TilesDataDownloaderAdapter::~TilesDataDownloaderAdapter() {
    // No library callback may reach the adapter while it goes.
    mLibrary->Shutdown();
    // The overlay downloader reports to this adapter, so it is stopped and destroyed while the
    // listener reference, the status table and the planner it may use as a filter are still there.
    mDazDownloader->Shutdown();
    mDazDownloader.reset();
    // The planner's thread ends (its last answers reach the adapter still
    // whole) before the members go.
    mTpgsToUpdate->Shutdown();
}

void TilesDataDownloaderAdapter::SetRegionTilesCoverage(
    std::shared_ptr<OrvNetwork::RegionsTileCoverage> coverage) {
    mTpgsToUpdate->SetRegionTilesCoverage(std::move(coverage));
}

DWNLMGR_STATUS_CODE TilesDataDownloaderAdapter::Configure(const UNI::String& bundleName,
                                                          const UNI::String& bundleVersion,
                                                          const UNI::String& language,
                                                          const UNI::String& serverAddress,
                                                          const UNI::String& destinationFolder) {
    const DWNLMGR_STATUS_CODE code = mDazDownloader->Configure(bundleName, bundleVersion, language,
                                                               serverAddress, destinationFolder);
    // The planner acts as the filter that leaves out overlay images already served by tile data.
    // It is set whatever code Configure gave.
    mDazDownloader->SetDazApFilter(mTpgsToUpdate);
    return code;
}

// ---------------------------------------------------------------------------
// Area downloads

bool TilesDataDownloaderAdapter::TriggerRLS_Downloader(Mask mask, const OrvGeoRect& rect) {
    // Overlay images are fetched only if the mask has the relief bit and the planner does not find
    // the whole rectangle covered by tile data. With the bit missing, the planner is not asked.
    return (mask & OrvTilesManager::kMaskRelief) != 0 &&
           !mTpgsToUpdate->AllPremiumRegionsHasSPSLCoverage(rect);
}

// Starts the overlay part of an area download, if one is needed, and settles the overlay's share
// of the merged status if none runs.
OrvRequestReceipt TilesDataDownloaderAdapter::DownloadRLS_Area(std::int32_t id, Mask mask,
                                                               const OrvGeoRect& rect) {
    OrvRequestReceipt receipt;
    // Starts as an error, so a download that was not triggered and one that was refused take the
    // same path below.
    receipt.statusCode = eUNDEFINED_ERROR;
    if (TriggerRLS_Downloader(mask, rect)) {
        receipt = mDazDownloader->DownloadAreaTPGs(id, rect.lowerLeft, rect.upperRight, mask);
    }
    if (receipt.statusCode != eREQUEST_OK) {
        // No overlay download to wait for.
        const std::lock_guard<std::mutex> lock(mStatusMutex);
        const auto found = mStatus.find(id);
        // UpdateStatus is called directly and its answer dropped, so the listener hears nothing of
        // this. The tile-data end that follows can then complete the request by itself.
        if (found != mStatus.end()) found->second.UpdateStatus(kModuleOverlay, DOWNLOAD_ENDED);
    }
    return receipt;
}

// Turns the library's status steps into the listener's statuses. The overlay download starts when
// the library leaves fetchingList, whether or not the list held files to download. Steps that
// match no branch are ignored.
void TilesDataDownloaderAdapter::OnAreaStatus(std::int32_t id, Mask mask, const OrvGeoRect& rect,
                                              Status previous, Status next) {
    if (previous == Status::created && next == Status::fetchingList) {
        TilesDataDownloaderStatusUpdate(kModuleTilesData, id, DESCRIPTION_REQUEST_STARTED);
    } else if (previous == Status::fetchingList && next == Status::downloading) {
        TilesDataDownloaderStatusUpdate(kModuleTilesData, id, DESCRIPTION_REQUEST_ENDED);
        TilesDataDownloaderStatusUpdate(kModuleTilesData, id, DOWNLOAD_STARTED);
        DownloadRLS_Area(id, mask, rect);
        if (auto manager = TileManager::TileManager_Shared()) manager->ClearNotificationFlags();
    } else if (previous == Status::fetchingList && next == Status::finished) {
        TilesDataDownloaderStatusUpdate(kModuleTilesData, id, DOWNLOAD_STARTED);
        DownloadRLS_Area(id, mask, rect);
        // Has to come after DownloadRLS_Area. If no overlay download runs, the overlay is already
        // marked completed and this status ends the request. Sent earlier, it would be held back
        // because the overlay was still pending, and the silent marking afterwards would leave the
        // listener without an end.
        TilesDataDownloaderStatusUpdate(kModuleTilesData, id, NOTHING_TO_DOWNLOAD);
    } else if (next == Status::finished) {
        // A file that did not install is said before the end.
        if (TakeInstallFailed(id)) {
            // Goes straight to the listener, since this class's own error method would call
            // Abort(id) and end the overlay download as well. The mark is taken before
            // DOWNLOAD_ENDED because that status may erase the entry holding it.
            mListener.TilesDataDownloaderErrorUpdate(kModuleTilesData, id, {eUNDEFINED_ERROR});
        }
        TilesDataDownloaderStatusUpdate(kModuleTilesData, id, DOWNLOAD_ENDED);
        InstallOverlayTilesUpdate(FINISHED, UNI::String());
    }
}

// The mark lives in the request's status entry; if that entry is already gone, nothing is
// recorded.
void TilesDataDownloaderAdapter::MarkInstallFailed(std::int32_t id) {
    const std::lock_guard<std::mutex> lock(mStatusMutex);
    const auto found = mStatus.find(id);
    if (found != mStatus.end()) found->second.installFailed = true;
}

// Reads and clears the mark in one step, so the listener gets one error for the request however
// many files failed to install.
bool TilesDataDownloaderAdapter::TakeInstallFailed(std::int32_t id) {
    const std::lock_guard<std::mutex> lock(mStatusMutex);
    const auto found = mStatus.find(id);
    if (found == mStatus.end()) return false;
    return std::exchange(found->second.installFailed, false);
}

// A plain concatenation: no separator is added between the folder and the stored name. Without
// settings the stored name is used as it is.
std::string TilesDataDownloaderAdapter::DownloadedPath(const std::string& storedName) const {
    return mNetworkSettings ? mNetworkSettings->GetDownloadPath() + storedName : storedName;
}

// Builds the library's callbacks, resets the merged status for the id and starts the download. The
// callbacks outlive this call, so they capture the id, rectangle and mask by value, and the
// adapter must outlive them; the destructor ensures that by shutting the library down first.
void TilesDataDownloaderAdapter::DownloadArea(std::int32_t id, const OrvGeoRect& rect, int mask,
                                              bool invalidateCoverage) {
    Library::TilesDownloadControlBlockSt block;
    block.onProgress = [this, id](const Library::TilesDownloadProgressSt& progress) {
        TilesDataDownloaderProgressUpdate(kModuleTilesData, id, progress.downloadedBytes,
                                          progress.totalBytes);
    };
    block.onStatusChange = [this, id, rect, mask](Status previous, Status next) {
        OnAreaStatus(id, static_cast<Mask>(mask), rect, previous, next);
    };
    block.onTileDownloaded = [this, id, rect](Tdd::CoverageTileInfo& tile,
                                              const std::string& stored,
                                              Library::eTileDownloadResult result) {
        switch (result) {
            case Library::eTileDownloadResult::downloaded:
                if (mInstaller->InstallTile(tile, DownloadedPath(stored))) {
                    // Old overlay images are considered only after the new file is installed, and
                    // only for that file's area and content, so a failed install leaves the old
                    // images in place.
                    mTpgsToUpdate->DeleteOldTpgs(RectOf(tile), Tdd::GetContent(tile));
                } else {
                    // Remembered rather than reported here, so the remaining files go on;
                    // OnAreaStatus tells it just before the end.
                    MarkInstallFailed(id);
                }
                break;
            case Library::eTileDownloadResult::aborted:
                TilesDataDownloaderStatusUpdate(kModuleTilesData, id, DOWNLOAD_ABORTED);
                break;
            case Library::eTileDownloadResult::failed:
                // Takes the path through this class's error method, so one file that fails to
                // download aborts the whole request.
                TilesDataDownloaderErrorUpdate(kModuleTilesData, id, {eCONNECTION_PROBLEM});
                break;
            case Library::eTileDownloadResult::notFound:
            case Library::eTileDownloadResult::forbidden:
                // The coverage that listed this file no longer matches what can be had, so it is
                // forgotten for the whole requested area, not just for the one tile.
                mInstaller->Invalidate(Conversion::ToSemicirclesBoundingBox(rect));
                break;
        }
    };
    block.onCompleted = [this, id, rect, mask](Library::TilesDownloadResponseSt response) {
        {
            // The lock must end before the branches below: the error report calls Abort, which
            // takes mMutex again, and a std::mutex cannot be locked twice by one thread. With the
            // id already erased, Abort no longer finds the finished request.
            const std::lock_guard<std::mutex> lock(mMutex);
            mDownloadRequests.erase(id);
        }
        if (response.result == 2) {
            TilesDataDownloaderStatusUpdate(kModuleTilesData, id, DESCRIPTION_REQUEST_ABORTED);
        } else if (response.result == 1) {
            TilesDataDownloaderErrorUpdate(kModuleTilesData, id, {eCONNECTION_PROBLEM});
        } else if (response.downloadedCount == response.tilesCount) {
            // Only a full download clears old images across the whole requested area. With 9 of 10
            // files the counts differ and only the removals already done file by file stand.
            mTpgsToUpdate->DeleteOldTpgs(rect, FromDownloadMaskToContentType(mask));
        }
    };

    // ProductDescription is requested whatever the mask says, so even a mask without any known
    // content makes a valid request.
    const DownloadContentType content =
        FromDownloadMaskToContentType(mask) | DownloadContentType::ProductDescription;
    const auto box = Conversion::ToSemicirclesBoundingBox(rect);
    // Held until the request is stored at the end. onCompleted needs the same mutex, so it cannot
    // erase the id before the id was written, which would leave a finished request in the map. The
    // library must therefore not run onCompleted inside its DownloadArea call.
    const std::lock_guard<std::mutex> lock(mMutex);
    if (invalidateCoverage) mInstaller->Invalidate(box);
    {
        // Ready before the library's first callback can come.
        const std::lock_guard<std::mutex> statusLock(mStatusMutex);
        // Creates the entry or takes over one left under the same id. Both modules are added
        // before the start, so the end of the first cannot pass for the end of the request.
        DownloadersStatus& status = mStatus[id];
        status.ResetAll();
        status.installFailed = false;
        status.AddDownloader(kModuleTilesData);
        status.AddDownloader(kModuleOverlay);
    }
    // The library ends an older area download when a newer starts, so the
    // newest is the one to abort.
    mDownloadRequests[id] = mLibrary->DownloadArea(box, content, std::move(block));
}

// ---------------------------------------------------------------------------
// Update checks

void TilesDataDownloaderAdapter::CheckUpdates(std::int32_t id, Mask mask) {
    // Starts both halves of a check, and the lock spans both starts: an answer that comes early
    // waits in its handler until the flags and the request map are complete. Whichever half
    // finishes last makes the final report.
    const std::lock_guard<std::mutex> lock(mMutex);
    mTilesCheckDone = false;
    mOverlayCheckDone = false;
    // Earlier cluster requests are dropped from the map but not aborted here; an answer whose id
    // is not in the map is ignored.
    mUpdateRequests.clear();
    mTilesToUpdate.clear();
    mCheckMask = mask;
    mOverlayResult = 0;
    mCheckHasClusters = true;
    // The overlay answer carries this number. An answer to an earlier check no longer matches and
    // is dropped instead of filling the new list.
    const std::uint64_t generation = ++mCheckGeneration;
    ExecuteCheckUpdateSpsl(id, mask, generation);
    ExecuteCheckUpdateAll(id);
}

// Checks the overlay half alone. The tile half is marked done beforehand, so the overlay answer
// leads directly to the report.
void TilesDataDownloaderAdapter::CheckSpslUpdates(std::int32_t id) {
    const std::lock_guard<std::mutex> lock(mMutex);
    mTilesCheckDone = true;
    mOverlayCheckDone = false;
    mCheckMask = kSpslMask;
    mTilesToUpdate.clear();
    mOverlayResult = 0;
    // mUpdateRequests is not cleared here, so this flag keeps the outcomes of an earlier full
    // check out of this report.
    mCheckHasClusters = false;
    const std::uint64_t generation = ++mCheckGeneration;
    ExecuteCheckUpdateSpsl(id, kSpslMask, generation);
}

// Expects mMutex to be held by the caller. The content is captured along with the id so that an
// empty answer can clean up for the very contents that were searched.
void TilesDataDownloaderAdapter::ExecuteCheckUpdateSpsl(std::int32_t id, Mask mask,
                                                        std::uint64_t generation) {
    const DownloadContentType content = FromDownloadMaskToContentType(static_cast<int>(mask));
    mTpgsToUpdate->GetNewTpgsFromOld(
        content, [this, id, generation, content](TPGsToUpdate::ReturnedList list) {
            OnOverlayAnswer(id, generation, list.result, std::move(list.tiles), content);
        });
}

// Sends one library request for each cluster of installed files. Expects mMutex to be held by the
// caller.
void TilesDataDownloaderAdapter::ExecuteCheckUpdateAll(std::int32_t id) {
    const auto clusters = GetInstalledTilesClusteredOsm();
    if (clusters.empty()) {
        // Without installed files no cluster answer will come, so this half is finished here;
        // otherwise the overlay answer would wait for it forever.
        mTilesCheckDone = true;
        return;
    }
    for (const auto& cluster : clusters) {
        int requestId = -1;
        RequestPtr request = mLibrary->CheckUpdates(
            cluster,
            [this, id](int answerId, const std::vector<Tdd::TileManifestRequestInfo>& sent,
                       Library::TilesUpdateResponseSt response, Library::eOpResult result) {
                OnClusterAnswer(id, answerId, sent, std::move(response), result);
            },
            requestId);
        // Recorded as pending under the caller's lock. If answers could be handled between two of
        // these rounds, the first could look like the last one and end the check too early.
        mUpdateRequests[requestId] = {std::move(request), CheckStatus::kPending};
    }
}

// Takes the planner's answer: result 0 is success, 2 an abort, and other values count as a failure
// in the final report.
void TilesDataDownloaderAdapter::OnOverlayAnswer(std::int32_t id, std::uint64_t generation,
                                                 int result,
                                                 std::vector<Tdd::CoverageTileInfo> tiles,
                                                 DownloadContentType content) {
    Reports reports;
    bool nothingFound = false;
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        if (generation != mCheckGeneration) return;
        mOverlayCheckDone = true;
        mOverlayResult = result;
        if (result == 0) {
            for (Tdd::CoverageTileInfo& tile : tiles) {
                // Keyed by file name, and emplace keeps the entry already there, so a file that
                // both halves offer is counted and downloaded once.
                mTilesToUpdate.emplace(tile.fileName, std::move(tile));
            }
            nothingFound = tiles.empty();
        }
        if (mTilesCheckDone) FinalCheckReportNoLock(id, reports);
    }
    // Nothing new to offer: what installed files already cover goes.
    if (nothingFound) mTpgsToUpdate->DeleteOldTpgs(TPGsToUpdate::kWholeWorld, content);
    // Sent after the lock is released, so the listener may call Update or another method that
    // takes mMutex from inside the report.
    Send(reports);
}

void TilesDataDownloaderAdapter::OnClusterAnswer(
    std::int32_t id, int requestId, const std::vector<Tdd::TileManifestRequestInfo>& sent,
    Library::TilesUpdateResponseSt response, Library::eOpResult result) {
    Reports reports;
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        const auto found = mUpdateRequests.find(requestId);
        // Covers answers to requests that a newer check has removed from the map.
        if (found == mUpdateRequests.end()) return;
        if (result == Library::eOpResult::aborted) {
            // An aborted or failed cluster is only noted. The other clusters are still awaited,
            // and the outcome is told once in the final report.
            found->second.second = CheckStatus::kAborted;
        } else if (result != Library::eOpResult::success) {
            found->second.second = CheckStatus::kFailed;
        } else {
            for (Tdd::CoverageTileInfo& tile : response.tilesToUpdate) {
                // Accepts only files that were named in this request, so an answer can renew
                // installed files but not add others to the update list.
                const bool wasSent = std::any_of(sent.begin(), sent.end(), [&](const auto& s) {
                    return s.fileName == tile.fileName;
                });
                if (wasSent) mTilesToUpdate.emplace(tile.fileName, std::move(tile));
            }
            // Files the service no longer wants installed are removed during the check itself,
            // without waiting for an Update call.
            for (const std::string& name : response.filesToRemove) mInstaller->UninstallTile(name);
            found->second.second = CheckStatus::kDone;
        }
        const bool pending = std::any_of(
            mUpdateRequests.begin(), mUpdateRequests.end(),
            [](const auto& entry) { return entry.second.second == CheckStatus::kPending; });
        if (pending) {
            mTilesCheckDone = false;
            return;
        }
        mTilesCheckDone = true;
        // If the overlay answer is still out, nothing is reported now; OnOverlayAnswer sees
        // mTilesCheckDone and makes the report.
        if (mOverlayCheckDone) FinalCheckReportNoLock(id, reports);
    }
    Send(reports);
}

// Boils the check down to one report: aborted, failed, or the number and size of the updates. The
// caller holds mMutex, so the report is queued as a function and run by Send after the lock is
// released.
void TilesDataDownloaderAdapter::FinalCheckReportNoLock(std::int32_t id, Reports& reports) {
    bool aborted = mOverlayResult == 2;
    bool failed = mOverlayResult != 0 && !aborted;
    if (mCheckHasClusters) {
        for (const auto& [requestId, entry] : mUpdateRequests) {
            aborted = aborted || entry.second == CheckStatus::kAborted;
            failed = failed || entry.second == CheckStatus::kFailed;
        }
    }
    // An abort outranks a failure: if one cluster failed and another was aborted, the listener
    // hears only of the abort.
    if (aborted) {
        reports.push_back([this, id] {
            mListener.TilesDataDownloaderStatusUpdate(kModuleTilesData, id,
                                                      DESCRIPTION_REQUEST_ABORTED);
        });
        return;
    }
    if (failed) {
        reports.push_back([this, id] {
            mListener.TilesDataDownloaderErrorUpdate(kModuleTilesData, id, {eCONNECTION_PROBLEM});
        });
        return;
    }
    std::uint64_t bytes = 0;
    for (const auto& [name, tile] : mTilesToUpdate) {
        // A negative size counts as 0 bytes while the file still counts as one: sizes 100, -1 and
        // 50 are reported as 3 files and 150 bytes. With nothing to update, the report is 0 files
        // and 0 bytes.
        bytes += static_cast<std::uint64_t>(std::max<std::int32_t>(tile.fileSize, 0));
    }
    const std::uint64_t count = mTilesToUpdate.size();
    reports.push_back([this, id, count, bytes] {
        mListener.TilesDataDownloaderUpdatesInfo(kModuleTilesData, id, count, bytes);
    });
}

// Groups the installed files by the quad key indexes of their names. Each round moves the files
// sharing the first remaining file's key to the front and cuts them off as a cluster. Files with
// keys a, b, a, c become {a, a}, {b}, {c}. A round takes at least the file it started with, so the
// loop ends.
std::vector<std::vector<Tdd::TileManifestRequestInfo>>
TilesDataDownloaderAdapter::GetInstalledTilesClusteredOsm() {
    std::vector<Tdd::TileManifestRequestInfo> installed = mInstaller->GetTilesInstalled();
    std::vector<std::vector<Tdd::TileManifestRequestInfo>> clusters;
    auto rest = installed.begin();
    while (rest != installed.end()) {
        // Taken before the partition, which moves the files about, so the reference file may no
        // longer be where rest points.
        const auto key = GetQuadKeysIndexes(rest->fileName);
        // Stable: clusters and their files keep the manifest's order.
        const auto end = std::stable_partition(rest, installed.end(), [&](const auto& file) {
            return GetQuadKeysIndexes(file.fileName) == key;
        });
        clusters.emplace_back(rest, end);
        rest = end;
    }
    return clusters;
}

// ---------------------------------------------------------------------------
// Update download

bool TilesDataDownloaderAdapter::Update(std::int32_t id) {
    // Declared before the lock on purpose: locals are destroyed in reverse order, so the replaced
    // request is let go only after mMutex has been released.
    RequestPtr previous;
    const std::lock_guard<std::mutex> lock(mMutex);
    std::vector<Tdd::DownloadRequest::DownloadInfoSt> files;
    for (const auto& [name, tile] : mTilesToUpdate) {
        files.push_back(
            {name, tile.url, static_cast<std::uint64_t>(std::max(tile.fileSize, 0)), tile.md5});
    }
    // Nothing was found by the last check, or all of it is already installed. No download starts
    // and no callback will come.
    if (files.empty()) return false;
    mUpdateInstallFailed = false;
    Tdd::DownloadRequest::DownloadControlBlockSt block;
    block.onTileDownloaded = [this, id](const std::string& name, const std::string& stored,
                                        Library::eTileDownloadResult result) {
        if (result == Library::eTileDownloadResult::downloaded) {
            // Held during the install because found->second refers into the list, which a new
            // check could clear at the same moment.
            const std::lock_guard<std::mutex> lock(mMutex);
            const auto found = mTilesToUpdate.find(name);
            // A newer check may have emptied or replaced the list while the file was on its way;
            // such a file is not installed.
            if (found == mTilesToUpdate.end()) return;
            if (mInstaller->InstallTile(found->second, DownloadedPath(stored))) {
                mTpgsToUpdate->DeleteOldTpgs(RectOf(found->second), Tdd::GetContent(found->second));
                // Only an installed file leaves the list. One that failed to download or install
                // stays, so a further Update call tries it again.
                mTilesToUpdate.erase(found);
            } else {
                mUpdateInstallFailed = true;
            }
        } else if (result == Library::eTileDownloadResult::aborted) {
            // Update reports go directly to the listener. The merged status belongs to area
            // downloads, where two modules share one id; here the library alone does the work.
            mListener.TilesDataDownloaderStatusUpdate(kModuleTilesData, id, DOWNLOAD_ABORTED);
        } else if (result == Library::eTileDownloadResult::failed) {
            mListener.TilesDataDownloaderErrorUpdate(kModuleTilesData, id, {eCONNECTION_PROBLEM});
        }
    };
    block.onProgress = [this, id](const Library::TilesDownloadProgressSt& progress) {
        mListener.TilesDataDownloaderProgressUpdate(kModuleTilesData, id, progress.downloadedBytes,
                                                    progress.totalBytes);
    };
    block.onCompleted = [this, id](int, Library::TilesDownloadResponseSt response) {
        if (response.result == 2) {
            mListener.TilesDataDownloaderStatusUpdate(kModuleTilesData, id, DOWNLOAD_ABORTED);
            return;
        }
        if (response.result == 1) {
            mListener.TilesDataDownloaderErrorUpdate(kModuleTilesData, id, {eCONNECTION_PROBLEM});
            return;
        }
        bool installFailed = false;
        Mask mask = 0;
        {
            // Both values are copied out under the lock, because the removal and the listener
            // calls below run without it.
            const std::lock_guard<std::mutex> lock(mMutex);
            installFailed = std::exchange(mUpdateInstallFailed, false);
            mask = mCheckMask;
        }
        if (response.downloadedCount == response.tilesCount) {
            // Once all files have come, old images are looked for everywhere, not only in the
            // areas of the new files, with the contents of the last check's mask.
            mTpgsToUpdate->DeleteOldTpgs(TPGsToUpdate::kWholeWorld,
                                         FromDownloadMaskToContentType(static_cast<int>(mask)));
        }
        if (installFailed) {
            // Told before DOWNLOAD_ENDED, in the same order as for an area download, so the
            // listener knows of the error when the end arrives.
            mListener.TilesDataDownloaderErrorUpdate(kModuleTilesData, id, {eUNDEFINED_ERROR});
        }
        mListener.TilesDataDownloaderStatusUpdate(kModuleTilesData, id, DOWNLOAD_ENDED);
    };
    // The new request is stored while mMutex is still held, so a callback that needs the lock
    // cannot run ahead of it. The replaced request is not aborted here, only released.
    previous = std::exchange(mUpdateDownload, mLibrary->DownloadFiles(std::move(files), block));
    return true;
}

// ---------------------------------------------------------------------------
// Coverage and sizes

std::uint64_t TilesDataDownloaderAdapter::GetTotalBytesToDownload(
    DownloadContentType content, const Velmarsh::Razurarez::Semicircles::BoundingBox& box) {
    std::uint64_t bytes = 0;
    for (const Tdd::CoverageTileInfo& file : mInstaller->GetCoverageTileList(content, box)) {
        // A negative file size adds nothing; converted directly to an unsigned value it would
        // become a huge number.
        bytes += static_cast<std::uint64_t>(std::max(file.fileSize, 0));
    }
    return bytes;
}

void TilesDataDownloaderAdapter::GetCoverageInfo(const OrvGeoPoint& lowerLeft,
                                                 const OrvGeoPoint& upperRight) {
    const OrvGeoRect rect(lowerLeft, upperRight);
    const auto box = Conversion::ToSemicirclesBoundingBox(rect);
    const std::lock_guard<std::mutex> lock(mMutex);
    // A newer coverage request makes the answer to an older one void, so figures for an area left
    // behind are not reported.
    const std::int32_t generation = ++mCoverageInfoId;
    mCoverageRequest = mLibrary->FetchTilesCoverage(
        box, DownloadContentType::ProductDescription,
        [this, generation, rect, box](Library::TilesCoverageResponseSt, Library::eOpResult result) {
            {
                const std::lock_guard<std::mutex> lock(mMutex);
                if (generation != mCoverageInfoId) return;
            }
            // A failed or aborted fetch produces no report at all, not even an error.
            if (result != Library::eOpResult::success) return;
            for (const auto& [bit, type] : MaskTable()) {
                if (type.content == DownloadContentType::None) continue;
                // Where tile data does not fully cover the area, the overlay downloader has to
                // supply figures of its own; the area form of NotifyOverlayCoverageInfo below adds
                // the tile-data share to them.
                if (bit == OrvTilesManager::kMaskRelief &&
                    !mTpgsToUpdate->AllPremiumRegionsHasSPSLCoverage(rect)) {
                    mDazDownloader->GetOverlayCoverageInfo(rect.lowerLeft, rect.upperRight);
                    continue;
                }
                // The figures are read from the installer, not from the response, and one report
                // goes out for each content in the table.
                mListener.NotifyOverlayCoverageInfo(static_cast<std::int32_t>(bit),
                                                    mInstaller->CountInstalled(type.tileDataType),
                                                    GetTotalBytesToDownload(type.content, box));
            }
        });
}

// ---------------------------------------------------------------------------
// Aborts

void TilesDataDownloaderAdapter::Abort(std::int32_t id) {
    // Requests are gathered under the lock and aborted outside it, since their callbacks take
    // mMutex and could otherwise block. Only the area download is chosen by id: update checks, the
    // update download, the planner's search and the overlay requests all end too, whatever id is
    // given.
    std::vector<RequestPtr> toAbort;
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        // These entries stay in the map, unlike the area downloads, so that an aborted cluster's
        // answer still finds its entry and the check can finish with an abort report.
        for (const auto& [requestId, entry] : mUpdateRequests) toAbort.push_back(entry.first);
        const auto found = mDownloadRequests.find(id);
        if (found != mDownloadRequests.end()) {
            toAbort.push_back(found->second);
            mDownloadRequests.erase(found);
        }
        if (mUpdateDownload) toAbort.push_back(std::exchange(mUpdateDownload, nullptr));
    }
    // The aborted requests report their ends through their own callbacks,
    // later and on their own threads.
    mTpgsToUpdate->Abort();
    for (const RequestPtr& request : toAbort) {
        if (request) request->Abort();
    }
    mDazDownloader->AbortAllRequests();
}

// Like Abort, but ends the area downloads of all ids.
void TilesDataDownloaderAdapter::AbortAll() {
    std::vector<RequestPtr> toAbort;
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        for (const auto& [requestId, entry] : mUpdateRequests) toAbort.push_back(entry.first);
        for (const auto& [id, request] : mDownloadRequests) toAbort.push_back(request);
        mDownloadRequests.clear();
        if (mUpdateDownload) toAbort.push_back(std::exchange(mUpdateDownload, nullptr));
    }
    mTpgsToUpdate->Abort();
    for (const RequestPtr& request : toAbort) {
        if (request) request->Abort();
    }
    mDazDownloader->AbortAllRequests();
}

// Stops the library before its requests, as the destructor does. The planner and the overlay
// downloader are only aborted here; their own shutdown is left to the destructor.
void TilesDataDownloaderAdapter::Shutdown() {
    mLibrary->Shutdown();
    AbortAll();
}

// ---------------------------------------------------------------------------
// Reports

void TilesDataDownloaderAdapter::TilesDataDownloaderStatusUpdate(std::int32_t module,
                                                                 std::int32_t id,
                                                                 DWNLMGR_REQUEST_STATUS status) {
    {
        // Looks up, merges and erases under one lock, so two modules ending at the same time
        // cannot both take themselves for the last. The listener is called after the lock is gone.
        const std::lock_guard<std::mutex> lock(mStatusMutex);
        const auto found = mStatus.find(id);
        if (found != mStatus.end()) {
            // A held-back status stops here. For an id without an entry, such as one whose request
            // has already ended, the status passes on unmerged.
            if (!found->second.UpdateStatus(module, status)) return;
            // The request's last module ended: nothing more to merge.
            if (found->second.AllDownloadersCompleted()) mStatus.erase(found);
        }
    }
    mListener.TilesDataDownloaderStatusUpdate(kModuleTilesData, id, status);
}

void TilesDataDownloaderAdapter::TilesDataDownloaderErrorUpdate(
    std::int32_t /*module*/, std::int32_t id, const std::vector<DWNLMGR_STATUS_CODE>& codes) {
    // An error in either module ends the whole request before the listener hears of it. Abort
    // takes mMutex, so this must not be called with that mutex held.
    Abort(id);
    mListener.TilesDataDownloaderErrorUpdate(kModuleTilesData, id, codes);
}

void TilesDataDownloaderAdapter::TilesDataDownloaderProgressUpdate(std::int32_t module,
                                                                   std::int32_t id,
                                                                   std::uint64_t downloadedBytes,
                                                                   std::uint64_t totalBytes) {
    std::uint64_t downloaded = downloadedBytes;
    std::uint64_t total = totalBytes;
    {
        const std::lock_guard<std::mutex> lock(mStatusMutex);
        const auto found = mStatus.find(id);
        if (found != mStatus.end()) {
            // The figures are stored even when they are not shown yet, so the first merged
            // progress already includes them. Without an entry the module's own figures are passed
            // on.
            if (!found->second.UpdateProgress(module, downloadedBytes, totalBytes)) return;
            found->second.GetAllProgresses(downloaded, total);
        }
    }
    mListener.TilesDataDownloaderProgressUpdate(kModuleTilesData, id, downloaded, total);
}

// Update figures arriving here are not passed on; FinalCheckReportNoLock gives the merged count
// and size to the listener itself.
void TilesDataDownloaderAdapter::TilesDataDownloaderUpdatesInfo(std::int32_t, std::int32_t,
                                                                std::uint64_t, std::uint64_t) {}

void TilesDataDownloaderAdapter::NotifyOverlayCoverageInfo(const OrvGeoRect& area,
                                                           std::uint64_t downloadedBytes,
                                                           std::uint64_t toDownloadBytes,
                                                           std::int32_t module) {
    const auto box = Conversion::ToSemicirclesBoundingBox(area);
    // Adds the tile-data share to the overlay's figures. Type 1 and Flag20 are the pair in the
    // mask table's 0x0100 row and have to be changed together with it.
    mListener.NotifyOverlayCoverageInfo(
        area, downloadedBytes + mInstaller->GetInstalledBytes(1, area),
        toDownloadBytes + GetTotalBytesToDownload(DownloadContentType::Flag20, box), module);
}

void TilesDataDownloaderAdapter::NotifyOverlayCoverageInfo(std::int32_t downloadMask,
                                                           std::uint64_t downloadedBytes,
                                                           std::uint64_t toDownloadBytes) {
    mListener.NotifyOverlayCoverageInfo(downloadMask, downloadedBytes, toDownloadBytes);
}

void TilesDataDownloaderAdapter::InstallOverlayTilesUpdate(DWNLMGR_INSTALL_STATUS status,
                                                           const UNI::String&) {
    // Only the status is forwarded; the text that came with it is dropped.
    mListener.InstallOverlayTilesUpdate(status, UNI::String());
}

// To be called without mMutex, since a report runs listener code that may call back into the
// adapter.
void TilesDataDownloaderAdapter::Send(const Reports& reports) {
    for (const auto& report : reports) report();
}

}  // namespace Orvane
