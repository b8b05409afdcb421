#pragma once
// The SQLite manifest of a tiled-chart folder as the manifest collection
// needs it: its active flag, its creation with the map_tiles table, and its
// count of map rows. Reading its rows into tiles is the tile list factory's,
// which completes it; until then processing changes nothing.

#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/platform/uni/uni_string.h"

namespace SQLite {
class Database;
}

namespace Velmarsh::TileManager::Internal::ProductList {

class TileManifest {
public:
    explicit TileManifest(UNI::String path);
    ~TileManifest();
    TileManifest(const TileManifest&) = delete;
    TileManifest& operator=(const TileManifest&) = delete;

    // Owned by the manifest collection: builds skip an inactive manifest.
    bool mIsActive = false;

    const UNI::String& GetPath() const { return mPath; }
    // Makes the folder and the database with its map_tiles table and keeps
    // it open; false when it is open already or either cannot be made.
    bool CreateManifest();
    void Close();
    // The number of map rows; 0 when the manifest cannot be read.
    uint32_t GetTileManifestCount();
    // True when the manifest's tiles changed the tile lists.
    bool ProcessManifest();

private:
    // Opens on the engine's file layer, else SQLite's own files; reports
    // nothing (the caller tests mDatabase).
    void Open(int flags);

    const UNI::String mPath;
    std::unique_ptr<SQLite::Database> mDatabase;
    std::mutex mMutex;
};

}  // namespace Velmarsh::TileManager::Internal::ProductList
