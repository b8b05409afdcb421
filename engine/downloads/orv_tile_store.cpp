#include "engine/downloads/orv_tile_store.h"

#include "engine/tiles/orv_tile.h"

namespace Orvane {
namespace {

// The registry's calls with the empty folder: the only registered data set.
class DefaultTileStore final : public OrvTileStore {
public:
    bool Check(const UNI::String& family, const OrvGeoPoint& lowerLeft,
               const OrvGeoPoint& upperRight, bool missing, int kind,
               std::vector<UNI::String>& names) override {
        return OrvTile::Check(family, lowerLeft, upperRight, missing, kind, names);
    }
    bool GetCoverageStringList(std::vector<UNI::String>& pages, int kind,
                               unsigned pageSize) override {
        return OrvTile::GetCoverageStringList(pages, UNI::String(), kind, pageSize, false,
                                              UNI::String());
    }
    void FilterAlreadyUpToDateTiles(std::vector<OrvTileDescriptor>& tiles,
                                    std::uint64_t& totalBytes) override {
        OrvTile::FilterAlreadyUpToDateTiles(tiles, totalBytes, UNI::String());
    }
    int SingleInstall(const UNI::String& path, int version) override {
        return OrvTile::SingleInstall(path, version, nullptr, UNI::String());
    }
    int SingleInstall(const void* data, std::uint32_t size, int version) override {
        return OrvTile::SingleInstall(data, size, version, nullptr, UNI::String());
    }
    bool SetLastUpdated() override { return OrvTile::SetLastUpdated(UNI::String()); }
    bool ResetLastUpdated() override { return OrvTile::ResetLastUpdated(UNI::String()); }
    bool SaveCacheOnDisk() override { return OrvTile::SaveCacheOnDisk(UNI::String()); }
    bool FlushCoverageDB() override {
        return OrvTile::FlushCoverageDB(UNI::String(), UNI::String());
    }
    bool GetPublishedUGDcoverageLastModifiedDate(UNI::String& date) override {
        return OrvTile::GetPublishedUGDcoverageLastModifiedDate(date, UNI::String());
    }
    bool InstallPublishedCoverage(const UNI::String& file, const UNI::String& name,
                                  const UNI::String& date) override {
        return OrvTile::InstallPublishedCoverage(file, name, date, UNI::String());
    }
};

}  // namespace

std::shared_ptr<OrvTileStore> OrvTileStore::MakeDefault() {
    return std::make_shared<DefaultTileStore>();
}

}  // namespace Orvane
