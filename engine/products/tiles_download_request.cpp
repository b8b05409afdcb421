/*
 * Works through a list of files with a bounded number of transfers in flight. Start fills the free
 * places from mPending, and each answer handled by ManageDownloadResponse frees a place and
 * refills it until both mPending and mInProgress are empty. Network callbacks do no work
 * themselves but queue a task, so the two containers and the byte counts need no lock. Stored
 * names tie progress reports and answers to their entry in mInProgress.
 */
#include "engine/products/tiles_download_request.h"

#include <utility>

namespace TilesDataDownloader {

namespace {

using Result = TilesDataDownloader::eTileDownloadResult;

constexpr std::int64_t kHttpNotFound = 404;
constexpr std::int64_t kHttpForbidden = 403;

// The order of the tests decides the outcome: success wins over the codes, and a 404 or 403 is
// reported as such before the network result is looked at. What matches none of them counts as
// failed.
Result ResultOf(const CSSRestClient::NetResp_t& response) {
    if (response.success) return Result::downloaded;
    if (response.httpCode == kHttpNotFound) return Result::notFound;
    if (response.httpCode == kHttpForbidden) return Result::forbidden;
    if (response.networkResult == CSSRestClient::kNetworkAborted) return Result::aborted;
    return Result::failed;
}

// Numbers the stored names of every request of the process, so that two
// transfers of one file never share a name; requests on different executors
// start transfers at the same time.
std::atomic<std::uint32_t> tmpIdx{0};

}  // namespace

DownloadRequest::DownloadRequest(std::shared_ptr<CSSRestClient> client,
                                 const ExecutionContextSt& context,
                                 std::vector<DownloadInfoSt> files,
                                 DownloadControlBlockSt callbacks)
    : mCallbacks(std::move(callbacks)),
      mClient(std::move(client)),
      mContext(context),
      mPending(std::move(files)) {}

DownloadRequest::~DownloadRequest() = default;

void DownloadRequest::Execute() {
    mContext.Push([self = shared_from_this()] { self->Start(); });
}

void DownloadRequest::Abort() {
    mContext.Push([self = shared_from_this()] { self->AbortNow(); });
}

void DownloadRequest::Start() {
    if (mState != State::created) return;
    // Summed before the first transfer starts, because each start takes an entry out of mPending.
    for (const DownloadInfoSt& file : mPending) mTotalBytes += file.fileSize;
    mState = State::running;
    if (mPending.empty()) {
        // No transfer would ever end the list: it ends here.
        mState = State::finished;
        mCallbacks.onCompleted(GetRequestId(), Downloader::TilesDownloadResponseSt{0, 0, 0});
        return;
    }
    while (!mPending.empty() && mInProgress.size() < kMaxParallelTransfers) {
        CreateNewDownloadFromPending();
    }
}

void DownloadRequest::CreateNewDownloadFromPending() {
    DownloadInfoSt file = std::move(mPending.back());
    mPending.pop_back();
    // fetch_add returns the value before the increment: with the counter at 7, a.bin is stored as
    // a.bin7 and the next transfer gets 8.
    const std::string storedName = file.fileName + std::to_string(tmpIdx.fetch_add(1));
    // The entry is made before the transfer starts, so progress queued early finds it. The
    // reference stays valid during the call because inserting into a std::map moves no entries.
    InProgressDownloadSt& entry = mInProgress[storedName];
    const std::weak_ptr<DownloadRequest> weak = weak_from_this();
    // Both callbacks run on the network thread: they only queue. The
    // completion holds the request, so it outlives its transfers.
    auto completion = [self = shared_from_this(), fileName = file.fileName,
                       storedName](const CSSRestClient::NetResp_t& response) {
        self->mContext.Push([self, fileName, storedName, response] {
            self->ManageDownloadResponse(fileName, storedName, response);
        });
    };
    auto progress = [weak, storedName](const CSSRestClient::ProgressResp_t& report) {
        const std::shared_ptr<DownloadRequest> self = weak.lock();
        if (!self) return;
        self->mContext.Push(
            [self, storedName, report] { self->ManageDownloadProgress(storedName, report); });
    };
    // Even if the callbacks fire before DownloadTile returns, they just queue tasks behind this
    // one, so the task handle is stored before an answer is handled.
    entry.task = mClient->DownloadTile(
        file.url, storedName,
        CSSRestClient::ExpectedFile{static_cast<std::int32_t>(file.fileSize), file.md5},
        std::move(completion), std::move(progress));
}

void DownloadRequest::ManageDownloadResponse(const std::string& fileName,
                                             const std::string& storedName,
                                             const CSSRestClient::NetResp_t& response) {
    mCallbacks.onTileDownloaded(fileName, storedName, ResultOf(response));
    mInProgress.erase(storedName);
    // One ended transfer allows one new start, which keeps the limit: of 100 files 45 start at
    // once, and the 46th starts when the first of them ends.
    if (!mPending.empty()) {
        CreateNewDownloadFromPending();
        return;
    }
    // Other transfers are still running; the last answer to arrive reports the end of the list.
    if (!mInProgress.empty()) return;
    if (mState == State::aborted) {
        mCallbacks.onCompleted(GetRequestId(), Downloader::TilesDownloadResponseSt{0, 0, 2});
    } else {
        mState = State::finished;
        mCallbacks.onCompleted(GetRequestId(), Downloader::TilesDownloadResponseSt{0, 0, 0});
    }
}

void DownloadRequest::ManageDownloadProgress(const std::string& storedName,
                                             const CSSRestClient::ProgressResp_t& progress) {
    if (!mCallbacks.onProgress) return;
    const auto it = mInProgress.find(storedName);
    // A report queued behind the answer of its own transfer finds no entry and is dropped, as is
    // one that brings no change.
    if (it == mInProgress.end() || progress.downloadedBytes == it->second.lastReportedBytes) return;
    // A retried transfer starts again from 0: the difference is then
    // negative, and unsigned wrap-around takes it off the total.
    mDownloadedBytes += progress.downloadedBytes - it->second.lastReportedBytes;
    it->second.lastReportedBytes = progress.downloadedBytes;
    mCallbacks.onProgress(Downloader::TilesDownloadProgressSt{mTotalBytes, mDownloadedBytes});
}

void DownloadRequest::AbortNow() {
    if (mState != State::running) return;
    mState = State::aborted;
    // With nothing pending, the answers still due start no new transfer, and the last of them
    // reports the end as aborted.
    mPending.clear();
    for (auto& [name, entry] : mInProgress) {
        if (entry.task) entry.task->Abort();
    }
}

}  // namespace TilesDataDownloader
