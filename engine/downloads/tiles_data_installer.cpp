#include "engine/downloads/tiles_data_installer.h"

#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/tiles/orv_tile_data_manager.h"

namespace Orvane {
namespace {

namespace Tdm = Orvane::TileManager;

bool KnownType(int tileDataType) { return tileDataType >= 1 && tileDataType <= 4; }

}  // namespace

TilesDataInstaller::TilesDataInstaller(std::string dataSetPath)
    : mDataSetPath(std::move(dataSetPath)) {}

TilesDataInstaller::~TilesDataInstaller() = default;

std::vector<TilesDataDownloader::TileManifestRequestInfo> TilesDataInstaller::GetTilesInstalled() {
    std::vector<TilesDataDownloader::TileManifestRequestInfo> installed;
    const std::shared_ptr<Tdm::OrvTileDataManager> manager = Tdm::TileManager_Shared();
    if (!manager) return installed;
    std::vector<Tdm::TileManifestRequestInfo> rows;
    manager->GetManifestInfos(mDataSetPath, rows);
    installed.reserve(rows.size());
    for (const Tdm::TileManifestRequestInfo& row : rows) {
        installed.push_back({row.mapId, row.fileName, static_cast<std::int32_t>(row.productId)});
    }
    return installed;
}

bool TilesDataInstaller::InstallTile(const TilesDataDownloader::CoverageTileInfo& tile,
                                     const std::string& downloadedFile) {
    const std::shared_ptr<Tdm::OrvTileDataManager> manager = Tdm::TileManager_Shared();
    if (!manager) return false;
    Tdm::ManifestTileInfo record;
    record.mapId = tile.mapId;
    record.fileName = tile.fileName;
    record.productId = static_cast<std::uint32_t>(tile.productIdentifier);
    record.fileFlags = tile.fileFlags;
    record.creationDay = static_cast<std::uint32_t>(tile.creationDay);
    record.fileSize = static_cast<std::uint32_t>(tile.fileSize);
    record.md5 = tile.md5;
    record.downloadFilePath = tile.downloadFilePath;
    if (!manager->InstallTile(mDataSetPath, downloadedFile, record)) return false;
    Remove(tile);
    return true;
}

bool TilesDataInstaller::UninstallTile(const std::string& fileName) {
    const std::shared_ptr<Tdm::OrvTileDataManager> manager = Tdm::TileManager_Shared();
    return manager && manager->UninstallTile(mDataSetPath, fileName);
}

std::vector<OrvGeoRect> TilesDataInstaller::GetInstalledExtents(int tileDataType,
                                                                const OrvGeoRect& rect) {
    std::vector<OrvGeoRect> extents;
    const std::shared_ptr<Tdm::OrvTileDataManager> manager = Tdm::TileManager_Shared();
    if (!manager || !KnownType(tileDataType)) return extents;
    // Resolution 0: the tile manager's default, every installed file.
    for (const Tdm::Tile& tile :
         manager->GetTiles(rect.lowerLeft, rect.upperRight, Tdm::ContentType(tileDataType), 0)) {
        extents.push_back(tile.extent);
    }
    return extents;
}

std::size_t TilesDataInstaller::CountInstalled(int tileDataType) {
    const std::shared_ptr<Tdm::OrvTileDataManager> manager = Tdm::TileManager_Shared();
    if (!manager || !KnownType(tileDataType)) return 0;
    return manager->GetTiles(Tdm::ContentType(tileDataType)).size();
}

std::uint64_t TilesDataInstaller::GetInstalledBytes(int tileDataType, const OrvGeoRect& rect) {
    const std::shared_ptr<Tdm::OrvTileDataManager> manager = Tdm::TileManager_Shared();
    if (!manager || !KnownType(tileDataType)) return 0;
    std::uint64_t bytes = 0;
    for (const Tdm::Tile& tile :
         manager->GetTiles(rect.lowerLeft, rect.upperRight, Tdm::ContentType(tileDataType), 0)) {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(tile.directory + tile.name, error);
        if (!error) bytes += size;
    }
    return bytes;
}

bool TilesDataInstaller::IsTileInstalled(unsigned int mapId) const {
    const std::shared_ptr<Tdm::OrvTileDataManager> manager = Tdm::TileManager_Shared();
    return manager && manager->IsMapIdLoaded(mapId);
}

std::shared_ptr<TilesDataInstaller> DataInstaller_Shared() {
    static std::once_flag once;
    static std::shared_ptr<TilesDataInstaller>* shared = nullptr;
    // Never destroyed: threads of the library may still ask it at exit.
    std::call_once(once, [] {
        shared = new std::shared_ptr<TilesDataInstaller>(std::make_shared<TilesDataInstaller>());
    });
    return *shared;
}

std::pair<std::uint32_t, std::uint32_t> GetQuadKeysIndexes(const std::string& fileName) {
    TilesDataDownloader::CoverageTileInfo file;
    file.fileName = fileName;
    return TilesDataDownloader::TilesCoverage::GetTileIndex(file);
}

}  // namespace Orvane
