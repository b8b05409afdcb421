#pragma once
// What the tile-data adapter and the DAZ update planner ask of the tile-data
// download library: coverage fetches, area downloads, update checks and the
// download of listed files, each answered through its callbacks on the
// library's own threads, never from inside the call that started it. The
// engine's library is made by MakeTilesDataLibrary; tests put a scripted
// one in its place.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/products/tiles_data_downloader_types.h"
#include "engine/products/tiles_download_request.h"

namespace TilesDataDownloader {
class INetworkSettings;
class TilesCoverage;
}  // namespace TilesDataDownloader

namespace Orvane {

class TilesDataLibrary {
public:
    using Library = TilesDataDownloader::TilesDataDownloader;
    using ContentType = TilesDataDownloader::DownloadContentType;
    using Box = Velmarsh::Razurarez::Semicircles::BoundingBox;

    // A started request; Abort asks it to stop, and it reports its end
    // through its own completion.
    class Request {
    public:
        virtual ~Request() = default;
        virtual void Abort() = 0;
    };

    virtual ~TilesDataLibrary() = default;

    // Product line 1 always.
    virtual std::shared_ptr<Request> FetchTilesCoverage(const Box& box, ContentType content,
                                                        Library::CoverageCallback callback) = 0;
    virtual std::shared_ptr<Request> DownloadArea(
        const Box& box, ContentType content, Library::TilesDownloadControlBlockSt callbacks) = 0;
    // `requestId` receives the identifier that the callback will carry.
    virtual std::shared_ptr<Request> CheckUpdates(
        std::vector<TilesDataDownloader::TileManifestRequestInfo> installed,
        Library::UpdatesCallback callback, int& requestId) = 0;
    // The files of an update check, on an executor of the request's own.
    virtual std::shared_ptr<Request> DownloadFiles(
        std::vector<TilesDataDownloader::DownloadRequest::DownloadInfoSt> files,
        TilesDataDownloader::DownloadRequest::DownloadControlBlockSt callbacks) = 0;
    // Nothing more is started or completed afterwards.
    virtual void Shutdown() = 0;
};

// The chart-files service's library over the settings and the store of
// downloadable files; its REST client serves the file downloads.
std::shared_ptr<TilesDataLibrary> MakeTilesDataLibrary(
    const std::shared_ptr<TilesDataDownloader::INetworkSettings>& settings,
    const std::shared_ptr<TilesDataDownloader::TilesCoverage>& store,
    const std::shared_ptr<vmh::IJWTsUserInterface>& user);

}  // namespace Orvane
