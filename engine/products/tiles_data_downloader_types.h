#pragma once
// What the tiles data downloader and its requests (coverage, area download,
// update check, file download) share: the record of one downloadable file,
// the request interface, the process-wide source of request identifiers,
// the result enumerations and the values and callbacks that carry results,
// and the downloader itself: coverage queries, area downloads and update
// checks on one executor thread of its own.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vmh {
class IJWTsUserInterface;
}
namespace Velmarsh::Razurarez::Semicircles {
class BoundingBox;
}

namespace TilesDataDownloader {

class INetworkSettings;
class TilesCoverage;
class TilesCoverageRequestImpl;
class TilesDownloadRequestImpl;
class TilesUpdateRequestImpl;
struct TileManifestRequestInfo;
enum class SubscriptionType : std::int32_t;
enum class DownloadContentType : std::uint32_t;

// One downloadable file as the chart-files service lists it.
struct CoverageTileInfo {
    std::uint32_t mapId = 0;      // the file's key in the coverage store
    std::string fileName;         // carries the file's quad key and type
    std::uint64_t fileFlags = 0;  // bits 15, 18, 19 and 20: the content kind
    std::int32_t creationDay = 0;
    std::int32_t fileSize = 0;     // bytes
    std::string md5;               // digest text
    std::string downloadFilePath;  // relative path to install it under
    std::int32_t productIdentifier = 0;
    std::string url;  // absolute address to download it from

    bool operator==(const CoverageTileInfo&) const = default;
};

// A request's identifier: unique within a run, taken once at construction
// from one counter shared by every request kind (requests are made on
// callers' threads and on executor threads alike).
class RequestId {
public:
    std::int32_t GetRequestId() const { return mReqId; }

protected:
    RequestId() : mReqId(mCurrReqId.fetch_add(1)) {}
    ~RequestId() = default;

private:
    static std::atomic<std::int32_t> mCurrReqId;  // starts at 0
    const std::int32_t mReqId;
};

// Requests are owned through shared pointers of their concrete class, never
// deleted through this interface.
class IRequest : private RequestId {
public:
    using RequestId::GetRequestId;

    // Asks the request to stop; it reports its end through its completion.
    virtual void Abort() = 0;
    // No effect in every request kind.
    virtual void Suspend() const = 0;
    virtual void Resume() const = 0;
    // Queues the request's first step on its executor and returns.
    virtual void Execute() = 0;

protected:
    IRequest() = default;
    ~IRequest() = default;
};

class TilesDataDownloader {
public:
    // Outcome of a coverage query or an update check.
    enum class eOpResult : std::int32_t { success = 0, failure = 1, aborted = 2 };
    // Phase of an area download.
    enum class eTilesDownloadStatus : std::int32_t {
        created = 0,
        fetchingList = 1,
        downloading = 2,
        finished = 3,
    };
    // Outcome of one file.
    enum class eTileDownloadResult : std::int32_t {
        downloaded = 0,
        aborted = 1,
        failed = 2,
        notFound = 3,   // HTTP 404
        forbidden = 4,  // HTTP 403
    };

    struct TilesCoverageResponseSt {
        std::vector<CoverageTileInfo> tiles;
        double totalSize = 0;  // bytes: the sum of the tiles' sizes
    };

    struct TilesDownloadProgressSt {
        std::uint64_t totalBytes = 0;  // announced for all files of the area
        std::uint64_t downloadedBytes = 0;
    };

    struct TilesDownloadResponseSt {
        std::uint64_t tilesCount = 0;  // 0 when the list never came
        std::uint64_t downloadedCount = 0;
        // 0 ended normally, 1 the area's coverage query failed, 2 aborted.
        std::int32_t result = 0;
    };

    struct TilesUpdateResponseSt {
        std::vector<CoverageTileInfo> tilesToUpdate;
        std::vector<std::string> filesToRemove;
        std::uint64_t totalSize = 0;  // bytes
    };

    // The callbacks of one area download; all four must be set.
    struct TilesDownloadControlBlockSt {
        std::function<void(const TilesDownloadProgressSt&)> onProgress;
        std::function<void(eTilesDownloadStatus previous, eTilesDownloadStatus next)>
            onStatusChange;
        // The name under which the file was stored in the download folder.
        std::function<void(CoverageTileInfo& tile, const std::string& storedFile,
                           eTileDownloadResult result)>
            onTileDownloaded;
        std::function<void(TilesDownloadResponseSt)> onCompleted;
    };

    // Handles keep their request alive and forward to it.
    class TilesCoverageRequest {
    public:
        explicit TilesCoverageRequest(std::shared_ptr<TilesCoverageRequestImpl> request);
        void Abort() const;
        void Suspend() const {}
        void Resume() const {}

    private:
        std::shared_ptr<TilesCoverageRequestImpl> mRequest;
    };
    class TilesDownloadRequest {
    public:
        explicit TilesDownloadRequest(std::shared_ptr<TilesDownloadRequestImpl> request);
        void Abort() const;
        void Suspend() const {}
        void Resume() const {}

    private:
        std::shared_ptr<TilesDownloadRequestImpl> mRequest;
    };
    class TilesUpdateRequest {
    public:
        explicit TilesUpdateRequest(std::shared_ptr<TilesUpdateRequestImpl> request);
        void Abort() const;
        void Suspend() const {}
        void Resume() const {}
        int GetRequestId() const;

    private:
        std::shared_ptr<TilesUpdateRequestImpl> mRequest;
    };

    using CoverageCallback = std::function<void(TilesCoverageResponseSt, eOpResult)>;
    // With the list that was checked.
    using UpdatesCallback =
        std::function<void(int requestId, const std::vector<TileManifestRequestInfo>& installed,
                           TilesUpdateResponseSt response, eOpResult result)>;

    // Starts the executor thread; the REST client takes its session from the
    // provider. The store is shared with the caller.
    TilesDataDownloader(const std::shared_ptr<INetworkSettings>& settings,
                        const std::shared_ptr<TilesCoverage>& store,
                        const std::shared_ptr<vmh::IJWTsUserInterface>& jwtProvider);
    ~TilesDataDownloader();
    TilesDataDownloader(const TilesDataDownloader&) = delete;
    TilesDataDownloader& operator=(const TilesDataDownloader&) = delete;

    // Every operation returns at once; callbacks run on the executor thread.
    // At most one coverage query runs and one waits: a newer waiting one
    // replaces (aborts) the older waiting one.
    TilesCoverageRequest FetchTilesCoverage(
        const Velmarsh::Razurarez::Semicircles::BoundingBox& box, SubscriptionType subscription,
        DownloadContentType kinds, CoverageCallback callback);
    // A newer area download ends every older one: the running one is aborted
    // and the newer starts once it has reported.
    TilesDownloadRequest DownloadArea(const Velmarsh::Razurarez::Semicircles::BoundingBox& box,
                                      SubscriptionType subscription, DownloadContentType kinds,
                                      TilesDownloadControlBlockSt callbacks);
    TilesDownloadRequest DownloadAreaWithCoverageUpdate(
        const Velmarsh::Razurarez::Semicircles::BoundingBox& box, SubscriptionType subscription,
        DownloadContentType kinds, TilesDownloadControlBlockSt callbacks);
    // Any number run side by side.
    TilesUpdateRequest CheckUpdates(std::vector<TileManifestRequestInfo> installed,
                                    UpdatesCallback callback);
    // From its turn in the queue on, nothing more is started or completed.
    void Shutdown();

    class TilesDownloaderImpl;

private:
    std::shared_ptr<TilesDownloaderImpl> mImpl;
};

}  // namespace TilesDataDownloader
