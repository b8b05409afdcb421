#pragma once
// The least of the tile manager that the map-database reader asks: whether a
// map identifier is loaded and which map file an installed tile reads. The
// manager proper is not part of the engine; ITileManager_Get answers the
// manager a test installed, or null.

#include <cstdint>
#include <memory>
#include <utility>

#include "engine/mapdb/mdb/mdb_file_info.h"

namespace Velmarsh::TileManager {

namespace Internal {

class FileInfo {
public:
    FileInfo() = default;
    explicit FileInfo(Mdb::FileInfo mdb) : mMdb(std::move(mdb)) {}
    const Mdb::FileInfo& GetMdbFileInfo() const { return mMdb; }

private:
    Mdb::FileInfo mMdb;
};

class Tile {
public:
    Tile() = default;
    explicit Tile(FileInfo file) : mFile(std::move(file)) {}
    const FileInfo& GetFileInfo() const { return mFile; }

private:
    FileInfo mFile;
};

}  // namespace Internal

class ITileManager {
public:
    virtual ~ITileManager() = default;
    // True when a tile with the map identifier is loaded.
    virtual bool IsMapIdLoaded(uint32_t mapId) const = 0;
    // The installed tile; expired when the tile is gone.
    virtual std::weak_ptr<Internal::Tile> GetTile(uint32_t tileId) const = 0;
};

// The process-wide tile manager, or null when none is installed.
std::shared_ptr<ITileManager> ITileManager_Get();
// Installs manager (null removes it); for the start-up path and tests.
void ITileManager_Set(std::shared_ptr<ITileManager> manager);

}  // namespace Velmarsh::TileManager
