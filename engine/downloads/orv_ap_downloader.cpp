/*
 * Turns an area into installed photo packages in up to two steps: a POST that fetches the layer's
 * photo descriptions, then a pool of GETs for the photos that are due. DownloadAPs starts either
 * step and stores the area in mRequests; the network callbacks then note results in request
 * records until RequestCompleteCb picks the next step by the record's kind. CompleteDescription
 * can go on to a download under the same identifier, and CompletePhotoDownload can start again the
 * photos left over. mAPCache remembers per region which photos are due, so later requests can skip
 * the first step. The coverage fetch shares the POST and its transfer callbacks, but keeps no area
 * and reports nothing to the owner. Configure has to run before a request is accepted.
 */
#include "engine/downloads/orv_ap_downloader.h"

#include <json/json.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <set>
#include <utility>

#include "engine/downloads/overlay_coverage.h"
#include "engine/foundation/fs/directory.h"
#include "engine/foundation/fs/file.h"
#include "engine/foundation/worker/orv_list.h"
#include "engine/net/orv_https_authorized_request_builder.h"
#include "engine/net/orv_network_manager.h"
#include "engine/net/orv_network_request.h"
#include "engine/net/orv_network_requests_pool.h"
#include "engine/tiles/orv_regions_data_set.h"

namespace Orvane {

namespace {

using Builder = Net::OrvHTTPSAuthorizedRequestBuilder;
namespace Fs = Velmarsh::FileSystem;

// Compared with the failure code in DownloadConnectionFailCb: a photo whose transfer ends with it
// leaves the queue, so it is neither flagged as a failure nor tried again.
constexpr int kCurlAborted = 42;

// A name that becomes a file name in our folder: no folder part, no way
// up, and no NUL, which would cut the name short.
bool IsPlainName(const std::string& name) {
    // The explicit length 3 keeps the NUL in the search set; built from the bare literal, the
    // string would stop after the backslash. Two dots are refused anywhere, so "a..b" fails as
    // well as "../a".
    return !name.empty() && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos &&
           name.find("..") == std::string::npos;
}

// Used both to ask for descriptions and to check that the cache is complete. The two have to use
// the same list: a code that was checked but never requested would make every automatic request
// fetch the descriptions again.
std::vector<UNI::String> AllRegionCodes() {
    OrvRegionsDataSet regions;
    regions.SetRegionSubSet(OrvRegionsDataSet::kAll);
    OrvList<UNI::String> codes;
    regions.GetRegionsList(codes);
    std::vector<UNI::String> all;
    for (const UNI::String& code : codes) all.push_back(code);
    return all;
}

// Members of a value that may be anything: a missing member, or a value of
// another type, reads as empty.
const Json::Value& Member(const Json::Value& object, const char* key) {
    // Static because it is returned by reference. A member that is found is also a reference into
    // the parsed document, so the caller's root value has to outlive it.
    static const Json::Value kNull;
    if (!object.isObject()) return kNull;
    // find leaves the object as it is when the key is absent. It may not be called on an array or
    // a string, which is why the type is tested first.
    const Json::Value* found = object.find(key, key + std::char_traits<char>::length(key));
    return found != nullptr ? *found : kNull;
}

std::string StringOf(const Json::Value& value) {
    return value.isString() ? value.asString() : std::string();
}

// The service sends corners as JSON numbers; they are kept at the float
// precision the overlay data set stores.
float FloatOf(const Json::Value& value) { return value.isNumeric() ? value.asFloat() : 0.0f; }

// A decimal integer at the start of the text, as strtol reads it, clamped
// to int.
int VersionOf(const Json::Value& value) {
    // Only a JSON string counts as a version: "12b" gives 12 and "abc" gives 0, but the bare
    // number 12 reads as empty text and gives 0 too.
    const std::string text = StringOf(value);
    if (text.empty()) return 0;
    errno = 0;
    const long parsed = std::strtol(text.c_str(), nullptr, 10);
    // Where long is wider than int, "99999999999" parses in full and is cut to INT_MAX here. Where
    // they are the same size, strtol has already stopped at that limit.
    if (parsed > INT_MAX) return INT_MAX;
    if (parsed < INT_MIN) return INT_MIN;
    return static_cast<int>(parsed);
}

}  // namespace

OrvAPDownloader::OrvAPDownloader(OrvDAZDownloader& owner, const UNI::String& layer,
                                 std::shared_ptr<OverlayCoverage> coverage)
    : mOwner(owner), mLayer(layer), mTileOverlay(layer), mOverlayCoverage(std::move(coverage)) {}

OrvAPDownloader::~OrvAPDownloader() {
    // No callback may reach a half-destroyed downloader.
    OrvDownloadManager::Shutdown();
}

DWNLMGR_STATUS_CODE OrvAPDownloader::Configure(const UNI::String& bundleName,
                                               const UNI::String& bundleVersion,
                                               const UNI::String& language,
                                               const UNI::String& serverAddress,
                                               const UNI::String& destinationFolder) {
    // Requests are refused with eNOT_CONFIGURED from here until the callbacks are registered, as a
    // transfer that ended without them would never be followed up.
    mIsConfigured = false;
    BasicConfigure(bundleName, bundleVersion, language, destinationFolder, serverAddress,
                   USER_TYPE_DEFAULT);
    mDestinationFolder = destinationFolder;
    mNetworkManager->RegisterRequestCompleteCb(this, &RequestCompleteCb);
    mNetworkManager->RegisterAbortedInQueueCb(this, &RequestAbortedInQueueCb);
    mNetworkManager->RegisterRequestStartedCb(this, &RequestStartedCb);
    OrvMutexLock lock(mAPMutex);
    mIsConfigured = true;
    return eCONFIG_OK;
}

void OrvAPDownloader::Shutdown() { OrvDownloadManager::Shutdown(); }

bool OrvAPDownloader::IsCacheValid() const {
    OrvMutexLock lock(mAPMutex);
    return mCacheValid;
}

// --- Requests -------------------------------------------------------------

OrvRequestReceipt OrvAPDownloader::DownloadAPs(const OrvGeoRect& area, bool force) {
    if (!mIsConfigured) return {-1, eNOT_CONFIGURED, REQUEST_TYPE_TILES};
    // Held until mRequests has its entry. The network worker may call back as soon as the request
    // is handed over, but its callbacks take this mutex first and so find the area in place.
    OrvMutexLock lock(mAPMutex);
    std::vector<OverlayInfo> photos;
    bool must = false;
    if (!force) {
        must = MustPerformDescriptionRequest(area, photos);
        if (!must && photos.empty()) return {-1, eNOTHING_TO_DO, REQUEST_TYPE_TILES};
    }
    APDownloadRequest_t request;
    request.area = area;
    std::int32_t id = -1;
    if (force || must) {
        // The photos are not known yet, so the request is stored with its area alone;
        // CompleteDescription fills in the photos when the answer is there.
        id = RequestAPsDescription(AllRegionCodes());
    } else {
        // The key doubles as the pool index: the callbacks get it back as optionalData and find
        // the photo by it. Three photos take 0, 1 and 2, and nextIndex ends at 3.
        for (const OverlayInfo& photo : photos) request.photos[request.nextIndex++] = photo;
        id = RequestAPDownload(request, mNextIdentifier++, false);
    }
    if (id == -1) return {-1, eREQUEST_REJECTED, REQUEST_TYPE_TILES};
    mRequests[id] = std::move(request);
    return {id, eREQUEST_OK, REQUEST_TYPE_TILES};
}

// Returns true when the cache cannot answer for the area, and photos is then left empty. Otherwise
// it returns false and lists the photos that are due and touch the area; an empty list means there
// is nothing to do.
bool OrvAPDownloader::MustPerformDescriptionRequest(const OrvGeoRect& area,
                                                    std::vector<OverlayInfo>& photos) {
    if (!mCacheValid) return true;
    for (const UNI::String& code : AllRegionCodes()) {
        // An entry counts even if it holds no photos: a region the service has nothing for is
        // still a described region.
        if (mAPCache.count(code) == 0) return true;
    }
    std::set<UNI::String> listed;
    for (const auto& region : mAPCache) {
        for (const auto& [name, info] : region.second) {
            if (info.upToDate || !info.extent.Intersect(area)) continue;
            // A photo lying in two regions has an entry under both. Without this test it would be
            // downloaded twice, with both transfers writing to the same partial file.
            if (!listed.insert(name).second) continue;
            OverlayInfo photo;
            photo.name = name;
            photo.editionDate = info.version;
            photo.extent = info.extent;
            photos.push_back(photo);
        }
    }
    return false;
}

std::int32_t OrvAPDownloader::RequestAPsDescription(const std::vector<UNI::String>& regionCodes) {
    std::int32_t id = -1;
    {
        // Held over both the sending and AddRequestRecord, so that the record is in place before
        // another holder of this mutex can look for the new identifier.
        OrvMutexLock records(mRecordsMutex);
        OrvNetworkRequest* request = nullptr;
        id = ExecuteIndexesRequest(regionCodes, request);
        if (id == -1) return -1;
        OrvRequestRecord record(id);
        record.mType = kDescriptionRequest;
        record.mFilesCount = 1;
        record.mNetworkRequest = request;
        AddRequestRecord(record);
    }
    // Stays false until UpdateAPCache has run. If the description fails or is aborted, the next
    // automatic request therefore asks the service again instead of relying on a half-filled
    // cache.
    mCacheValid = false;
    // Creates an empty entry for a new region and keeps the photos of a known one.
    // ParseReceivedDescription files photos only under regions that have an entry, so this has to
    // come before the answer.
    for (const UNI::String& code : regionCodes) mAPCache[code];
    return id;
}

std::int32_t OrvAPDownloader::ExecuteIndexesRequest(const std::vector<UNI::String>& regionCodes,
                                                    OrvNetworkRequest*& request) {
    Json::Value body;
    for (const UNI::String& code : regionCodes) body["regions"].append(code.toUtf8());
    // "regions" comes into being with the first append, so without codes the body is still null
    // and nothing is sent.
    if (body.empty()) return -1;
    // The styled form: indented text, as the service has always received it.
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "   ";
    Builder builder;
    builder.SetEndpointURL(UNI::String("kyrelle/") + mLayer + "/indexes")
        .SetBody(UNI::String(Json::writeString(writer, body)))
        .SetHTTPMethod(Builder::POST)
        .SetContentType(OrvNetworkRequest::CONTENT_JSON)
        .SetTokenType(Builder::TOKEN_JWT);
    request = builder.Build(-1);
    if (request == nullptr) return -1;
    // The answer then arrives in the caller's data buffer, which DescriptionConnectionDoneCb takes
    // over and frees.
    request->SetDownloadInMemory();
    request->RegisterConnectionFailCallback(this, &DescriptionConnectionFailCb);
    request->RegisterConnectionDoneCallback(this, &DescriptionConnectionDoneCb);
    // Both callers hold mAPMutex, which guards the counter. Identifiers count up from 0, which
    // leaves -1 free to mean that nothing was sent.
    return mNetworkManager->Execute(request, mNextIdentifier++);
}

// Starts one transfer for each photo still in the request. With retry set, the new record goes on
// from the old one under this identifier; otherwise it starts from zero, even if a description
// used the identifier before.
std::int32_t OrvAPDownloader::RequestAPDownload(const APDownloadRequest_t& request, std::int32_t id,
                                                bool retry) {
    auto* pool = new OrvNetworkRequestsPool();
    pool->RegisterConnectionDoneCallback(this, &DownloadConnectionDoneCb);
    pool->RegisterConnectionFailCallback(this, &DownloadConnectionFailCb);
    for (const auto& [index, photo] : request.photos) {
        pool->AddNetworkRequest(SetupDownloadRequestForResource(photo, index));
    }
    const auto files = static_cast<std::uint32_t>(pool->Size());
    // Copied before the new record is stored under the same identifier, since the retry branch
    // below needs the old totals.
    const OrvRequestRecord old = GetRequestRecord(id);
    OrvMutexLock records(mRecordsMutex);
    const std::int32_t used = mNetworkManager->Execute(pool, id);
    OrvRequestRecord record(used);
    record.mType = kPhotoDownload;
    if (retry && old.mRequestId != -1) {
        // The totals stay those of the first try, although the new pool is smaller. With 5 photos
        // of which 3 are done, the retry pool holds 2 and the record starts at 3 of 5; the last
        // two bring it to 5 of 5, which CompletePhotoDownload takes as finished. Counting only the
        // new pool would give 3 of 2 at once.
        record.mFilesDone = old.mFilesDone;
        record.mRetryCount = old.mRetryCount + 1;
        record.SetRetryFlag(true);
        record.mCompletedBytes = old.mCompletedBytes;
        record.mReportedProgress = old.mReportedProgress;
        record.mFilesCount = old.mFilesCount;
    } else {
        record.mFilesCount = files;
    }
    record.SetProgressUpdatesType(PROGRESS_BY_BYTES);
    AddRequestRecord(record);
    return used;
}

OrvNetworkRequest* OrvAPDownloader::SetupDownloadRequestForResource(const OverlayInfo& photo,
                                                                    int index) {
    const UNI::String partial = GetPathForResourceDownload(photo.name, true);
    // Removes what an earlier try may have left under this name before the new transfer writes
    // there.
    Fs::File::Delete(partial);
    Builder builder;
    builder.SetEndpointURL(UNI::String("kyrelle/") + mLayer + "/" + photo.name)
        .SetTokenType(Builder::TOKEN_NONE)
        .SetDownloadToFile(partial)
        .SetHTTPMethod(Builder::GET);
    OrvNetworkRequest* request = builder.Build(index);
    request->RegisterProgressCallback(this, &OrvDownloadManager::ProgressConnectionCb);
    return request;
}

UNI::String OrvAPDownloader::GetPathForResourceDownload(const UNI::String& name,
                                                        bool partial) const {
    // The parts are simply joined, so the destination folder has to end with its separator. The
    // partial name is the final name plus PARTIAL_EXT, and DownloadConnectionDoneCb relies on that
    // when it renames the file.
    UNI::String path = mDestinationFolder + name;
    if (partial) path += PARTIAL_EXT;
    return path;
}

// Drops the record and gives the identifier back to the network manager. Coverage requests need no
// more than this, as they have no entry in mRequests.
void OrvAPDownloader::CleanRequestRecord(std::int32_t id) {
    DeleteRequestRecord(id);
    mNetworkManager->ReleaseIdentifier(id);
}

// The full clean-up for a request that is over. It must not run between a description and its
// download, or between a try and its retry, because the area and the photos left are still needed
// then.
void OrvAPDownloader::CleanForRequestEnd(std::int32_t id) {
    CleanRequestRecord(id);
    mRequests.erase(id);
    mAnswers.erase(id);
}

bool OrvAPDownloader::FindResourceInDownloadQueue(std::int32_t id, int index, OverlayInfo& photo) {
    const auto& photos = mRequests[id].photos;
    const auto found = photos.find(index);
    if (found == photos.end()) return false;
    photo = found->second;
    return true;
}

void OrvAPDownloader::RemoveResourceFromDownloadQueue(std::int32_t id, int index) {
    mRequests[id].photos.erase(index);
}

// --- Aborts ---------------------------------------------------------------

void OrvAPDownloader::AbortRequest(std::int32_t id) {
    OrvMutexLock lock(mAPMutex);
    AbortRequestNoLock(id);
}

void OrvAPDownloader::AbortRequestNoLock(std::int32_t id) {
    // Only identifiers in mRequests are passed on. A coverage fetch has no entry there, so neither
    // this method nor AbortAllRequests stops it.
    if (mRequests.count(id) != 0) OrvDownloadManager::AbortRequest(id);
}

void OrvAPDownloader::AbortAllRequests() {
    OrvMutexLock lock(mAPMutex);
    for (const auto& entry : mRequests) OrvDownloadManager::AbortRequest(entry.first);
}

// --- Coverage -------------------------------------------------------------

void OrvAPDownloader::RequestTopdownOverlayCoverage() {
    // One fetch at a time and one per process once it succeeded.
    int idle = kCoverageIdle;
    // Test and change are one atomic step: of two threads that arrive together, one gets to send
    // and the other returns.
    if (!mCoverageState.compare_exchange_strong(idle, kCoverageRequested)) return;
    const std::vector<UNI::String> codes = AllRegionCodes();
    OrvMutexLock lock(mAPMutex);
    OrvMutexLock records(mRecordsMutex);
    OrvNetworkRequest* request = nullptr;
    const std::int32_t id = mIsConfigured ? ExecuteIndexesRequest(codes, request) : -1;
    // Not configured, or not sent: back to idle, or no later call would get past the exchange
    // above.
    if (id == -1) {
        mCoverageState = kCoverageIdle;
        return;
    }
    OrvRequestRecord record(id);
    record.mType = kCoverageRequest;
    record.mFilesCount = 1;
    record.mNetworkRequest = request;
    AddRequestRecord(record);
}

void OrvAPDownloader::ParseReceivedDescriptionForCoverage(const std::string& answer) {
    std::vector<DescribedPhoto> photos;
    if (answer.empty() || !ParseIndexes(answer, photos)) {
        // Asked again later: an unreadable answer is no coverage.
        mCoverageState = kCoverageIdle;
        return;
    }
    // Gathers the regions of all photos: one photo in A and B and another in B and C give A, B and
    // C. mAPCache is left alone, so a coverage answer does not spare the next area request its
    // description.
    OverlayCoverage::RegionCodes regions;
    for (const DescribedPhoto& photo : photos) {
        regions.insert(photo.regions.begin(), photo.regions.end());
    }
    // A readable answer without photos counts as received too. It hands over an empty set, and the
    // layer is not asked about again.
    mCoverageState = kCoverageReceived;
    if (mOverlayCoverage) mOverlayCoverage->UpdateOverlayCoverage(mLayer, regions);
}

// --- Answers --------------------------------------------------------------

bool OrvAPDownloader::ParseIndexes(const std::string& answer, std::vector<DescribedPhoto>& photos) {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    // The answers are two levels deep; deeper nesting would only spend the
    // reader's stack.
    builder["stackLimit"] = 64;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    try {
        if (!reader->parse(answer.data(), answer.data() + answer.size(), &root, nullptr) ||
            !root.isObject()) {
            return false;
        }
    } catch (const std::exception&) {
        return false;  // nested past the stack limit
    }
    const Json::Value& count = Member(root, "indexes_count");
    // The count only tells whether there is anything to read; the loop below goes by the array. A
    // count of 5 with two entries gives two photos, while a count of 0 gives none whatever the
    // array holds. Returning true makes this a valid answer without photos, not an unreadable one.
    if (!count.isNumeric() || count.asDouble() <= 0) return true;
    const Json::Value& indexes = Member(root, "indexes");
    if (!indexes.isArray()) return true;
    for (const Json::Value& entry : indexes) {
        const std::string name = StringOf(Member(entry, "name"));
        if (!IsPlainName(name)) continue;
        DescribedPhoto photo;
        photo.info.name = UNI::String(name);
        photo.info.editionDate = VersionOf(Member(entry, "version"));
        const Json::Value& box = Member(entry, "bounding_box");
        // Lower left corner first, then upper right. A missing box or corner is read as 0 and does
        // not drop the photo.
        photo.info.extent = OrvGeoRect(FloatOf(Member(box, "ll_x")), FloatOf(Member(box, "ll_y")),
                                       FloatOf(Member(box, "ur_x")), FloatOf(Member(box, "ur_y")));
        const Json::Value& regions = Member(entry, "regions");
        if (regions.isArray()) {
            for (const Json::Value& region : regions) {
                // Other types are passed over. A photo left without regions is still returned, but
                // ParseReceivedDescription then has no region to cache it under.
                if (region.isString()) photo.regions.emplace_back(region.asString());
            }
        }
        photos.push_back(std::move(photo));
    }
    return true;
}

// Returns every photo described and files each under its regions in mAPCache. An empty or
// unreadable answer gives an empty list and leaves the cache unchanged.
std::vector<OverlayInfo> OrvAPDownloader::ParseReceivedDescription(const std::string& answer) {
    std::vector<DescribedPhoto> described;
    std::vector<OverlayInfo> photos;
    if (answer.empty() || !ParseIndexes(answer, described)) return photos;
    for (const DescribedPhoto& photo : described) {
        photos.push_back(photo.info);
        for (const UNI::String& region : photo.regions) {
            const auto cached = mAPCache.find(region);
            if (cached == mAPCache.end()) continue;
            // Entered as up to date for now, replacing an older entry. UpdateAPCache clears the
            // flag for the photos the overlay data set asks for, so it has to run after this; the
            // other way round, photos that are due would look current and never be fetched.
            cached->second[photo.info.name] = {true, photo.info.extent, photo.info.editionDate};
        }
    }
    return photos;
}

// Marks as due the photos that UpdateCoverage returned, under each region that lists them, and
// declares the cache usable. With an empty list, the entries just described simply stay up to
// date.
void OrvAPDownloader::UpdateAPCache(const std::vector<OverlayInfo>& photos) {
    mCacheValid = true;
    for (const OverlayInfo& photo : photos) {
        for (auto& region : mAPCache) {
            const auto found = region.second.find(photo.name);
            if (found != region.second.end()) found->second.upToDate = false;
        }
    }
}

// --- Transfer callbacks ---------------------------------------------------

bool OrvAPDownloader::DescriptionConnectionDoneCb(OrvRequestCaller& caller, int status,
                                                  const char* /*url*/) {
    auto* self = static_cast<OrvAPDownloader*>(caller.userPointer);
    // Takes over the buffer, so that it is freed on each way out, including the early return for a
    // request whose record is gone.
    std::unique_ptr<char[]> answer(caller.data);
    caller.data = nullptr;
    OrvMutexLock lock(self->mAPMutex);
    OrvRequestRecord record = self->GetRequestRecord(caller.identifier);
    if (record.mRequestId == -1) return false;
    // Another status leaves the file uncounted, and completion then sees 0 of 1 done and treats
    // the request as failed.
    if (status == 200) {
        record.mFilesDone += 1;
        self->mAnswers[caller.identifier] = answer ? std::string(answer.get()) : std::string();
    }
    self->UpdateRequestRecord(record);
    return !record.IsToAbort();
}

bool OrvAPDownloader::DescriptionConnectionFailCb(OrvRequestCaller& caller, int code,
                                                  const char* /*url*/) {
    auto* self = static_cast<OrvAPDownloader*>(caller.userPointer);
    OrvMutexLock lock(self->mAPMutex);
    OrvRequestRecord record = self->GetRequestRecord(caller.identifier);
    if (record.mRequestId == -1) return false;
    record.FlagTransferFailure(code);
    self->UpdateRequestRecord(record);
    return !record.IsToAbort();
}

bool OrvAPDownloader::DownloadConnectionDoneCb(OrvRequestCaller& caller, int status,
                                               const char* /*url*/) {
    auto* self = static_cast<OrvAPDownloader*>(caller.userPointer);
    delete[] caller.data;
    caller.data = nullptr;
    const std::int32_t id = caller.identifier;
    const int index = caller.optionalData;
    OverlayInfo photo;
    bool found = false;
    {
        // Held just long enough to copy the photo. The rename and the install can take long, and
        // the owner's thread would have to wait for them in DownloadAPs or AbortRequest.
        OrvMutexLock lock(self->mAPMutex);
        if (self->GetRequestRecord(id).mRequestId == -1) return false;
        found = self->FindResourceInDownloadQueue(id, index, photo);
    }
    int result = OrvTileOverlay::kInstallFailed;
    if (found) {
        const UNI::String target = self->GetPathForResourceDownload(photo.name, false);
        if (status != 200) {
            Fs::File::Delete(target + PARTIAL_EXT);
        } else if (Fs::Directory::Rename(target + PARTIAL_EXT, target, false)) {
            result = self->mTileOverlay.InstallAp(target, photo.editionDate, UNI::String());
            // A package the data set refused is not kept: the next area
            // request offers it again.
            if (result != OrvTileOverlay::kInstalled) Fs::File::Delete(target);
        }
    }
    OrvMutexLock lock(self->mAPMutex);
    // Done before the record is looked up again: the photo is installed even if its request ended
    // in the meantime, and the cache should say so. It is marked in each region, or the one left
    // out would offer it again.
    if (result == OrvTileOverlay::kInstalled) {
        for (auto& region : self->mAPCache) {
            const auto cached = region.second.find(photo.name);
            if (cached != region.second.end()) cached->second.upToDate = true;
        }
    }
    // Read afresh, because the mutex was free during the install and the record may have changed
    // or gone.
    OrvRequestRecord record = self->GetRequestRecord(id);
    if (record.mRequestId == -1) return false;
    // A transfer that got an answer counts as done and leaves the queue whatever its status or
    // install result, so this request does not try it again. A photo that was not installed stays
    // due in the cache. Only a failed connection keeps its place in the queue for a retry.
    record.mFilesDone += 1;
    self->UpdateRequestRecord(record);
    self->RemoveResourceFromDownloadQueue(id, index);
    return !record.IsToAbort();
}

bool OrvAPDownloader::DownloadConnectionFailCb(OrvRequestCaller& caller, int code,
                                               const char* /*url*/) {
    auto* self = static_cast<OrvAPDownloader*>(caller.userPointer);
    delete[] caller.data;
    caller.data = nullptr;
    const std::int32_t id = caller.identifier;
    OrvMutexLock lock(self->mAPMutex);
    OrvRequestRecord record = self->GetRequestRecord(id);
    if (record.mRequestId == -1) return false;
    OverlayInfo photo;
    if (self->FindResourceInDownloadQueue(id, caller.optionalData, photo)) {
        Fs::File::Delete(self->GetPathForResourceDownload(photo.name, true));
    }
    if (code == kCurlAborted) {
        self->RemoveResourceFromDownloadQueue(id, caller.optionalData);
        return false;
    }
    record.FlagTransferFailure(code);
    self->UpdateRequestRecord(record);
    return !record.IsToAbort();
}

// --- Request notifications ------------------------------------------------

void OrvAPDownloader::RequestCompleteCb(void* context, std::int32_t id) {
    auto* self = static_cast<OrvAPDownloader*>(context);
    // Filled under mAPMutex and sent after its release. The owner may call in here with its own
    // mutex held, so calling it with mAPMutex held could take the two locks in opposite order and
    // deadlock.
    Reports reports;
    reports.requestId = id;
    {
        OrvMutexLock lock(self->mAPMutex);
        const OrvRequestRecord record = self->GetRequestRecord(id);
        if (record.mRequestId == -1 || record.mType == 0) return;
        switch (record.mType) {
            case kDescriptionRequest:
                self->CompleteDescription(record, reports);
                break;
            case kCoverageRequest: {
                const auto answer = self->mAnswers.find(id);
                // Needs both the counted file and the stored text; anything else sets the state
                // back to idle, so that coverage can be asked for again. Nothing is added to the
                // reports, and Send then does nothing.
                if (record.mFilesDone == record.mFilesCount && answer != self->mAnswers.end()) {
                    self->ParseReceivedDescriptionForCoverage(answer->second);
                } else {
                    self->mCoverageState = kCoverageIdle;
                }
                self->mAnswers.erase(id);
                self->CleanRequestRecord(id);
                break;
            }
            case kPhotoDownload:
                self->CompletePhotoDownload(record, reports);
                break;
            default:
                self->CleanForRequestEnd(id);
                break;
        }
    }
    self->Send(reports);
}

// Ends the request with a report, or turns it into a photo download. The owner gets no status for
// the description in the second case; the next it hears is DOWNLOAD_STARTED.
void OrvAPDownloader::CompleteDescription(const OrvRequestRecord& record, Reports& reports) {
    const std::int32_t id = record.mRequestId;
    std::string answer;
    const auto stored = mAnswers.find(id);
    // Taken out of mAnswers first, so that no path below leaves the text behind, not even the one
    // that keeps the request going.
    if (stored != mAnswers.end()) answer = std::move(stored->second);
    mAnswers.erase(id);
    if (record.IsToAbort()) {
        reports.statuses.push_back(DESCRIPTION_REQUEST_ABORTED);
        CleanForRequestEnd(id);
        return;
    }
    // An answer without a body describes nothing, not even "no photos": the
    // owner hears an error instead of waiting for ever.
    if (record.mFilesDone != record.mFilesCount || answer.empty()) {
        reports.errors.push_back(eUNDEFINED_ERROR);
        CleanForRequestEnd(id);
        return;
    }
    const std::vector<OverlayInfo> photos = ParseReceivedDescription(answer);
    std::vector<UNI::String> removed;
    const std::vector<OverlayInfo> offered =
        mTileOverlay.UpdateCoverage(photos, removed, UNI::String());
    // Covers all photos offered, not just those in the area. The ones outside stay marked as due,
    // and a later request for their area finds them without asking the service.
    UpdateAPCache(offered);
    APDownloadRequest_t& request = mRequests[id];
    std::vector<OverlayInfo> wanted;
    for (const OverlayInfo& photo : offered) {
        if (photo.extent.Intersect(request.area) || request.area.Contains(photo.extent)) {
            wanted.push_back(photo);
        }
    }
    if (wanted.empty()) {
        reports.statuses.push_back(DESCRIPTION_REQUEST_ENDED);
        reports.statuses.push_back(NOTHING_TO_DOWNLOAD);
        CleanForRequestEnd(id);
        return;
    }
    for (const OverlayInfo& photo : wanted) request.photos[request.nextIndex++] = photo;
    // Goes on under the same identifier, so the owner follows one number throughout. The new
    // record is of kind kPhotoDownload, which sends the next completion to CompletePhotoDownload;
    // the entry in mRequests has to stay until then.
    RequestAPDownload(request, id, false);
}

void OrvAPDownloader::CompletePhotoDownload(const OrvRequestRecord& record, Reports& reports) {
    const std::int32_t id = record.mRequestId;
    CleanProgressDataForDownloadEnd();
    // Tested before the counts: an aborted request usually has photos left and would otherwise be
    // started again.
    if (record.IsToAbort()) {
        reports.statuses.push_back(DOWNLOAD_ABORTED);
    } else if (record.mFilesDone >= record.mFilesCount) {
        reports.statuses.push_back(DOWNLOAD_ENDED);
    } else {
        // The first try is not a retry and always passes. With a limit of 3 and a count starting
        // at 0, the retries carry 1, 2 and 3; when the third falls short, 3 < 3 is false and the
        // owner gets the error.
        const bool retriesLeft =
            !record.IsRetryRequest() || record.mRetryCount < RETRY_MAX_ATTEMPTS;
        const auto request = mRequests.find(id);
        const bool photosLeft = request != mRequests.end() && !request->second.photos.empty();
        if (RETRY_MAX_ATTEMPTS > 0 && retriesLeft && photosLeft) {
            // Only the photos still queued are sent again. The return skips the clean-up, which
            // would erase the very request that was just restarted.
            RequestAPDownload(request->second, id, true);
            return;
        }
        reports.errors.push_back(eUNDEFINED_ERROR);
    }
    CleanForRequestEnd(id);
}

void OrvAPDownloader::RequestStartedCb(void* context, std::int32_t id) {
    auto* self = static_cast<OrvAPDownloader*>(context);
    Reports reports;
    reports.requestId = id;
    {
        OrvMutexLock lock(self->mAPMutex);
        const OrvRequestRecord record = self->GetRequestRecord(id);
        if (record.mRequestId == -1) return;
        if (record.mType == kDescriptionRequest) {
            reports.statuses.push_back(DESCRIPTION_REQUEST_STARTED);
        } else if (record.mType == kPhotoDownload && !record.IsRetryRequest()) {
            reports.statuses.push_back(DOWNLOAD_STARTED);
        }
    }
    self->Send(reports);
}

void OrvAPDownloader::RequestAbortedInQueueCb(void* context, std::int32_t id) {
    auto* self = static_cast<OrvAPDownloader*>(context);
    Reports reports;
    reports.requestId = id;
    {
        OrvMutexLock lock(self->mAPMutex);
        const OrvRequestRecord record = self->GetRequestRecord(id);
        if (record.mRequestId == -1 || record.mType == 0) return;
        switch (record.mType) {
            case kDescriptionRequest:
                // Aborted before RequestStartedCb could report it, so the start is reported here
                // as well and the owner sees a start before each end. A photo retry is the
                // exception below, as its first try has already reported the start.
                reports.statuses = {DESCRIPTION_REQUEST_STARTED, DESCRIPTION_REQUEST_ABORTED};
                self->CleanForRequestEnd(id);
                break;
            case kCoverageRequest:
                // Without this the state would stay at requested, and the coverage could not be
                // fetched again.
                self->mCoverageState = kCoverageIdle;
                self->mAnswers.erase(id);
                self->CleanRequestRecord(id);
                break;
            case kPhotoDownload:
                if (!record.IsRetryRequest()) reports.statuses.push_back(DOWNLOAD_STARTED);
                reports.statuses.push_back(DOWNLOAD_ABORTED);
                self->CleanForRequestEnd(id);
                break;
            default:
                self->CleanForRequestEnd(id);
                break;
        }
    }
    self->Send(reports);
}

// --- Reports --------------------------------------------------------------

void OrvAPDownloader::Send(const Reports& reports) {
    // Statuses go out in the order they were added, so DESCRIPTION_REQUEST_ENDED comes before
    // NOTHING_TO_DOWNLOAD. The caller must have released mAPMutex.
    for (DWNLMGR_REQUEST_STATUS status : reports.statuses) StatusUpdate(reports.requestId, status);
    if (!reports.errors.empty()) ErrorUpdate(reports.requestId, reports.errors);
}

void OrvAPDownloader::StatusUpdate(std::int32_t requestId, DWNLMGR_REQUEST_STATUS state) {
    mOwner.StatusUpdatePrivate(requestId, state);
}

void OrvAPDownloader::ErrorUpdate(std::int32_t requestId,
                                  const std::vector<DWNLMGR_STATUS_CODE>& codes) {
    mOwner.ErrorUpdatePrivate(requestId, codes);
}

void OrvAPDownloader::HandleDownloadedFile(OrvDownloadedResourceInfo* resource) {
    // Photos are installed on the network worker; nothing is posted here.
    delete resource;
}

}  // namespace Orvane
