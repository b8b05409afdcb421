/*
 * Fetches missing terrain tiles over the network and hands each arrived one on for installation. A
 * request becomes one pool of transfers plus one record; the connection callbacks recover the
 * tile's name from the answered URL, update the record and rename the part file, and the
 * completion callback turns the record into statuses and errors. Installation runs later, when
 * HandleDownloadedFile receives the tile queued on mUtilityThread. Configure must succeed before a
 * request is accepted, since it registers the callbacks that finish requests. URL building and URL
 * parsing mirror each other and have to change together.
 */
#include "engine/downloads/orv_dam_tiles_manager.h"

#include <memory>
#include <string>

#include "engine/downloads/orv_authorized_network_request.h"
#include "engine/downloads/orv_download_utility_thread.h"
#include "engine/foundation/formats/orv_url.h"
#include "engine/foundation/fs/directory.h"
#include "engine/foundation/fs/file.h"
#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/net/orv_network_manager.h"
#include "engine/net/orv_network_request.h"
#include "engine/net/orv_network_requests_pool.h"
#include "engine/net/orv_network_utilities.h"
#include "engine/platform/time/orv_get_current.h"

namespace Orvane {
namespace {

constexpr int kTerrainHttpOk = 200;
constexpr int kTerrainHttpUnauthorized = 401;
constexpr int kTerrainHttpForbidden = 403;
constexpr int kTerrainHttpNotFound = 404;
// These two are transfer error codes, compared in the fail callback only; they never mix with the
// HTTP statuses above.
constexpr int kTerrainTransferTimedOut = 28;
constexpr int kTerrainTransferStopped = 42;
// Shared by GetDownloadURL and GetTileInfoFromURL, so that the key written is the key searched
// for.
constexpr const char* kDataSetKey = "&dds=";

// Every byte but the unreserved ones of RFC 3986 as "%XX", so that a name or
// token can neither end its segment nor add a query attribute.
std::string TerrainPercentEncode(const UNI::String& value) {
    // For example '/' is byte 0x2F: the high half 2 and the low half 15 index this table and give
    // "%2F".
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : std::string(value.cString(), value.size())) {
        // A plain char may be negative for bytes above 0x7F, which would make the shifted value a
        // negative index into kHex.
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                                byte == '_' || byte == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0f];
        }
    }
    return out;
}

// Says whether a decoded value can serve as a single file name. Only the whole names "." and ".."
// are refused, so "a..b" passes, while a slash, a backslash or a control byte anywhere fails it.
bool IsPlainTerrainName(const UNI::String& value) {
    const std::string text(value.cString(), value.size());
    if (text.empty() || text == "." || text == "..") return false;
    for (const char c : text) {
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
    }
    return true;
}

// GetRequestRecord answers with identifier -1 for a request it does not hold; each callback tests
// that before using the record.
bool HasTerrainRecord(const OrvRequestRecord& record) { return record.mRequestId != -1; }

}  // namespace

// The notice clock starts at construction, so the first RUNNING notice needs more than
// kInstallNoticeIntervalMs from here even if a tile installs at once.
OrvDamTilesManager::OrvDamTilesManager(bool skiMode, bool downloadInMemory)
    : mSkiMode(skiMode),
      mLastInstallNotice(OrvGetCurrent::SystemMilliseconds()),
      mDownloadInMemory(downloadInMemory) {}

OrvDamTilesManager::~OrvDamTilesManager() { Shutdown(); }

// Drops the configured flag first and raises it as the last step, so a call that fails halfway
// leaves requests refused with eNOT_CONFIGURED. Values stored before the failing check stay
// stored.
DWNLMGR_STATUS_CODE OrvDamTilesManager::Configure(
    const UNI::String& bundleName, const UNI::String& bundleVersion, const UNI::String& language,
    const UNI::String& applicationToken, const UNI::String& destinationFolder,
    const UNI::String& serverAddress, const OrvList<std::uint32_t>& appRegions,
    DWNLMGR_USER_TYPE userType) {
    mIsConfigured = false;
    const DWNLMGR_STATUS_CODE basic = BasicConfigure(bundleName, bundleVersion, language,
                                                     destinationFolder, serverAddress, userType);
    if (basic != eCONFIG_OK) return basic;
    if (!mSkiMode && appRegions.empty()) return eAPPREGION_INVALID;
    mAppRegions = appRegions;
    if (applicationToken.empty()) return eAPPTOKEN_INVALID;
    mApplicationToken = applicationToken;
    // The tile URLs carry the token in their query: they go to this server
    // only, over https (BasicConfigure gave the address its https prefix).
    OrvAuthorizedNetworkRequest::AddServiceAddress(mServerAddress);
    // The callbacks are static functions: each casts the context pointer passed here back to the
    // manager.
    mNetworkManager->RegisterRequestCompleteCb(this, &RequestCompleteCb);
    mNetworkManager->RegisterAbortedInQueueCb(this, &RequestAbortedInQueueCb);
    mNetworkManager->RegisterRequestStartedCb(this, &RequestStartedCb);
    mIsConfigured = true;
    return eCONFIG_OK;
}

// Finds the tiles the area lacks and requests them together. The receipt carries the new
// identifier, or -1 with the reason nothing was started.
OrvRequestReceipt OrvDamTilesManager::RequestAreaTiles(const OrvGeoPoint& lowerLeft,
                                                       const OrvGeoPoint& upperRight,
                                                       OrvDamTilesDownloadMask /*mask*/) {
    if (!mIsConfigured) return {-1, eNOT_CONFIGURED, REQUEST_TYPE_TERRAIN};
    // A suspended network does not refuse the request: the owner is told under identifier -1, as
    // none exists yet, and the work goes on.
    if (mNetworkManager->IsSuspended()) StatusUpdate(-1, SUSPENDED);
    std::vector<OrvDamManager::TileInfo> tiles;
    OrvDamManager::GetMissingTilesInRect(OrvGeoRect(lowerLeft, upperRight), tiles);
    if (tiles.empty()) return {-1, eNOTHING_TO_DO, REQUEST_TYPE_TERRAIN};
    // Comes after the empty check, so an area with nothing missing leaves the running requests
    // alone.
    AbortPreviousRequestsByType(kTerrainRequestType);
    return RequestAutomaticDownload(tiles);
}

// Puts one transfer per tile into a pool and records the request. Unlike RequestAreaTiles it does
// not abort earlier terrain requests.
OrvRequestReceipt OrvDamTilesManager::RequestAutomaticDownload(
    const std::vector<OrvDamManager::TileInfo>& tiles) {
    if (tiles.empty()) return {-1, eNOTHING_TO_DO, REQUEST_TYPE_TERRAIN};
    if (!mIsConfigured) return {-1, eNOT_CONFIGURED, REQUEST_TYPE_TERRAIN};
    auto* pool = new OrvNetworkRequestsPool();
    pool->RegisterConnectionDoneCallback(this, &DownloadConnectionDoneCb);
    pool->RegisterConnectionFailCallback(this, &DownloadConnectionFailCb);
    for (const OrvDamManager::TileInfo& tile : tiles) {
        if (OrvAuthorizedNetworkRequest* request = GetDownloadRequest(tile)) {
            pool->AddNetworkRequest(request);
        }
    }
    std::int32_t id = -1;
    {
        // One lock covers both starting the pool and adding its record, so code that takes
        // mRecordsMutex cannot meet a running request without a record.
        OrvMutexLock lock(mRecordsMutex);
        id = mNetworkManager->Execute(pool, -1);
        OrvRequestRecord record(id);
        record.mType = kTerrainRequestType;
        // Counts the tiles asked for, not the transfers made: with 5 tiles of which one got no
        // request, at most 4 are answered, and 4 < 5 makes RequestCompleteCb report an error.
        record.mFilesCount = static_cast<std::uint32_t>(tiles.size());
        AddRequestRecord(record);
    }
    return {id, eREQUEST_OK, REQUEST_TYPE_TERRAIN};
}

// Builds the transfer for one tile. The unique_ptr frees the request when the URL or the target is
// refused; release() passes it to the caller once both are accepted.
OrvAuthorizedNetworkRequest* OrvDamTilesManager::GetDownloadRequest(
    const OrvDamManager::TileInfo& tile) const {
    const UNI::String url = GetDownloadURL(tile.stem, tile.dataset);
    if (url.empty()) return nullptr;
    auto request = std::make_unique<OrvAuthorizedNetworkRequest>(tile.request, true);
    if (!request->SetURL(url)) return nullptr;
    // The method is const but the callback needs a mutable context, hence the cast.
    request->RegisterProgressCallback(const_cast<OrvDamTilesManager*>(this),
                                      &OrvDownloadManager::ProgressConnectionCb);
    const bool target = mDownloadInMemory ? request->SetDownloadInMemory()
                                          : request->SetDownloadToFile(PartPath(tile.stem));
    return target ? request.release() : nullptr;
}

// Lays the URL out as server, "ski/", name, "/?" and the query, with the data set last. An encoded
// name holds no slash, so it stays one path segment, which GetTileInfoFromURL relies on.
UNI::String OrvDamTilesManager::GetDownloadURL(const UNI::String& name,
                                               const UNI::String& dataSet) const {
    if (!mSkiMode) return UNI::String();
    std::string url(mServerAddress.cString(), mServerAddress.size());
    url += kSkiPath;
    url += TerrainPercentEncode(name);
    url += "/?appname=" + TerrainPercentEncode(mBundleName);
    url += std::string(PARAM_APPVERSION) + TerrainPercentEncode(mBundleVersion);
    url += std::string(PARAM_APPTOKEN) + TerrainPercentEncode(mApplicationToken);
    url += "&tdm=true";
    url += std::string(kDataSetKey) + TerrainPercentEncode(dataSet);
    return UNI::String(url.c_str());
}

// Cuts the name and data set out of a URL shaped like GetDownloadURL's. With
// "n45/?appname=app&dds=alps" after the prefix, the name is "n45" and the data set "alps". Both
// outputs are written only on success.
bool OrvDamTilesManager::GetTileInfoFromURL(const UNI::String& url, UNI::String& name,
                                            UNI::String& dataSet) const {
    if (!mSkiMode) return false;
    const std::string text(url.cString(), url.size());
    // A copy is normalised for the comparison; mServerAddress itself stays as configured.
    UNI::String server = mServerAddress;
    OrvNetworkUtilities::ValidateServerAddress(server, true);
    const std::string prefix = std::string(server.cString(), server.size()) + kSkiPath;
    if (text.compare(0, prefix.size(), prefix) != 0) return false;
    const std::size_t query = text.find('?', prefix.size());
    // Searches backwards from the '?', so slashes inside the query are not considered. Without a
    // '?' it searches the whole text, and the test below then rejects the URL.
    const std::size_t lastSlash = text.rfind('/', query);
    const std::size_t dds = text.find(kDataSetKey);
    // If '?' follows the prefix directly, the slash found is the prefix's own last one; the
    // lastSlash test stops the length below from wrapping around. A data set key in the path,
    // before the '?', is refused as well.
    if (query == std::string::npos || lastSlash == std::string::npos || dds == std::string::npos ||
        lastSlash < prefix.size() || dds < query) {
        return false;
    }
    const std::string rawName = text.substr(prefix.size(), lastSlash - prefix.size());
    const std::size_t valueStart = dds + std::string(kDataSetKey).size();
    // Without a further '&' the find gives npos, and the resulting huge length makes substr take
    // everything up to the end.
    const std::string rawSet = text.substr(valueStart, text.find('&', valueStart) - valueStart);
    if (rawName.empty() || rawName.find('/') != std::string::npos || rawSet.empty()) return false;
    // The answered URL may be a redirection's: its values name files here,
    // so they must be plain names.
    const UNI::String readName = DecodeURL(UNI::String(rawName.c_str()));
    const UNI::String readSet = DecodeURL(UNI::String(rawSet.c_str()));
    // Tested after decoding, because an encoded slash such as "%2F" passes the raw test above.
    if (!IsPlainTerrainName(readName) || !IsPlainTerrainName(readSet)) return false;
    name = readName;
    dataSet = readSet;
    return true;
}

// No separator is inserted, so mDestinationFolder has to end with one.
UNI::String OrvDamTilesManager::TilePath(const UNI::String& name) const {
    return mDestinationFolder + name + kTileExt;
}

UNI::String OrvDamTilesManager::PartPath(const UNI::String& name) const {
    return TilePath(name) + PARTIAL_EXT;
}

// Handles a transfer that got an HTTP answer, whatever its status. The record is a copy, so its
// changes count only once UpdateRequestRecord stores them. Returns false for an unknown request,
// an unrecognised URL or a request marked for abort.
bool OrvDamTilesManager::DownloadConnectionDoneCb(OrvRequestCaller& caller, int httpStatus,
                                                  const char* url) {
    auto* self = static_cast<OrvDamTilesManager*>(caller.userPointer);
    // Tiles kept in memory are not installed: the answer is dropped.
    delete[] caller.data;
    caller.data = nullptr;
    OrvRequestRecord record = self->GetRequestRecord(caller.identifier);
    UNI::String name;
    UNI::String dataSet;
    if (!HasTerrainRecord(record) ||
        !self->GetTileInfoFromURL(UNI::String(url != nullptr ? url : ""), name, dataSet)) {
        return false;
    }
    if (httpStatus == kTerrainHttpOk && !self->mDownloadInMemory) {
        // The part file gets its final name before the hand-off, since HandleDownloadedFile works
        // with the final path.
        if (Velmarsh::FileSystem::Directory::Rename(self->PartPath(name), self->TilePath(name),
                                                    false)) {
            auto* info = new OrvDownloadedDamTileInfo();
            info->mPath = name;
            info->mResourceType = OrvDownloadedResourceInfo::kTerrainTile;
            info->mOperation = OrvDownloadedResourceInfo::kInstall;
            info->mTile = OrvDamManager::TileInfo{name, dataSet, caller.optionalData};
            // The utility thread passes info to HandleDownloadedFile, which frees it.
            self->mUtilityThread->ProcessDownloadedFile(info);
        }
    }
    if (httpStatus == kTerrainHttpUnauthorized || httpStatus == kTerrainHttpForbidden) {
        record.SetForbiddenFileFlag(true);
    } else if (httpStatus == kTerrainHttpNotFound) {
        record.SetFileNotFoundFlag(true);
    }
    // A refused tile is counted too, as the server has given its answer; the flags above keep it
    // visible to RequestCompleteCb.
    ++record.mFilesDone;
    self->UpdateRequestRecord(record);
    // The body of an error answer went into the part file and is no tile.
    if (httpStatus != kTerrainHttpOk && !self->mDownloadInMemory) {
        Velmarsh::FileSystem::File::Delete(self->PartPath(name));
    }
    return !record.IsToAbort();
}

// Handles a transfer that ended without an HTTP answer. mFilesDone stays as it is, so the tile
// shows up as missing when the request completes.
bool OrvDamTilesManager::DownloadConnectionFailCb(OrvRequestCaller& caller, int transferError,
                                                  const char* url) {
    auto* self = static_cast<OrvDamTilesManager*>(caller.userPointer);
    delete[] caller.data;
    caller.data = nullptr;
    UNI::String name;
    UNI::String dataSet;
    if (!self->GetTileInfoFromURL(UNI::String(url != nullptr ? url : ""), name, dataSet)) {
        return false;
    }
    if (!self->mDownloadInMemory) Velmarsh::FileSystem::File::Delete(self->PartPath(name));
    OrvRequestRecord record = self->GetRequestRecord(caller.identifier);
    // A stopped transfer sets no error flag, as it is no connection problem, but its part file is
    // already gone by now.
    if (transferError == kTerrainTransferStopped || !HasTerrainRecord(record)) return false;
    if (transferError == kTerrainTransferTimedOut) {
        record.SetTimeoutErrorFlag(true);
    } else {
        record.SetConnectionErrorFlag(true);
    }
    self->UpdateRequestRecord(record);
    return !record.IsToAbort();
}

void OrvDamTilesManager::RequestStartedCb(void* context, std::int32_t requestId) {
    auto* self = static_cast<OrvDamTilesManager*>(context);
    const OrvRequestRecord record = self->GetRequestRecord(requestId);
    // Requests of other types or without a record here are ignored.
    if (!HasTerrainRecord(record) || record.mType != kTerrainRequestType) return;
    self->StatusUpdate(requestId, DOWNLOAD_STARTED);
    self->mUtilityThread->NotifyDownloadStarted(AUTOMATIC);
}

// Closes a request: errors go out before DOWNLOAD_ENDED, while an aborted request gets
// DOWNLOAD_ABORTED and no error list.
void OrvDamTilesManager::RequestCompleteCb(void* context, std::int32_t requestId) {
    auto* self = static_cast<OrvDamTilesManager*>(context);
    const OrvRequestRecord record = self->GetRequestRecord(requestId);
    if (!HasTerrainRecord(record) || record.mType != kTerrainRequestType) return;
    if (record.IsToAbort()) {
        self->StatusUpdate(requestId, DOWNLOAD_ABORTED);
    } else {
        // Tiles refused by the server count as answered, yet they are
        // missing all the same: they are reported too.
        if (record.mFilesDone < record.mFilesCount || record.ThereAreNotFoundFiles() ||
            record.ThereAreForbiddenFiles()) {
            self->NotifyDownloadError(record);
        }
        self->StatusUpdate(requestId, DOWNLOAD_ENDED);
    }
    if (!self->mDownloadInMemory) DeletePartialDownloadedFiles(self->mDestinationFolder);
    self->mUtilityThread->NotifyDownloadEnded();
    // The record goes before its identifier is released, so a reused identifier cannot meet the
    // old record.
    self->DeleteRequestRecord(requestId);
    self->mNetworkManager->ReleaseIdentifier(requestId);
}

void OrvDamTilesManager::RequestAbortedInQueueCb(void* context, std::int32_t requestId) {
    auto* self = static_cast<OrvDamTilesManager*>(context);
    if (!HasTerrainRecord(self->GetRequestRecord(requestId))) return;
    self->DeleteRequestRecord(requestId);
    self->mNetworkManager->ReleaseIdentifier(requestId);
}

// Collects every code that applies. With 3 of 5 tiles answered, one of them by a 404, and a
// timeout, the list is ePARTIAL_DOWNLOAD, eTIMEOUT_PROBLEM, eFILES_NOT_FOUND.
void OrvDamTilesManager::NotifyDownloadError(const OrvRequestRecord& record) {
    if (record.IsToAbort()) return;
    std::vector<DWNLMGR_STATUS_CODE> codes;
    if (record.mFilesDone != 0) codes.push_back(ePARTIAL_DOWNLOAD);
    if (record.ThereAreTimeoutErrors()) codes.push_back(eTIMEOUT_PROBLEM);
    if (record.ThereAreConnectionErrors()) codes.push_back(eCONNECTION_PROBLEM);
    if (record.ThereAreNotFoundFiles()) codes.push_back(eFILES_NOT_FOUND);
    if (record.ThereAreForbiddenFiles()) codes.push_back(eFILES_FORBIDDEN);
    // Reached with an empty list only when no tile was answered and no flag was set, for example 0
    // of 5.
    if (codes.empty() && record.mFilesDone < record.mFilesCount) codes.push_back(eUNDEFINED_ERROR);
    ErrorUpdate(record.mRequestId, codes);
}

void OrvDamTilesManager::HandleDownloadedFile(OrvDownloadedResourceInfo* info) {
    // Takes ownership first, so that info is freed on the early return too.
    std::unique_ptr<OrvDownloadedResourceInfo> owned(info);
    auto* tile = dynamic_cast<OrvDownloadedDamTileInfo*>(info);
    if (tile == nullptr) return;
    // Only the answer 1 counts as installed; after any other the tile's file is removed.
    if (OrvDamManager::InstallTile(mDestinationFolder, tile->mTile) == 1) {
        CountInstall();
    } else {
        Velmarsh::FileSystem::File::Delete(TilePath(tile->mTile.stem));
    }
}

void OrvDamTilesManager::CountInstall() {
    ++mInstalledCount;
    const std::uint32_t now = OrvGetCurrent::SystemMilliseconds();
    // The unsigned difference survives a wrap of the clock: from 4294967000 to 1000 it is 1296,
    // which is over the interval. Tiles counted before the interval has passed are carried into a
    // later notice.
    if (now - mLastInstallNotice > kInstallNoticeIntervalMs && mInstalledCount != 0) {
        InstallUpdate(mInstalledCount, mDownloadType, RUNNING);
        mInstalledCount = 0;
        mLastInstallNotice = now;
    }
}

void OrvDamTilesManager::InstalledDamTile() { CountInstall(); }

void OrvDamTilesManager::HandleProcessingStartedSignal(DWNLMGR_DOWNLOAD_TYPE type) {
    mDownloadType = type;
}

// Sends FINISHED even when the count is 0, because the owner waits for the end and not just for
// the number.
void OrvDamTilesManager::HandleProcessingEndedSignal() {
    InstallUpdate(mInstalledCount, mDownloadType, FINISHED);
    mInstalledCount = 0;
    mLastInstallNotice = OrvGetCurrent::SystemMilliseconds();
}

// Sends without regard to the interval, then restarts it, so the next RUNNING notice from
// CountInstall is a full interval away.
void OrvDamTilesManager::NotifyInstallUpdate(DWNLMGR_INSTALL_STATUS status) {
    if (status == RUNNING && mInstalledCount == 0) return;
    InstallUpdate(mInstalledCount, mDownloadType, status);
    mInstalledCount = 0;
    mLastInstallNotice = OrvGetCurrent::SystemMilliseconds();
}

}  // namespace Orvane
