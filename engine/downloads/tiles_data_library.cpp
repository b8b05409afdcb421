#include "engine/downloads/tiles_data_library.h"

#include <utility>

#include "engine/products/tiles_coverage.h"
#include "engine/products/tiles_css_rest_client.h"
#include "engine/products/tiles_single_thread_executor.h"

namespace Orvane {
namespace {

namespace Tdd = TilesDataDownloader;

// The library's request handles are values with an Abort of their own.
template <typename Handle>
class HandleRequest final : public TilesDataLibrary::Request {
public:
    explicit HandleRequest(Handle handle) : mHandle(std::move(handle)) {}
    void Abort() override { mHandle.Abort(); }

private:
    Handle mHandle;
};

class FilesRequest final : public TilesDataLibrary::Request {
public:
    explicit FilesRequest(std::shared_ptr<Tdd::DownloadRequest> request)
        : mRequest(std::move(request)) {}
    void Abort() override { mRequest->Abort(); }

private:
    std::shared_ptr<Tdd::DownloadRequest> mRequest;
};

class ServiceLibrary final : public TilesDataLibrary {
public:
    ServiceLibrary(const std::shared_ptr<Tdd::INetworkSettings>& settings,
                   const std::shared_ptr<Tdd::TilesCoverage>& store,
                   const std::shared_ptr<vmh::IJWTsUserInterface>& user)
        : mRestClient(std::make_shared<Tdd::CSSRestClient>(user, settings)),
          mDownloader(settings, store, user) {}

    std::shared_ptr<Request> FetchTilesCoverage(const Box& box, ContentType content,
                                                Library::CoverageCallback callback) override {
        return std::make_shared<HandleRequest<Library::TilesCoverageRequest>>(
            mDownloader.FetchTilesCoverage(box, Tdd::SubscriptionType::Standard, content,
                                           std::move(callback)));
    }

    std::shared_ptr<Request> DownloadArea(const Box& box, ContentType content,
                                          Library::TilesDownloadControlBlockSt callbacks) override {
        return std::make_shared<HandleRequest<Library::TilesDownloadRequest>>(
            mDownloader.DownloadArea(box, Tdd::SubscriptionType::Standard, content,
                                     std::move(callbacks)));
    }

    std::shared_ptr<Request> CheckUpdates(std::vector<Tdd::TileManifestRequestInfo> installed,
                                          Library::UpdatesCallback callback,
                                          int& requestId) override {
        Library::TilesUpdateRequest handle =
            mDownloader.CheckUpdates(std::move(installed), std::move(callback));
        requestId = handle.GetRequestId();
        return std::make_shared<HandleRequest<Library::TilesUpdateRequest>>(std::move(handle));
    }

    std::shared_ptr<Request> DownloadFiles(
        std::vector<Tdd::DownloadRequest::DownloadInfoSt> files,
        Tdd::DownloadRequest::DownloadControlBlockSt callbacks) override {
        // No executor given: the request makes and owns its own.
        auto request = std::make_shared<Tdd::DownloadRequest>(
            mRestClient, Tdd::ExecutionContextSt(nullptr), std::move(files), std::move(callbacks));
        request->Execute();
        return std::make_shared<FilesRequest>(std::move(request));
    }

    void Shutdown() override { mDownloader.Shutdown(); }

private:
    std::shared_ptr<Tdd::CSSRestClient> mRestClient;
    Library mDownloader;
};

}  // namespace

std::shared_ptr<TilesDataLibrary> MakeTilesDataLibrary(
    const std::shared_ptr<TilesDataDownloader::INetworkSettings>& settings,
    const std::shared_ptr<TilesDataDownloader::TilesCoverage>& store,
    const std::shared_ptr<vmh::IJWTsUserInterface>& user) {
    return std::make_shared<ServiceLibrary>(settings, store, user);
}

}  // namespace Orvane
