/*
 * Downloads tiles for an area and installs them. A manual request first fetches tile listings, one
 * kind after another, and then runs the merged list in batches; an automatic request takes names
 * from the local store and runs them as one pool. Connection callbacks keep the counts in a record
 * found by request id and queue finished files for the utility thread, while RequestCompleteCb
 * picks the next step: another listing, another batch, a retry or the end. The utility thread's
 * handlers install, count and put off blocked tiles. Configure must succeed before
 * RequestAreaTiles accepts anything.
 */
#include "engine/downloads/orv_tiles_manager_private.h"

#include <json/json.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "engine/downloads/orv_download_utility_thread.h"
#include "engine/downloads/orv_tile_store.h"
#include "engine/downloads/orv_tiles_filter.h"
#include "engine/foundation/formats/orv_url.h"
#include "engine/foundation/fs/directory.h"
#include "engine/foundation/fs/file.h"
#include "engine/foundation/fs/path.h"
#include "engine/foundation/utl_date_time.h"
#include "engine/foundation/zip/orv_archiver.h"
#include "engine/net/orv_https_authorized_request_builder.h"
#include "engine/net/orv_network_manager.h"
#include "engine/net/orv_network_request.h"
#include "engine/net/orv_network_requests_pool.h"
#include "engine/net/orv_network_settings.h"
#include "engine/net/vmh_http_request.h"
#include "engine/platform/time/orv_get_current.h"

namespace Orvane {
namespace {

using Builder = Net::OrvHTTPSAuthorizedRequestBuilder;

// libcurl's "aborted by callback" and "operation timed out".
constexpr int kCurlAborted = 42;
// Time limits in seconds for the coverage request alone; tile downloads take theirs from
// mTransferTimeoutS.
constexpr std::int32_t kCoverageConnectTimeoutS = 15;
constexpr std::int32_t kCoverageTimeoutS = 40;

// Marks a transfer that failed to connect or timed out. False when it was
// cancelled or its request has ended: nothing is recorded then.
bool FlagConnectionFailure(int code, OrvRequestRecord& record) {
    // A record with id -1 is what a lookup gives for a request that is no longer known, so there
    // is nothing to mark.
    if (code == kCurlAborted || record.mRequestId == -1) return false;
    record.FlagTransferFailure(code);
    return true;
}

// The address segment of a kind. GetTileDetailsFromURL turns the segment back into the kind, so a
// new kind has to be added in both places.
const char* UrlKindOf(int kind) {
    switch (kind) {
        case kTileCommunityDepth:
            return "ugd";
        case kTileS57:
            return "s57";
        default:
            return "qz2";
    }
}

// Compares exactly three characters, so the family passed has to be three long. A shorter name
// does not match and is not read past its end.
bool HasFamilyPrefix(const UNI::String& name, const char* family) {
    return name.size() >= 3 && std::string(name.cString(), 3) == family;
}

// The family filter of a mask: one family bit alone names it.
UNI::String FamilyOfMask(std::uint32_t mask) {
    // An empty result means no filter: mask 0x2 gives T32 and 0x4 gives T08, while 0x6 (both bits)
    // and 0x8 (neither) give the empty text.
    const bool t32 = (mask & OrvTilesManager::kMaskT32) != 0;
    const bool t08 = (mask & OrvTilesManager::kMaskT08) != 0;
    if (t32 && !t08) return UNI::String("T32");
    if (t08 && !t32) return UNI::String("T08");
    return UNI::String();
}

UNI::String Degrees(double value) {
    // A longitude such as -179.5 needs 22 characters with 17 decimals, well inside the buffer.
    char text[64];
    std::snprintf(text, sizeof text, "%.17f", value);
    return UNI::String(text);
}

bool ConvertGeoPointToString(const OrvGeoPoint& point, UNI::String& latitude,
                             UNI::String& longitude) {
    double lat = 0;
    double lon = 0;
    // Both texts stay untouched when the point has no latitude and longitude; the caller then
    // gives up before it builds a request.
    if (!point.ToLatLon(lat, lon)) return false;
    latitude = Degrees(lat);
    longitude = Degrees(lon);
    return true;
}

// The file name of a path without its folder and extension.
UNI::String BaseName(const UNI::String& path) {
    const std::string text(path.cString(), path.size());
    const std::size_t slash = text.find_last_of('/');
    std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
    // Cuts at the first dot after the last slash, so "/a.b/T08A_01Z.x.zip" gives "T08A_01Z" and
    // dots in folder names do no harm. A bare tile name, as used for tiles held in memory, comes
    // back unchanged.
    const std::size_t dot = name.find('.');
    if (dot != std::string::npos) name.resize(dot);
    return UNI::String(name);
}

UNI::String FolderOf(const UNI::String& path) {
    const std::string text(path.cString(), path.size());
    const std::size_t slash = text.find_last_of('/');
    // The slash stays on the result so that a file name can be appended directly. A path without a
    // slash gives an empty folder.
    return slash == std::string::npos ? UNI::String() : UNI::String(text.substr(0, slash + 1));
}

bool HasZipExtension(const UNI::String& path) {
    const std::string text(path.cString(), path.size());
    // The comparison is case-sensitive. InstallDownloadedTile uses it to tell a downloaded archive
    // from an unpacked file that is being tried again.
    return text.size() >= 4 && text.compare(text.size() - 4, 4, ".zip") == 0;
}

}  // namespace

// Runs scheduled work after its pause on a thread of its own, so that the
// utility thread never waits out a pause. Work still pending when the timer
// goes is dropped.
class OrvTilesManagerPrivate::PauseTimer {
public:
    // Run starts at once and uses the mutex, condition and queue, so thread_ must stay the last
    // member: the others are then constructed before the thread begins.
    PauseTimer() : thread_([this] { Run(); }) {}
    ~PauseTimer() {
        {
            // The flag is set under the mutex so that Run cannot miss it between its check and its
            // wait. The join below waits for a task that is already running.
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    PauseTimer(const PauseTimer&) = delete;
    PauseTimer& operator=(const PauseTimer&) = delete;

    void Schedule(std::uint32_t delayMs, std::function<void()> task) {
        {
            std::lock_guard lock(mutex_);
            // The due time is fixed here, on the steady clock, so a change of the system time does
            // not shift the pause.
            work_.emplace_back(
                std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs),
                std::move(task));
        }
        changed_.notify_all();
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            if (work_.empty()) {
                changed_.wait(lock);
                continue;
            }
            // Just the front entry is waited for, so work runs in the order it was scheduled. An
            // entry with a shorter pause still waits behind an earlier one with a longer pause.
            const auto due = work_.front().first;
            // Anything but a timeout means new work, a stop or a spurious wake-up, so the loop
            // looks at the flag and the queue again. A due time already past times out at once.
            if (changed_.wait_until(lock, due) != std::cv_status::timeout) continue;
            std::function<void()> task = std::move(work_.front().second);
            work_.pop_front();
            // The task runs without the mutex; otherwise a task that calls Schedule would block
            // itself, and other callers would wait until it ended.
            lock.unlock();
            task();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::pair<std::chrono::steady_clock::time_point, std::function<void()>>> work_;
    bool stopping_ = false;
    std::thread thread_;
};

OrvTilesManagerPrivate::OrvTilesManagerPrivate(OrvTilesManager& owner,
                                               std::shared_ptr<vmh::IJWTsUserInterface> jwt,
                                               bool downloadInMemory, bool useSingleInstall)
    : mOwner(owner),
      mJwt(std::move(jwt)),
      mFilter(std::make_unique<OrvTilesFilter>()),
      mStore(OrvTileStore::MakeDefault()),
      mLastInstallReportMs(OrvGetCurrent::SystemMilliseconds()),
      mDownloadInMemory(downloadInMemory),
      mUseSingleInstall(useSingleInstall) {
    // Without the token interface no session is made and mAuthSession stays empty.
    if (mJwt) mAuthSession = mJwt->CreateAuthNetworkSession();
}

OrvTilesManagerPrivate::~OrvTilesManagerPrivate() {
    // Requests are shut down before members go. mClosing has to be set before the session is
    // reset, because the reports sent while it goes look at the flag.
    Shutdown();
    {
        OrvMutexLock lock(mStateMutex);
        mClosing = true;
    }
    // The session reports its tasks before it goes; they find mClosing.
    mAuthSession.reset();
    mUpdateTasks.clear();
    // Destroying the timer joins its thread, so a task of that timer that is still running
    // finishes here and pending ones are dropped.
    mPauseTimer.reset();
    mFilter.reset();
}

void OrvTilesManagerPrivate::SetReschedulePauseMs(std::uint32_t pauseMs) {
    mReschedulePauseMs = pauseMs;
}

// Configuration.

DWNLMGR_STATUS_CODE OrvTilesManagerPrivate::Configure(
    const UNI::String& bundleName, const UNI::String& bundleVersion, const UNI::String& language,
    const UNI::String& applicationToken, const UNI::String& destinationFolder,
    const OrvTilesManager::TMGR_NetworkServers& servers,
    const std::vector<std::uint32_t>& applicationRegions,
    const OrvTilesManager::Pagination& pagination, DWNLMGR_USER_TYPE userType,
    const UNI::String& tilesListPath) {
    // Cleared first and set again on the last step, so a configuration that fails halfway leaves
    // the manager refusing requests instead of running on a mix of old and new settings.
    mIsConfigured = false;
    if (userType == USER_TYPE_DEFAULT) mStore->ResetLastUpdated();
    // The base part comes first because the folders below are built from mDestinationFolder. Its
    // error is returned before the region check, and the region error before the token error.
    const DWNLMGR_STATUS_CODE basic = BasicConfigure(
        bundleName, bundleVersion, language, destinationFolder, servers.addresses[0], userType);
    if (basic != eCONFIG_OK) return basic;
    if (applicationRegions.empty()) return eAPPREGION_INVALID;
    if (applicationToken.empty()) return eAPPTOKEN_INVALID;
    mApplicationToken = applicationToken;
    {
        OrvMutexLock lock(mStateMutex);
        mPagination = pagination;
    }
    using Velmarsh::FileSystem::Directory;
    using Velmarsh::FileSystem::Path;
    // The folders for community and S-57 tiles lie under the destination folder. They are created
    // if needed, and partial files left by an earlier run are removed before new requests can
    // write there.
    mUgdFolder = Path::Validate(mDestinationFolder + "ugd");
    Directory::RecursiveCreate(mUgdFolder);
    DeletePartialDownloadedFiles(mUgdFolder);
    mS57Folder = Path::Validate(mDestinationFolder + "s57");
    Directory::RecursiveCreate(mS57Folder);
    DeletePartialDownloadedFiles(mS57Folder);
    // The destination folder serves as the filter's writable folder. This has to happen before the
    // first automatic request, which asks the filter for tiles to force.
    mFilter->Initialize(tilesListPath, mDestinationFolder);
    mNetworkManager->RegisterRequestCompleteCb(this, &RequestCompleteCb);
    mNetworkManager->RegisterAbortedInQueueCb(this, &RequestAbortedCb);
    mNetworkManager->RegisterRequestStartedCb(this, &RequestStartedCb);
    // A scheduler that is already set is kept, be it one put in from outside or the one of an
    // earlier Configure. Otherwise a timer is made, and the lambda holds a plain pointer to it
    // while mPauseTimer owns it.
    if (!mPauseScheduler) {
        mPauseTimer = std::make_unique<PauseTimer>();
        PauseTimer* timer = mPauseTimer.get();
        mPauseScheduler = [timer](std::uint32_t delayMs, std::function<void()> task) {
            timer->Schedule(delayMs, std::move(task));
        };
    }
    mIsConfigured = true;
    return eCONFIG_OK;
}

void OrvTilesManagerPrivate::SetUserType(DWNLMGR_USER_TYPE type) {
    // Switching to this type forgets the recorded update date before the base class takes the new
    // type over.
    if (type == USER_TYPE_1) mStore->ResetLastUpdated();
    OrvDownloadManager::SetUserType(type);
}

// Reports, as module 0.

void OrvTilesManagerPrivate::ErrorUpdate(std::int32_t requestId,
                                         const std::vector<DWNLMGR_STATUS_CODE>& codes) {
    mOwner.ErrorUpdatePrivate(OrvTilesManager::kModuleTiles, requestId, codes);
}

void OrvTilesManagerPrivate::StatusUpdate(std::int32_t requestId, DWNLMGR_REQUEST_STATUS state) {
    mOwner.StatusUpdatePrivate(OrvTilesManager::kModuleTiles, requestId, state);
}

void OrvTilesManagerPrivate::ProgressUpdate(std::int32_t requestId, std::uint64_t done,
                                            std::uint64_t total) {
    mOwner.ProgressUpdatePrivate(OrvTilesManager::kModuleTiles, requestId, done, total);
}

// Small operations.

UNI::String OrvTilesManagerPrivate::GetUnzipPathForType(int kind) const {
    // One folder serves a kind from start to end: the partial file, the finished archive and the
    // unpacked tile share it, so finishing a download is a rename within the folder.
    switch (kind) {
        case kTileChartData:
            return mDestinationFolder;
        case kTileCommunityDepth:
            return mUgdFolder;
        case kTileS57:
            return mS57Folder;
        default:
            return UNI::String();
    }
}

UNI::String OrvTilesManagerPrivate::PartialTilePath(const UNI::String& name, int kind) const {
    // The request that writes the partial file and the callbacks that rename or delete it both get
    // the path from here, which is what keeps them on the same file.
    return GetUnzipPathForType(kind) + name + ZIP_EXT + PARTIAL_EXT;
}

UNI::String OrvTilesManagerPrivate::GetPublishedUGDcoverageDownloadPath(bool partial) const {
    UNI::String path = mUgdFolder + UGD_SERVER_COVERAGE_FILE_NAME + ZIP_EXT;
    if (partial) AddPartialExtToPath(path);
    return path;
}

bool OrvTilesManagerPrivate::SetManualDownloadInProgress(std::int32_t requestId) {
    OrvMutexLock lock(mStateMutex);
    // Test and set happen under one lock, so of two manual requests arriving together one gets the
    // slot. The value -1 means free; a second call is refused even for the same id.
    if (mManualDownloadId != -1) return false;
    mManualDownloadId = requestId;
    return true;
}

bool OrvTilesManagerPrivate::IsManualDownloadInProgress() {
    OrvMutexLock lock(mStateMutex);
    return mManualDownloadId != -1;
}

void OrvTilesManagerPrivate::ResetManualDownloadInProgress(std::int32_t requestId) {
    OrvMutexLock lock(mStateMutex);
    // Frees the slot for its holder alone, so the end of an automatic or coverage request leaves a
    // running manual download in place.
    if (mManualDownloadId == requestId) mManualDownloadId = -1;
}

void OrvTilesManagerPrivate::DeleteRequestRecordAndReleaseID(std::int32_t requestId) {
    // The record goes before the id is released; otherwise a new request given the same id could
    // meet the old record. The last call does nothing for ids that do not hold the manual slot.
    DeleteRequestRecord(requestId);
    mNetworkManager->ReleaseIdentifier(requestId);
    ResetManualDownloadInProgress(requestId);
}

void OrvTilesManagerPrivate::DeletePartialDownloads() {
    // In memory mode tiles are not written to partial files, so there is nothing to look for.
    if (mDownloadInMemory) return;
    DeletePartialDownloadedFiles(mDestinationFolder);
    DeletePartialDownloadedFiles(mUgdFolder);
}

bool OrvTilesManagerPrivate::IsTileName(const UNI::String& name) {
    // Three characters of family plus five from the set, so "T08A_01Z" passes, while "T08a_01z"
    // fails on its lowercase letters. Neither a slash nor a dot can occur, which matters because
    // names become part of paths.
    if (name.size() != 8) return false;
    if (!HasFamilyPrefix(name, "T08") && !HasFamilyPrefix(name, "T32")) return false;
    static const std::string set = "0123456789_ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (std::uint64_t i = 3; i < 8; ++i) {
        if (set.find(static_cast<char>(name[i])) == std::string::npos) return false;
    }
    return true;
}

std::uint32_t OrvTilesManagerPrivate::GetVersion(const Velmarsh::UTL::DateTime& date) {
    const Velmarsh::UTL::DateTime epoch(25, 10, 2011);
    // Versions count whole minutes from 25 October 2011: a date exactly one day later gives 1440.
    // The epoch itself and earlier dates give 0 instead of wrapping to a huge unsigned number.
    const int minutes = (date - epoch).GetTotalMinutes();
    return minutes > 0 ? static_cast<std::uint32_t>(minutes) : 0;
}

std::uint32_t OrvTilesManagerPrivate::GetTimeNowVersion() {
    return GetVersion(OrvGetCurrent::GMTDateAndTime());
}

bool OrvTilesManagerPrivate::GetTileDetailsFromURL(const UNI::String& url, UNI::String& name,
                                                   int& kind) {
    const std::string text(url.cString(), url.size());
    // Both results are set before the search, so they are defined even when false is returned. The
    // download callbacks rely on that: they ignore the return value and test the name for being
    // empty.
    kind = kTileChartData;
    name = UNI::String();
    bool kindFound = false;
    const std::size_t tiles = text.find("tiles/");
    if (tiles != std::string::npos) {
        // Six is the length of "tiles/" and the kind takes three characters:
        // "tiles/ugd/download/T08A_01Z" gives the community kind.
        const std::string rest = text.substr(tiles + 6, 3);
        if (rest == "qz2") {
            kindFound = true;
        } else if (rest == "ugd") {
            kind = kTileCommunityDepth;
            kindFound = true;
        } else if (rest == "s57") {
            kind = kTileS57;
            kindFound = true;
        }
    }
    const std::size_t download = text.find("download/");
    // Nine is the length of "download/" and eight that of a tile name; a shorter rest is not cut
    // out. "tiles/ugd/download/coverage" also has eight characters there, but IsTileName rejects
    // it and the name stays empty.
    if (download != std::string::npos && text.size() >= download + 9 + 8) {
        const UNI::String candidate(text.substr(download + 9, 8));
        if (IsTileName(candidate)) name = candidate;
    }
    return kindFound && !name.empty();
}

// Answers.

namespace {

bool ParseList(const Json::Value& list, int kind, const UNI::String& family,
               std::vector<OrvTileDescriptor>& tiles, std::uint64_t& totalBytes) {
    // An absent or null list means that there are no tiles, not that the answer is broken, so the
    // call succeeds with nothing added. Entries below that lack a usable name are skipped one by
    // one.
    if (!list.isArray()) return true;
    for (const Json::Value& element : list) {
        if (!element.isObject()) continue;
        const Json::Value& name = element[OrvTilesManagerPrivate::JSON_TNAME_TAG];
        if (!name.isString()) continue;
        const UNI::String tileName(name.asString());
        // Names become file names and address segments: only tile names.
        if (!OrvTilesManagerPrivate::IsTileName(tileName)) continue;
        if (!family.empty() && !HasFamilyPrefix(tileName, family.cString())) continue;
        OrvTileDescriptor tile;
        tile.name = tileName;
        const Json::Value& bytes = element[OrvTilesManagerPrivate::JSON_TSIZE_TAG];
        tile.size = bytes.isUInt() ? bytes.asUInt() : 0;
        // A missing version counts as current and gets the present minute. One that is there but
        // is not an unsigned 32-bit number becomes 0, just as an unusable size does.
        if (!element.isMember(OrvTilesManagerPrivate::JSON_TVERSION_TAG)) {
            tile.version = static_cast<std::int32_t>(OrvTilesManagerPrivate::GetTimeNowVersion());
        } else {
            const Json::Value& version = element[OrvTilesManagerPrivate::JSON_TVERSION_TAG];
            tile.version = version.isUInt() ? static_cast<std::int32_t>(version.asUInt()) : 0;
        }
        tile.type = kind;
        // Adds to the caller's total and list without resetting them, so several answers can be
        // gathered into one; the caller starts both.
        totalBytes += tile.size;
        tiles.push_back(tile);
    }
    return true;
}

bool ReadJson(const std::string& text, Json::Value& root) {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    // Text that parses but is not an object is refused too, because the callers look up members by
    // name right away.
    return reader->parse(text.data(), text.data() + text.size(), &root, &errors) && root.isObject();
}

// Request types 8, 7 and 1 are the listings for S-57, community and chart tiles.
int KindOfDescriptionType(OrvRequestType type) {
    if (type == 8) return kTileS57;
    if (type == 7) return kTileCommunityDepth;
    return kTileChartData;
}

}  // namespace

bool OrvTilesManagerPrivate::ParseTilesDescription(const std::string& answer, OrvRequestType type,
                                                   const UNI::String& family,
                                                   std::vector<OrvTileDescriptor>& tiles,
                                                   std::uint64_t& totalBytes) {
    // Other request types carry no listing, so they are refused before the answer is parsed.
    if (type != 1 && type != 7 && type != 8) return false;
    Json::Value root;
    if (!ReadJson(answer, root)) return false;
    return ParseList(root["list"], KindOfDescriptionType(type), family, tiles, totalBytes);
}

bool OrvTilesManagerPrivate::ParseTilesCheckUpdates(const std::string& answer, int kind,
                                                    const UNI::String& family,
                                                    std::vector<OrvTileDescriptor>& tiles,
                                                    std::uint64_t& totalBytes,
                                                    std::uint32_t& count) {
    Json::Value root;
    if (!ReadJson(answer, root)) return false;
    const Json::Value& corrections = root["total_corrections"];
    // The number of corrections is added to the caller's count, so the answers of several pages
    // sum up. It is taken as the answer states it and does not depend on how many entries pass the
    // family filter.
    if (corrections.isUInt()) count += corrections.asUInt();
    return ParseList(root["list"], kind, family, tiles, totalBytes);
}

void OrvTilesManagerPrivate::MergeDownloadLists(std::vector<OrvTileDescriptor>& first,
                                                std::vector<OrvTileDescriptor>& second,
                                                std::vector<OrvTileDescriptor>& merged,
                                                std::uint64_t& totalBytes, bool appendRest) {
    // Puts entries of the same name next to each other. With first A (10 bytes), B (20) and second
    // B (5), C (7), the result is A, B, B, C with 42 bytes; without appendRest C is left out and
    // the total is 35. The total is computed afresh, not added to. The first list keeps its
    // entries, while the second is emptied in both cases.
    merged.clear();
    totalBytes = 0;
    for (const OrvTileDescriptor& a : first) {
        merged.push_back(a);
        totalBytes += a.size;
        for (auto b = second.begin(); b != second.end(); ++b) {
            if (b->name != a.name) continue;
            merged.push_back(*b);
            totalBytes += b->size;
            second.erase(b);
            break;
        }
    }
    if (appendRest) {
        for (const OrvTileDescriptor& b : second) {
            merged.push_back(b);
            totalBytes += b.size;
        }
    }
    second.clear();
}

// Requests.

OrvRequestReceipt OrvTilesManagerPrivate::RequestAreaTiles(std::int32_t requestId,
                                                           const OrvGeoPoint& lowerLeft,
                                                           const OrvGeoPoint& upperRight,
                                                           Mask mask) {
    // A refusal returns id -1 and leaves the id passed in untouched; releasing it stays with the
    // caller.
    if (!mIsConfigured) return {-1, eNOT_CONFIGURED, REQUEST_TYPE_TILES};
    // The coverage is fetched alongside and not waited for, so this request still filters with the
    // coverage that is present now. The flag is set once the service has answered, so after a
    // failed connection the next request asks again.
    if ((mask & OrvTilesManager::kMaskUserGenerated) != 0 && !mCoverageUpdatedInSession.load()) {
        RequestPublishedUGDcoverageDownload();
    }
    if ((mask & OrvTilesManager::kMaskManual) != 0) {
        // The slot is taken before anything is aborted, so a second manual request is turned away
        // without disturbing the first one or its list.
        if (!SetManualDownloadInProgress(requestId)) {
            return {-1, eREQUEST_REJECTED, REQUEST_TYPE_TILES};
        }
        // A manual download replaces running automatic downloads (type 11) and an update in
        // progress. The list is emptied because the listings are merged into it step by step.
        AbortPreviousRequestsByType(11);
        AbortUpdate();
        mDownloadList.clear();
        mDownloadBytes = 0;
        // The chain starts with S-57 if wanted, else with chart tiles; DescriptionRequestCompleted
        // adds the rest. Mask 0x39 thus runs types 8, 1 and 7 in turn.
        const OrvRequestType type = (mask & OrvTilesManager::kMaskS57) != 0 ? 8 : 1;
        const OrvRequestReceipt receipt =
            RequestTilesDescription(requestId, lowerLeft, upperRight, type, mask);
        // No listing was started, so no completion will come to free the slot; it has to be given
        // back here.
        if (receipt.requestId == -1) ResetManualDownloadInProgress(requestId);
        return receipt;
    }
    // An automatic request gives way to a manual one in progress. It also needs at least one
    // family bit, since a mask without one names no tiles to look for.
    if (IsManualDownloadInProgress()) return {-1, eREQUEST_REJECTED, REQUEST_TYPE_TILES};
    const bool t32 = (mask & OrvTilesManager::kMaskT32) != 0;
    const bool t08 = (mask & OrvTilesManager::kMaskT08) != 0;
    if (!t32 && !t08) return {-1, eREQUEST_INVALID, REQUEST_TYPE_TILES};
    const UNI::String family = FamilyOfMask(mask);
    std::vector<UNI::String> chart;
    std::vector<UNI::String> community;
    std::vector<UNI::String> s57;
    if ((mask & OrvTilesManager::kMaskChart) != 0) {
        mStore->Check(family, lowerLeft, upperRight, true, kTileChartData, chart);
    }
    // Community tiles are looked up for family T08 alone, so a mask that names just T32 leaves
    // them out.
    if ((mask & OrvTilesManager::kMaskUserGenerated) != 0 && family != UNI::String("T32")) {
        mStore->Check(UNI::String("T08"), lowerLeft, upperRight, true, kTileCommunityDepth,
                      community);
    }
    if ((mask & OrvTilesManager::kMaskS57) != 0) {
        mStore->Check(family, lowerLeft, upperRight, true, kTileS57, s57);
    }
    OrvList<UNI::String> forced;
    // Installed tiles on the force list join the chart tiles here. The chart bit is not consulted,
    // so they come along for a mask without it as well.
    mFilter->AppendInstalledAreaTilesToBeForcedUpdate(family, lowerLeft, upperRight, forced);
    for (const UNI::String& name : forced) chart.push_back(name);
    if ((mask & OrvTilesManager::kMaskUserGenerated) != 0 && !community.empty()) {
        // The filter works on an OrvList, so the names are copied over and back.
        OrvList<UNI::String> names;
        for (const UNI::String& name : community) names.push_back(name);
        OrvTilesFilter::FilterNotPublishedUGDTiles(names);
        community.assign(names.begin(), names.end());
    }
    // Checked before the abort below, so a request that finds nothing to do leaves a running
    // automatic download alone.
    if (chart.empty() && community.empty() && s57.empty()) {
        return {-1, eNOTHING_TO_DO, REQUEST_TYPE_TILES};
    }
    AbortPreviousRequestsByType(11);
    return RequestAutomaticDownload(requestId, mask, chart, community, s57);
}

OrvRequestReceipt OrvTilesManagerPrivate::RequestTilesDescription(std::int32_t requestId,
                                                                  const OrvGeoPoint& lowerLeft,
                                                                  const OrvGeoPoint& upperRight,
                                                                  OrvRequestType type, Mask mask) {
    if (type != 1 && type != 7 && type != 8) return {-1, eINTERNAL_ERROR, REQUEST_TYPE_TILES};
    UNI::String llLat;
    UNI::String llLon;
    UNI::String urLat;
    UNI::String urLon;
    // Both corners are converted before a request object exists, so an unusable point returns
    // without anything to undo.
    if (!ConvertGeoPointToString(lowerLeft, llLat, llLon) ||
        !ConvertGeoPointToString(upperRight, urLat, urLon)) {
        return {-1, eINTERNAL_ERROR, REQUEST_TYPE_TILES};
    }
    OrvURL query;
    // The x values carry longitude and the y values latitude, the reverse of the order in which
    // ConvertGeoPointToString gives them.
    query.SetAttrib(UNI::String("LLx"), llLon);
    query.SetAttrib(UNI::String("LLy"), llLat);
    query.SetAttrib(UNI::String("URx"), urLon);
    query.SetAttrib(UNI::String("URy"), urLat);
    const char* kind = type == 7 ? "ugd" : type == 8 ? "s57" : "qz2";
    Builder builder;
    builder.SetHTTPMethod(Builder::GET)
        .SetEndpointURL(UNI::String("tiles/") + kind + "/info/area")
        .SetQueryURL(query);
    OrvNetworkRequest* request = builder.Build(-1);
    request->RegisterConnectionDoneCallback(this, &SingleConnectionDoneCb);
    request->RegisterConnectionFailCallback(this, &SingleConnectionFailCb);
    request->RegisterProgressCallback(this, &OrvDownloadManager::ProgressConnectionCb);
    {
        // Execute and AddRequestRecord share one hold of mRecordsMutex, so code that takes this
        // mutex does not see the request running without its record.
        OrvMutexLock lock(mRecordsMutex);
        mNetworkManager->Execute(request, requestId);
        OrvRequestRecord record(requestId);
        record.mType = type;
        record.mFilesCount = 1;
        // Area and mask are kept in the record because the completion needs them to ask for the
        // next kind of the same area.
        record.mAreaLowerLeft = lowerLeft;
        record.mAreaUpperRight = upperRight;
        record.mDownloadMask = mask;
        AddRequestRecord(record);
    }
    return {requestId, eREQUEST_OK, REQUEST_TYPE_TILES};
}

bool OrvTilesManagerPrivate::SingleConnectionDoneCb(OrvRequestCaller& caller, int status,
                                                    const char* /*url*/) {
    auto* self = static_cast<OrvTilesManagerPrivate*>(caller.userPointer);
    // The answer is ours from here on; the completion reads it.
    std::unique_ptr<char[]> answer(caller.data);
    caller.data = nullptr;
    OrvRequestRecord record = self->GetRequestRecord(caller.identifier);
    // The request has ended meanwhile; the answer is freed on return and nothing is recorded.
    if (record.mRequestId == -1) return false;
    // The answer is stored by request id for DescriptionRequestCompleted. Another status leaves
    // mFilesDone at 0, which the completion recognises as a failure because it expects 1.
    if (status == 200) {
        record.mFilesDone += 1;
        self->mDescriptionAnswers[caller.identifier] =
            answer ? std::string(answer.get()) : std::string();
    } else {
        record.FlagRefusal(status);
    }
    // GetRequestRecord gave a copy, so the changes take effect when it is written back.
    self->UpdateRequestRecord(record);
    return !record.IsToAbort();
}

bool OrvTilesManagerPrivate::SingleConnectionFailCb(OrvRequestCaller& caller, int code,
                                                    const char* /*url*/) {
    auto* self = static_cast<OrvTilesManagerPrivate*>(caller.userPointer);
    OrvRequestRecord record = self->GetRequestRecord(caller.identifier);
    // A cancelled or ended request is left alone; otherwise the failure stays in the record and
    // becomes an error code in NotifyDownloadError.
    if (!FlagConnectionFailure(code, record)) return false;
    self->UpdateRequestRecord(record);
    return !record.IsToAbort();
}

void OrvTilesManagerPrivate::DescriptionRequestCompleted(OrvRequestRecord& record) {
    const std::int32_t id = record.mRequestId;
    std::string answer;
    bool hasAnswer = false;
    // The stored answer is taken out of the map before the abort check, so an aborted request does
    // not leave its text behind for a later one with the same id.
    const auto found = mDescriptionAnswers.find(id);
    if (found != mDescriptionAnswers.end()) {
        answer = std::move(found->second);
        hasAnswer = true;
        mDescriptionAnswers.erase(found);
    }
    bool aborted = record.IsToAbort();
    if (!aborted) {
        DescriptorList tiles;
        std::uint64_t bytes = 0;
        if (record.mFilesDone != record.mFilesCount || !hasAnswer ||
            !ParseTilesDescription(answer, record.mType, FamilyOfMask(record.mDownloadMask), tiles,
                                   bytes)) {
            NotifyDownloadError(record);
            aborted = true;
        } else {
            // Tiles the store already has up to date are dropped, and the byte total goes in with
            // the list, so what is merged below is what will be downloaded.
            mStore->FilterAlreadyUpToDateTiles(tiles, bytes);
            // Later listings are merged into the first so that the files of one tile are
            // downloaded one after the other. With nothing new, the list and its total stay as
            // they are.
            if (!mDownloadList.empty() && !tiles.empty()) {
                DescriptorList merged;
                std::uint64_t total = 0;
                MergeDownloadLists(mDownloadList, tiles, merged, total, true);
                mDownloadList = std::move(merged);
                mDownloadBytes = total;
            } else if (!tiles.empty()) {
                mDownloadList = std::move(tiles);
                mDownloadBytes = bytes;
            }
            OrvRequestType next = 0;
            // Type 8 is followed by 1 if chart tiles are wanted, and 1 by 7 if community tiles
            // are. The next request runs under the same id.
            if (record.mType == 8 && (record.mDownloadMask & OrvTilesManager::kMaskChart) != 0) {
                next = 1;
            } else if (record.mType == 1 &&
                       (record.mDownloadMask & OrvTilesManager::kMaskUserGenerated) != 0) {
                next = 7;
            }
            // The record is read again because an abort may have been asked for since the copy was
            // taken, and a new listing should not start after that.
            if (GetRequestRecord(id).IsToAbort()) {
                aborted = true;
            } else if (next != 0) {
                RequestTilesDescription(id, record.mAreaLowerLeft, record.mAreaUpperRight, next,
                                        record.mDownloadMask);
                return;
            } else {
                StatusUpdate(id, DESCRIPTION_REQUEST_ENDED);
                const OrvRequestReceipt receipt =
                    RequestManualDownload(id, mDownloadList, mDownloadBytes, kMaskFirstBatch);
                // A started download keeps the id and the manual slot. An empty list gives -1 and
                // falls through to the end below, which then reports NOTHING_TO_DOWNLOAD.
                if (receipt.requestId != -1) return;
            }
        }
    }
    mDownloadList.clear();
    mDownloadBytes = 0;
    // Record, id and slot are released before the report, so the owner can start another manual
    // request from within it.
    DeleteRequestRecordAndReleaseID(id);
    StatusUpdate(id, aborted ? DESCRIPTION_REQUEST_ABORTED : NOTHING_TO_DOWNLOAD);
}

OrvNetworkRequest* OrvTilesManagerPrivate::GetDownloadRequestForTile(const UNI::String& name,
                                                                     int kind,
                                                                     std::uint32_t version,
                                                                     bool automatic, bool retry,
                                                                     bool update) {
    OrvURL query;
    query.SetAttrib(UNI::String(DWNL_TYPE_PARAM_KEY),
                    UNI::String(automatic ? DWNL_TYPE_PARAM_VAL_AUTO : DWNL_TYPE_PARAM_VAL_MANUAL));
    if (retry) query.SetAttrib(UNI::String(RETRY_PARAM_KEY), UNI::String("true"));
    if (update) query.SetAttrib(UNI::String(UPDATE_PARAM_KEY), UNI::String("true"));
    Builder builder;
    builder.SetHTTPMethod(Builder::GET)
        .SetEndpointURL(UNI::String("tiles/") + UrlKindOf(kind) + "/download/" + name)
        .SetQueryURL(query);
    if (!mDownloadInMemory) builder.SetDownloadToFile(PartialTilePath(name, kind));
    // The version travels with the request as its optional data, and VersionOfAnswer reads it back
    // when the transfer ends. Callbacks for success and failure are not set here, because the
    // callers register them on the pool.
    OrvNetworkRequest* request = builder.Build(static_cast<std::int32_t>(version));
    // A limit of 0 leaves the request's own time limit unchanged.
    if (mTransferTimeoutS > 0) request->SetOperationTimeout(mTransferTimeoutS);
    request->RegisterProgressCallback(this, &OrvDownloadManager::ProgressConnectionCb);
    return request;
}

OrvRequestReceipt OrvTilesManagerPrivate::RequestManualDownload(std::int32_t requestId,
                                                                DescriptorList& list,
                                                                std::uint64_t totalBytes,
                                                                Mask mask) {
    // Returns before a pool is made; both callers use the -1 to learn that no download is under
    // way.
    if (list.empty()) return {-1, eNOTHING_TO_DO, REQUEST_TYPE_TILES};
    auto* pool = new OrvNetworkRequestsPool();
    pool->RegisterConnectionDoneCallback(this, &DownloadConnectionDoneCb);
    pool->RegisterConnectionFailCallback(this, &DownloadConnectionFailCb);
    const bool retry = (mask & kMaskRetry) != 0;
    const bool update = (mask & (kMaskMapUpdate | kMaskUpdateCommunity)) != 0;
    std::uint32_t added = 0;
    // Takes up to kFilesPerPool tiles off the front and leaves the others in the caller's list for
    // the next batch. The tile is copied because erasing the front would end a reference to it.
    while (!list.empty() && added < kFilesPerPool) {
        const OrvTileDescriptor tile = list.front();
        list.erase(list.begin());
        pool->AddNetworkRequest(GetDownloadRequestForTile(
            tile.name, tile.type, static_cast<std::uint32_t>(tile.version), false, retry, update));
        ++added;
    }
    // Read before the new record is added under the same id, since counts and flags are carried
    // over from it.
    const OrvRequestRecord old = GetRequestRecord(requestId);
    const bool first = (mask & kMaskFirstBatch) != 0;
    const bool remains = !list.empty();
    {
        OrvMutexLock lock(mRecordsMutex);
        mNetworkManager->Execute(pool, requestId);
        OrvRequestRecord record(requestId);
        // Type 12 is a single batch, 13 the first of several, 14 one in the middle and 15 the
        // last. If kFilesPerPool were 100, 250 tiles would run as 13, 14 and 15.
        record.mType = first ? (remains ? 13 : 12) : (remains ? 14 : 15);
        record.mDownloadMask = mask;
        // The next batch of a running download continues its counts, so progress and errors cover
        // the whole download. With batches of 100, 100 and 50 the file count grows to 100, 200 and
        // 250. In a retry the files were counted the first time, so nothing is added.
        if (old.mRequestId != -1 && (old.mType == 13 || old.mType == 14)) {
            record.mFilesCount = old.mFilesCount + (old.IsRetryRequest() ? 0 : added);
            record.mFilesDone = old.mFilesDone;
            record.mCompletedBytes = old.mCompletedBytes;
            record.mReportedProgress = old.mReportedProgress;
            record.mRetryCount = old.mRetryCount;
            record.SetRetryFlag(old.IsRetryRequest());
            record.SetConnectionErrorFlag(old.ThereAreConnectionErrors());
            record.SetTimeoutErrorFlag(old.ThereAreTimeoutErrors());
            record.SetFileNotFoundFlag(old.ThereAreNotFoundFiles());
            record.SetForbiddenFileFlag(old.ThereAreForbiddenFiles());
            record.mFailedFiles = old.mFailedFiles;
            record.mFailedFileCodes = old.mFailedFileCodes;
            record.mFailedFileKinds = old.mFailedFileKinds;
            record.mTotalBytes = totalBytes;
        } else if (retry && old.mRequestId != -1) {
            record.ContinueFrom(old);
            // Refused files are final answers, not retried: the retry
            // keeps them so that the end still reports them.
            record.SetFileNotFoundFlag(old.ThereAreNotFoundFiles());
            record.SetForbiddenFileFlag(old.ThereAreForbiddenFiles());
        } else {
            record.mFilesCount = added;
            record.mTotalBytes = totalBytes;
        }
        // The mark is set anew from the mask, which is why DownloadRequestCompleted has to pass
        // kMaskMapUpdate again for each batch and retry.
        record.SetIsMapUpdate((mask & kMaskMapUpdate) != 0);
        record.SetProgressUpdatesType(PROGRESS_BY_BYTES);
        AddRequestRecord(record);
    }
    return {requestId, eREQUEST_OK, REQUEST_TYPE_TILES};
}

OrvRequestReceipt OrvTilesManagerPrivate::RequestAutomaticDownload(
    std::int32_t requestId, Mask mask, std::vector<UNI::String>& chart,
    std::vector<UNI::String>& community, std::vector<UNI::String>& s57) {
    if (chart.empty() && community.empty() && s57.empty()) {
        return {-1, eNOTHING_TO_DO, REQUEST_TYPE_TILES};
    }
    auto* pool = new OrvNetworkRequestsPool();
    pool->RegisterConnectionDoneCallback(this, &DownloadConnectionDoneCb);
    pool->RegisterConnectionFailCallback(this, &DownloadConnectionFailCb);
    // There is no listing with versions here, so the tiles share the present time as their version
    // unless the answer brings a date.
    const std::uint32_t version = GetTimeNowVersion();
    const auto add = [&](const UNI::String& name, int kind) {
        pool->AddNetworkRequest(GetDownloadRequestForTile(name, kind, version, true, false, false));
    };
    // Keeps the files of one tile together. With chart A, B, community B, C and S-57 A, the order
    // is chart A, S-57 A, chart B, community B, community C. Names that were taken leave their
    // list, so the loops below add just the rest.
    const auto takeSame = [&](std::vector<UNI::String>& names, const UNI::String& name, int kind) {
        for (auto it = names.begin(); it != names.end(); ++it) {
            if (*it != name) continue;
            add(name, kind);
            names.erase(it);
            return;
        }
    };
    for (const UNI::String& name : chart) {
        add(name, kTileChartData);
        takeSame(community, name, kTileCommunityDepth);
        takeSame(s57, name, kTileS57);
    }
    for (const UNI::String& name : community) add(name, kTileCommunityDepth);
    for (const UNI::String& name : s57) add(name, kTileS57);
    {
        OrvMutexLock lock(mRecordsMutex);
        // The size is read before Execute, because the pool is handed over there. The names come
        // without sizes, so no byte total is recorded.
        const std::size_t files = pool->Size();
        mNetworkManager->Execute(pool, requestId);
        OrvRequestRecord record(requestId);
        record.mType = 11;
        record.mFilesCount = static_cast<std::uint32_t>(files);
        record.mDownloadMask = mask;
        AddRequestRecord(record);
    }
    return {requestId, eREQUEST_OK, REQUEST_TYPE_TILES};
}

namespace {

// The version a download callback installs: the request's, or the answer's
// "Last-Modified" date when it reads as an HTTP date.
std::uint32_t VersionOfAnswer(const OrvRequestCaller& caller) {
    std::uint32_t version = static_cast<std::uint32_t>(caller.optionalData);
    if (!caller.lastModified.empty()) {
        Velmarsh::UTL::DateTime date;
        try {
            // A date that parses replaces the request's version by its minutes since the epoch of
            // GetVersion. With no date, or one that cannot be read, the version sent along with
            // the request stands.
            if (date.FromString(caller.lastModified, Velmarsh::UTL::DateStringHttp)) {
                version = OrvTilesManagerPrivate::GetVersion(date);
            }
        } catch (...) {
            // A date outside the calendar's range keeps the request's version.
        }
    }
    return version;
}

}  // namespace

bool OrvTilesManagerPrivate::DownloadConnectionDoneCb(OrvRequestCaller& caller, int status,
                                                      const char* url) {
    auto* self = static_cast<OrvTilesManagerPrivate*>(caller.userPointer);
    std::unique_ptr<char[]> data(caller.data);
    caller.data = nullptr;
    OrvRequestRecord record = self->GetRequestRecord(caller.identifier);
    // The request has ended, so the file is not installed; the buffer, if there was one, is freed
    // on return.
    if (record.mRequestId == -1) return false;
    const std::uint32_t version = VersionOfAnswer(caller);
    UNI::String name;
    int kind = kTileChartData;
    GetTileDetailsFromURL(UNI::String(url != nullptr ? url : ""), name, kind);
    const UNI::String partial = self->PartialTilePath(name, kind);
    if (status == 200) {
        // Counted as done once the service has answered 200, before the install, so an archive
        // that later fails to unpack is not downloaded again by the retry.
        record.mFilesDone += 1;
        if (name.empty()) {
            // Not a tile address: nothing to install.
        } else if (self->mDownloadInMemory) {
            // An answer without content counts as done but queues nothing.
            if (data && caller.contentLength > 0) {
                auto* tile = new OrvDownloadedTileInfo();
                tile->mPath = name;
                tile->mTileType = kind;
                tile->mVersion = version;
                tile->mInMemory = true;
                tile->mDataSize = static_cast<std::uint32_t>(caller.contentLength);
                // The buffer passes to the tile object here; without release it would be freed
                // when this callback returns, while the utility thread still needs it.
                tile->mData = data.release();
                // Installed on the utility thread like a file: the install
                // counts, the blocked installs and the download kind stay
                // that thread's own, and the buffer still never touches disk.
                self->mUtilityThread->ProcessDownloadedFile(tile);
            }
        } else {
            const UNI::String target = self->GetUnzipPathForType(kind) + name + ZIP_EXT;
            // The archive gets its final name before it is queued, so the utility thread meets
            // complete files and the removal of partial files no longer concerns it. If the rename
            // fails, nothing is queued.
            if (Velmarsh::FileSystem::Directory::Rename(partial, target, false)) {
                auto* tile = new OrvDownloadedTileInfo();
                tile->mPath = target;
                tile->mTileType = kind;
                tile->mVersion = version;
                self->mUtilityThread->ProcessDownloadedFile(tile);
            }
        }
    } else if (status == 401 || status == 403 || status == 404) {
        // Refused for good: counted as done and reported at the end.
        if (status == 404) {
            record.SetFileNotFoundFlag(true);
        } else {
            record.SetForbiddenFileFlag(true);
        }
        record.mFilesDone += 1;
    } else {
        // Any other answer is a failed transfer, tried again by the retry.
        record.SetConnectionErrorFlag(true);
        // Name, version and kind are what the retry needs to build the request again. With 10
        // files, 8 answered 200, one 404 and one 500, 9 count as done and the retry asks for the
        // one left.
        record.AddFailedFile(name, version, kind);
    }
    if (status != 200 && !self->mDownloadInMemory) {
        // On such an answer the partial file does not hold the tile and must not be left for a
        // later rename.
        Velmarsh::FileSystem::File::Delete(partial);
    }
    self->UpdateRequestRecord(record);
    return !record.IsToAbort();
}

bool OrvTilesManagerPrivate::DownloadConnectionFailCb(OrvRequestCaller& caller, int code,
                                                      const char* url) {
    auto* self = static_cast<OrvTilesManagerPrivate*>(caller.userPointer);
    delete[] caller.data;
    caller.data = nullptr;
    const std::uint32_t version = VersionOfAnswer(caller);
    UNI::String name;
    int kind = kTileChartData;
    GetTileDetailsFromURL(UNI::String(url != nullptr ? url : ""), name, kind);
    // The partial file goes before the record is looked up, so it is removed even when the request
    // was cancelled or has ended.
    if (!self->mDownloadInMemory) {
        Velmarsh::FileSystem::File::Delete(self->PartialTilePath(name, kind));
    }
    OrvRequestRecord record = self->GetRequestRecord(caller.identifier);
    if (!FlagConnectionFailure(code, record)) return false;
    // mFilesDone is left alone, and the shortfall against mFilesCount is what makes
    // DownloadRequestCompleted start a retry.
    record.AddFailedFile(name, version, kind);
    self->UpdateRequestRecord(record);
    return !record.IsToAbort();
}

void OrvTilesManagerPrivate::NotifyDownloadError(const OrvRequestRecord& record) {
    if (record.IsToAbort()) return;
    std::vector<DWNLMGR_STATUS_CODE> codes;
    // Several codes can go out together: 9 of 10 files done and one timed out gives
    // ePARTIAL_DOWNLOAD and eTIMEOUT_PROBLEM. Refused files count as done, so they bring the
    // partial code too.
    if (record.mFilesDone != 0) codes.push_back(ePARTIAL_DOWNLOAD);
    if (record.ThereAreTimeoutErrors()) codes.push_back(eTIMEOUT_PROBLEM);
    if (record.ThereAreConnectionErrors()) codes.push_back(eCONNECTION_PROBLEM);
    if (record.ThereAreNotFoundFiles()) codes.push_back(eFILES_NOT_FOUND);
    if (record.ThereAreForbiddenFiles()) codes.push_back(eFILES_FORBIDDEN);
    const bool flagged = record.ThereAreTimeoutErrors() || record.ThereAreConnectionErrors() ||
                         record.ThereAreNotFoundFiles() || record.ThereAreForbiddenFiles();
    // Files are missing but no flag says why; without this code the owner could get an error with
    // an empty list.
    if (!flagged && record.mFilesDone < record.mFilesCount) codes.push_back(eUNDEFINED_ERROR);
    ErrorUpdate(record.mRequestId, codes);
}

void OrvTilesManagerPrivate::RequestStartedCb(void* context, std::int32_t requestId) {
    auto* self = static_cast<OrvTilesManagerPrivate*>(context);
    const OrvRequestRecord record = self->GetRequestRecord(requestId);
    if (record.mRequestId == -1) return;
    switch (record.mType) {
        case 1:
            // With the S-57 bit, the chart listing is the second step of a chain whose start was
            // reported by type 8. Type 7 falls to the default for the same reason.
            if ((record.mDownloadMask & OrvTilesManager::kMaskS57) == 0) {
                self->StatusUpdate(requestId, DESCRIPTION_REQUEST_STARTED);
            }
            break;
        case 8:
            self->StatusUpdate(requestId, DESCRIPTION_REQUEST_STARTED);
            break;
        case 11:
            self->StatusUpdate(requestId, DOWNLOAD_STARTED);
            // Tells the utility thread which kind of download the coming installs belong to.
            self->mUtilityThread->NotifyDownloadStarted(AUTOMATIC);
            break;
        case 12:
        case 13:
            // The start is reported once per download: a retry stays silent here, and so do the
            // later batches (14 and 15) in the default branch.
            if (!record.IsRetryRequest()) {
                self->StatusUpdate(requestId, DOWNLOAD_STARTED);
                self->mUtilityThread->NotifyDownloadStarted(MANUAL);
            }
            break;
        default:
            break;
    }
}

void OrvTilesManagerPrivate::RequestAbortedCb(void* context, std::int32_t requestId) {
    auto* self = static_cast<OrvTilesManagerPrivate*>(context);
    // The copy is taken before the record is deleted, because type, mask and retry mark decide the
    // reports below.
    const OrvRequestRecord record = self->GetRequestRecord(requestId);
    if (record.mRequestId == -1) return;
    self->mDescriptionAnswers.erase(requestId);
    self->DeleteRequestRecordAndReleaseID(requestId);
    switch (record.mType) {
        case 1:
        case 7:
            if ((record.mDownloadMask & OrvTilesManager::kMaskS57) == 0) {
                self->StatusUpdate(requestId, DESCRIPTION_REQUEST_STARTED);
            }
            self->StatusUpdate(requestId, DESCRIPTION_REQUEST_ABORTED);
            break;
        case 8:
            // The request was dropped while it waited, so its start was not reported yet; both
            // reports are sent so that the owner sees a start before the end.
            self->StatusUpdate(requestId, DESCRIPTION_REQUEST_STARTED);
            self->StatusUpdate(requestId, DESCRIPTION_REQUEST_ABORTED);
            break;
        case 10:
            // Coverage requests draw their id from the owner's pool, so it has to go back there in
            // addition to the network manager.
            self->mOwner.ReleaseRequestIdentifier(requestId);
            break;
        case 11:
        case 12:
        case 13:
            // A retry has reported its start already, so it sends just the end.
            if (!record.IsRetryRequest()) self->StatusUpdate(requestId, DOWNLOAD_STARTED);
            self->StatusUpdate(requestId, DOWNLOAD_ABORTED);
            self->DeletePartialDownloads();
            break;
        case 14:
        case 15:
            self->StatusUpdate(requestId, DOWNLOAD_ABORTED);
            self->DeletePartialDownloads();
            break;
        default:
            break;
    }
}

void OrvTilesManagerPrivate::RequestCompleteCb(void* context, std::int32_t requestId) {
    auto* self = static_cast<OrvTilesManagerPrivate*>(context);
    OrvRequestRecord record = self->GetRequestRecord(requestId);
    // An unknown request, or one whose record has no type, needs no follow-up.
    if (record.mRequestId == -1 || record.mType == 0) return;
    switch (record.mType) {
        case 1:
        case 7:
        case 8:
            self->DescriptionRequestCompleted(record);
            break;
        case 10:
            // No report goes out for the coverage request; its errors stay in the record, which
            // ends here. The record is deleted before the owner's pool can give the id out again.
            self->DeleteRequestRecordAndReleaseID(requestId);
            self->mOwner.ReleaseRequestIdentifier(requestId);
            break;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            self->DownloadRequestCompleted(record);
            break;
        default:
            break;
    }
}

void OrvTilesManagerPrivate::DownloadRequestCompleted(OrvRequestRecord& record) {
    const std::int32_t id = record.mRequestId;
    CleanProgressDataForDownloadEnd();
    // The end of an aborted download: remaining tiles are dropped, the utility thread is told to
    // finish, and the id is freed before the owner hears of it.
    const auto endAborted = [&] {
        DeletePartialDownloads();
        mDownloadList.clear();
        mDownloadBytes = 0;
        mUtilityThread->NotifyDownloadEnded();
        DeleteRequestRecordAndReleaseID(id);
        StatusUpdate(id, DOWNLOAD_ABORTED);
    };
    // More tiles wait in mDownloadList, so the next batch starts under the same id and no end is
    // reported. Failed files stay in the record until the last batch; the retry then takes them
    // together. The mask has no kMaskFirstBatch, which leads to type 14 or 15.
    if (record.mType == 13 || record.mType == 14) {
        if (record.IsToAbort()) {
            endAborted();
            return;
        }
        RequestManualDownload(id, mDownloadList, record.mTotalBytes,
                              record.IsMapUpdate() ? kMaskMapUpdate : 0);
        return;
    }
    mDownloadList.clear();
    mDownloadBytes = 0;
    if (record.IsToAbort()) {
        endAborted();
        return;
    }
    // Refused files count as done, so fewer done than asked for means failed transfers. An
    // automatic download reports them and ends; a manual one tries them again until
    // RETRY_MAX_ATTEMPTS is reached.
    if (record.mFilesDone < record.mFilesCount) {
        if (record.mType == 11) {
            NotifyDownloadError(record);
        } else if (!record.IsRetryRequest() ||
                   record.mRetryCount < OrvDownloadManager::RETRY_MAX_ATTEMPTS) {
            std::vector<UNI::String> names;
            std::vector<std::uint32_t> versions;
            bool started = false;
            {
                // RequestManualDownload takes mRecordsMutex while this lock is held. Code that
                // needs both must therefore take mStateMutex first, or two threads could wait for
                // each other.
                OrvMutexLock lock(mStateMutex);
                mDownloadList.clear();
                if (record.GetFailedFilesList(names, versions)) {
                    for (std::size_t i = 0; i < names.size(); ++i) {
                        OrvTileDescriptor tile;
                        tile.name = names[i];
                        tile.version = static_cast<std::int32_t>(versions[i]);
                        // The kinds are a list of their own; should it be shorter than the names,
                        // the tile counts as chart data.
                        tile.type = i < record.mFailedFileKinds.size() ? record.mFailedFileKinds[i]
                                                                       : kTileChartData;
                        mDownloadList.push_back(tile);
                    }
                }
                // Marked as a first batch, the retry gets type 12 or 13, so its own list can be
                // split into batches again. The map update mark is passed on because the new
                // record takes it from the mask.
                const Mask mask =
                    kMaskRetry | kMaskFirstBatch | (record.IsMapUpdate() ? kMaskMapUpdate : 0);
                started =
                    RequestManualDownload(id, mDownloadList, record.mTotalBytes, mask).requestId !=
                    -1;
            }
            // The retry goes on under the same id, so the end is not reported yet. If there was no
            // failed file to ask for again, the error is reported and the download ends below.
            if (started) return;
            NotifyDownloadError(record);
        } else {
            NotifyDownloadError(record);
        }
    } else if (record.ThereAreNotFoundFiles() || record.ThereAreForbiddenFiles()) {
        NotifyDownloadError(record);
    }
    // The update date only when every file answered 200; recorded before
    // the owner learns of the end.
    if (record.IsMapUpdate() && record.mFilesDone >= record.mFilesCount &&
        !record.ThereAreNotFoundFiles() && !record.ThereAreForbiddenFiles()) {
        mStore->SetLastUpdated();
    }
    // Both calls come before the final report. The end signal makes the utility thread close its
    // pass, and its InstallTilesUpdate is a separate notice from DOWNLOAD_ENDED.
    DeletePartialDownloads();
    mUtilityThread->NotifyDownloadEnded();
    // The slot is free before the owner learns of the end, so that it may
    // start the next request from the report.
    DeleteRequestRecordAndReleaseID(id);
    StatusUpdate(id, DOWNLOAD_ENDED);
}

// Published community coverage.

void OrvTilesManagerPrivate::RequestPublishedUGDcoverageDownload() {
    Builder builder;
    builder.SetHTTPMethod(Builder::GET)
        .SetEndpointURL(UNI::String("tiles/ugd/download/coverage"))
        .SetDownloadToFile(GetPublishedUGDcoverageDownloadPath(true));
    OrvNetworkRequest* request = builder.Build(-1);
    UNI::String lastModified;
    // If the date of the present coverage is known, the service may answer 304 without content,
    // and the file need not be downloaded and installed again.
    if (mStore->GetPublishedUGDcoverageLastModifiedDate(lastModified) && !lastModified.empty()) {
        request->SetConditionalGet(OrvNetworkRequest::IF_MODIFIED_SINCE, lastModified);
    }
    request->SetConnectionTimeout(kCoverageConnectTimeoutS);
    request->SetOperationTimeout(kCoverageTimeoutS);
    request->RegisterConnectionDoneCallback(this,
                                            &PublishedUGDcoverageDownloadConnectionEstablishedCb);
    request->RegisterConnectionFailCallback(this, &PublishedUGDcoverageDownloadConnectionFailedCb);
    request->RegisterProgressCallback(this, &OrvDownloadManager::ProgressConnectionCb);
    // The request runs beside the tile request that caused it, so it needs an id of its own. It
    // comes from the owner's pool and goes back there on completion or abort.
    const std::int32_t id = mOwner.GetRequestIdentifier();
    OrvMutexLock lock(mRecordsMutex);
    mNetworkManager->Execute(request, id);
    OrvRequestRecord record(id);
    record.mType = 10;
    record.mFilesCount = 1;
    AddRequestRecord(record);
}

bool OrvTilesManagerPrivate::PublishedUGDcoverageDownloadConnectionEstablishedCb(
    OrvRequestCaller& caller, int status, const char* /*url*/) {
    auto* self = static_cast<OrvTilesManagerPrivate*>(caller.userPointer);
    delete[] caller.data;
    caller.data = nullptr;
    // Set for whatever status the service answers, so a refusal is not asked for again with each
    // tile request. A failed connection does not come here and leaves the flag as it is.
    self->mCoverageUpdatedInSession.store(true);
    const UNI::String partial = self->GetPublishedUGDcoverageDownloadPath(true);
    OrvRequestRecord record = self->GetRequestRecord(caller.identifier);
    if (record.mRequestId != -1) {
        // The coverage at hand is still current: the request counts as done and nothing is
        // installed.
        if (status == 304) {
            record.mFilesDone += 1;
            self->UpdateRequestRecord(record);
        } else if (status == 200) {
            const UNI::String target = self->GetPublishedUGDcoverageDownloadPath(false);
            const bool moved = Velmarsh::FileSystem::Directory::Rename(partial, target, false);
            if (moved) {
                self->mUtilityThread->ProcessDownloadedFile(
                    new OrvDownloadedUGDcoverageInfo(target, caller.lastModified));
            }
            record.mFilesDone += 1;
            self->UpdateRequestRecord(record);
            // After the rename the partial path no longer exists, so the deletion below is left
            // out. The other ways through this callback end with it.
            if (moved) return true;
        }
    }
    Velmarsh::FileSystem::File::Delete(partial);
    return true;
}

bool OrvTilesManagerPrivate::PublishedUGDcoverageDownloadConnectionFailedCb(
    OrvRequestCaller& caller, int /*code*/, const char* /*url*/) {
    auto* self = static_cast<OrvTilesManagerPrivate*>(caller.userPointer);
    OrvRequestRecord record = self->GetRequestRecord(caller.identifier);
    if (record.mRequestId != -1) {
        // Recorded but not reported to the owner. The session flag stays unset, so the next
        // request for community tiles tries the coverage again.
        record.SetConnectionErrorFlag(true);
        self->UpdateRequestRecord(record);
    }
    Velmarsh::FileSystem::File::Delete(self->GetPublishedUGDcoverageDownloadPath(true));
    return true;
}

void OrvTilesManagerPrivate::InstallDownloadedPublishedUGDcoverage(
    const OrvDownloadedUGDcoverageInfo& info) {
    const UNI::String folder = FolderOf(info.mPath);
    std::vector<UNI::String> names;
    // The archive has to hold exactly one file; with none or several it is unclear which one is
    // the coverage, and nothing is installed. The archive is deleted in both cases.
    if (OrvArchiver::UnzipArchive(info.mPath, folder, names) && names.size() == 1) {
        mStore->InstallPublishedCoverage(
            folder + names[0], UNI::String(UGD_SERVER_COVERAGE_IDENTIFIER), info.mLastModified);
    }
    Velmarsh::FileSystem::File::Delete(info.mPath);
}

// Installation, on the utility thread (and in memory mode on the worker).

void OrvTilesManagerPrivate::HandleDownloadedFile(OrvDownloadedResourceInfo* resource) {
    // Takes ownership at once, so the object is freed on every path, including a type that is not
    // handled and a cast that fails.
    std::unique_ptr<OrvDownloadedResourceInfo> owned(resource);
    if (resource == nullptr) return;
    if (resource->mResourceType == OrvDownloadedResourceInfo::kCommunityCoverage) {
        if (auto* info = dynamic_cast<OrvDownloadedUGDcoverageInfo*>(resource)) {
            InstallDownloadedPublishedUGDcoverage(*info);
        }
    } else if (resource->mResourceType == OrvDownloadedResourceInfo::kChartTile) {
        if (auto* tile = dynamic_cast<OrvDownloadedTileInfo*>(resource)) {
            InstallDownloadedTile(*tile);
        }
    }
}

void OrvTilesManagerPrivate::InstallDownloadedTile(OrvDownloadedTileInfo& tile) {
    const UNI::String name = BaseName(tile.mPath);
    const int version = static_cast<int>(tile.mVersion);
    // Without single install the archive is unpacked straight into the folder of its kind, and a
    // success counts as installed. A tile that fails here is not put off for another pass.
    if (!mUseSingleInstall) {
        const UNI::String folder = GetUnzipPathForType(tile.mTileType);
        if (tile.mInMemory) {
            if (tile.mData != nullptr &&
                OrvArchiver::UnzipArchive(tile.mData, tile.mDataSize, folder)) {
                InstalledTile(name, tile.mTileType);
            }
        } else {
            // Entries outside the folder (absolute or with "..") fail the
            // unpacking; the archive goes either way.
            if (OrvArchiver::UnzipArchive(tile.mPath, folder)) InstalledTile(name, tile.mTileType);
            Velmarsh::FileSystem::File::Delete(tile.mPath);
        }
        return;
    }
    if (tile.mInMemory) {
        // Tiles held in memory are installed or dropped. There is no file to come back to, so a
        // target in use does not put them on the blocked list.
        if (tile.mData != nullptr && mStore->SingleInstall(tile.mData, tile.mDataSize, version) ==
                                         OrvTileStore::kInstalled) {
            InstalledTile(name, tile.mTileType);
        }
        return;
    }
    const int result = mStore->SingleInstall(tile.mPath, version);
    if (result == OrvTileStore::kInstalled) {
        InstalledTile(name, tile.mTileType);
    } else if (result == OrvTileStore::kTargetInUse) {
        OrvTileDescriptor blocked;
        // The archive is deleted below, so the entry names the unpacked file beside it:
        // ".../T08A_01Z.zip" becomes the same path with the extension of its kind. On a later pass
        // the path is not an archive and is kept as it stands.
        blocked.name = HasZipExtension(tile.mPath)
                           ? FolderOf(tile.mPath) + name +
                                 (tile.mTileType == kTileCommunityDepth ? UGD_EXT
                                  : tile.mTileType == kTileS57          ? S57_EXT
                                                                        : QZ2_EXT)
                           : tile.mPath;
        blocked.version = version;
        blocked.type = tile.mTileType;
        mBlockedInstalls.push_back(blocked);
    }
    // Just the archive is removed. An unpacked file handed in again by a later pass stays, since
    // it may still be blocked.
    if (HasZipExtension(tile.mPath)) Velmarsh::FileSystem::File::Delete(tile.mPath);
}

void OrvTilesManagerPrivate::InstalledTile(const UNI::String& name, int kind) {
    // The force list holds chart tiles, so a community or S-57 file of the same name must not take
    // the chart tile off it.
    if (kind == kTileChartData) mFilter->RemoveTileFromForceUpdateList(name);
    if (HasFamilyPrefix(name, "T08")) {
        ++mInstalledT08;
    } else if (HasFamilyPrefix(name, "T32")) {
        ++mInstalledT32;
    }
    const std::uint32_t now = OrvGetCurrent::SystemMilliseconds();
    // Unsigned subtraction survives the wrap of the millisecond counter: from 4294967000 to 200 it
    // gives 496. Reports are thus spaced by the interval, and since the counts are reset, each
    // carries what was installed since the one before.
    if (now - mLastInstallReportMs > kInstallReportIntervalMs &&
        mInstalledT08 + mInstalledT32 > 0) {
        mOwner.InstallTilesUpdate(mInstalledT08, mInstalledT32, mDownloadType, RUNNING);
        mInstalledT08 = 0;
        mInstalledT32 = 0;
        mLastInstallReportMs = now;
    }
}

void OrvTilesManagerPrivate::HandleProcessingStartedSignal(DWNLMGR_DOWNLOAD_TYPE type) {
    // Kept until the next start signal, so the running and final install reports carry the kind of
    // the download they belong to.
    mDownloadType = type;
}

void OrvTilesManagerPrivate::HandleProcessingEndedSignal() {
    // The counts are taken and cleared first, so the next pass starts from zero and tiles are not
    // reported twice.
    const std::uint32_t t08 = mInstalledT08;
    const std::uint32_t t32 = mInstalledT32;
    mInstalledT08 = 0;
    mInstalledT32 = 0;
    mLastInstallReportMs = OrvGetCurrent::SystemMilliseconds();
    // With blocked tiles left, the pass ends as pending and another is planned. The saving below
    // waits for a pass that leaves nothing blocked.
    if (!mBlockedInstalls.empty()) {
        mOwner.InstallTilesUpdate(t08, t32, mDownloadType, FINISHED_WITH_PENDING);
        RescheduleBlockedTilesInstallation();
        return;
    }
    mReschedulePasses = 0;
    // Cache, force list and coverage are written before FINISHED is reported, so the owner hears
    // of the end after the saves were made.
    mStore->SaveCacheOnDisk();
    mFilter->SaveForceUpdateTilesList();
    mStore->FlushCoverageDB();
    mOwner.InstallTilesUpdate(t08, t32, mDownloadType, FINISHED);
}

void OrvTilesManagerPrivate::RescheduleBlockedTilesInstallation() {
    // The list is emptied before the next pass, which fills it again with the tiles that are still
    // blocked.
    DescriptorList moved = std::move(mBlockedInstalls);
    mBlockedInstalls.clear();
    OrvDownloadUtilityThread* thread = mUtilityThread.get();
    // The number of passes is limited, so a file that stays in use cannot keep the installation
    // going forever. The end signal sent here meets an empty blocked list, and
    // HandleProcessingEndedSignal then saves and resets the pass count.
    if (mReschedulePasses >= kMaxReschedulePasses || !mPauseScheduler) {
        // Given up: the files stay on disk for a later installation.
        thread->NotifyDownloadEnded();
        return;
    }
    ++mReschedulePasses;
    // After a pause, so that the chart registry can close the files; the
    // utility thread goes on with other work meanwhile.
    mPauseScheduler(mReschedulePauseMs, [thread, moved = std::move(moved)] {
        for (const OrvTileDescriptor& entry : moved) {
            auto* tile = new OrvDownloadedTileInfo();
            tile->mPath = entry.name;
            tile->mTileType = entry.type;
            tile->mVersion = static_cast<std::uint32_t>(entry.version);
            thread->ProcessDownloadedFile(tile);
        }
        thread->NotifyDownloadEnded();
    });
}

// Aborts.

void OrvTilesManagerPrivate::AbortAllRequests() {
    // The update is stopped first, then the base class aborts the requests it knows.
    AbortUpdate();
    OrvDownloadManager::AbortAllRequests();
}

}  // namespace Orvane
