#pragma once
// The tile-list build: every tile list of the tile manager made again, in
// one pass, from the folders' tile manifests and the map files the scanner
// found. What the product-list database already knows of a map file is taken
// from it (a stand-alone map gives only its map id, a volume only its
// directory); only new files are read in full, and their rows are saved once
// at the end. Builds are serialised by their caller (the card-update lock,
// on the scanner task); the factory keeps no state but its notification
// words.
//
// When the database cannot be used, it is made afresh and the map files are
// read in full; when the save fails, the lists stay as built (the build
// answers false): a cache the device cannot write never hides maps that are
// there.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/mapdb/mdb/mdb_img_directory.h"
#include "engine/mapdb/mdb/mdb_tile_info.h"
#include "engine/products/tm_storage_records.h"

namespace Velmarsh::Mdb {
struct ImgInfo;
}

namespace Velmarsh::TileManager::Internal {

class DiskInfoCollection;
class Tile;

namespace ProductList {

struct MapListNode {
    static constexpr uint16_t kNoDisk = 128;  // a stand-alone map file
    std::string key;
    uint16_t disk = kNoDisk;
    MDB_img_directory_type directory;
};

// By key; a later node of an equal key replaces the earlier one.
using MapListNodes = std::map<std::string, MapListNode>;

class TileListFactory {
public:
    // Bits of the notification words, and the notification each sends.
    static constexpr uint16_t kRecalledMapsBit = 0x2;  // kind 5, once a process
    static constexpr uint16_t kDemoMapBit = 0x4;       // kind 3, value 1
    static constexpr uint16_t kReplacementBit = 0x8;   // kind 4
    static constexpr uint16_t kMetSectionBit = 0x80;   // kind 12

    // Reads a mounted volume's directory (its disk number): 0 when read.
    using DirectoryReader = std::function<int(uint16_t disk, MDB_img_directory_type* directory)>;

    // True when the lists were built and, when new map files were read,
    // their rows saved.
    static bool BuildTileLists();

    static void PreprocessMapFiles(MapListNodes& nodes);
    static bool ProcessGmp(const MapListNode& node, bool& loadedFromStorage);
    static bool ProcessImg(const MapListNode& node, DiskInfoCollection& disks,
                           bool& loadedFromStorage);
    static bool InsertImageFromStorage(const std::vector<StorageTileInfo>& tiles,
                                       const StorageImageInfo& image, bool remote, bool local,
                                       DiskInfoCollection& disks);
    static bool InsertImageFromFile(const std::vector<Mdb::TileInfo>& tiles,
                                    const Mdb::ImgInfo& image,
                                    const std::set<int32_t>& copyrightIds,
                                    const std::unordered_map<uint16_t, uint32_t>& productInfoIds,
                                    bool remote, bool local, DiskInfoCollection& disks);
    static bool InsertTile(const std::shared_ptr<Tile>& tile);
    // False for product line 14 alone.
    static bool ShouldTileBeInserted(const Tile& tile);
    // 0xFFFFFFFF for a volume-label id without an entry.
    static uint32_t GetProductInfoId(uint16_t volumeLabelId,
                                     const std::unordered_map<uint16_t, uint32_t>& productInfoIds);
    // Products 29 and 31 of version "11.00": sets the recalled-maps bit.
    static bool CheckRecalledMaps(const std::string& version, uint16_t product);
    static bool SkipUnresolvedUpdate(bool /*unresolved*/) { return false; }

    // Sets bit 1 << bit of the running build's word; called from within a
    // build only.
    static void SetNotificationBit(uint8_t bit);
    static void SendNotifications();

    // The key of a map file's node: the path without its name's extension
    // (a dot in a folder name is no extension).
    static std::string NodeKeyOf(const std::string& path);

    // The reader of volume directories; the default reads none, so that
    // mounted volumes give no tiles. Empty restores the default. Tests set it
    // through tests/support/tm_tile_list_factory_for_tests.h.
    static void SetDirectoryReader(DirectoryReader reader);
};

}  // namespace ProductList

}  // namespace Velmarsh::TileManager::Internal
