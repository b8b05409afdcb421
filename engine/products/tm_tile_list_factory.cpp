/*
 * Rebuilds the tile manager's lists from the folder manifests and the scanned map files, and
 * gathers notification bits on the way. Each scanned file becomes a node, either a disk image or a
 * single map, which is taken from the product-list storage when the stored rows still fit and is
 * otherwise read in full. Both routes end in InsertTile, which filters the tiles and hands them to
 * the manager. Replacement checks, saving and notifications follow the last node, because they
 * need the complete lists. The notification words and the directory reader are shared by the whole
 * process.
 */
#include "engine/products/tm_tile_list_factory.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>

#include "engine/mapdb/mdb/mdb_map_disk.h"
#include "engine/mapdb/mdb/mdb_map_id.h"
#include "engine/mapdb/mdb/mdb_services.h"
#include "engine/products/tm_builtin_products.h"
#include "engine/products/tm_disk_info_collection.h"
#include "engine/products/tm_internal_tile_manager.h"
#include "engine/products/tm_mpl_ld_info.h"
#include "engine/products/tm_power.h"
#include "engine/products/tm_tile.h"
#include "engine/storage/fil/fil_dsk.h"

namespace Velmarsh::TileManager::Internal::ProductList {

namespace {

constexpr uint16_t kExcludedProductLine = 14;
// Goes into the Tile constructor as it is, so it must stay equal to Tile::kNoProductInfo.
constexpr uint32_t kNoProductInfo = 0xFFFFFFFFU;
constexpr uint16_t kMdbMapFileLocation = 1;  // sub-files are files of their own

// The words live for the process; the building thread writes them, and
// SetNotificationBit may be called from the collections it calls into.
std::atomic<uint16_t> g_current{0};
// The word of the build before; its recalled-maps bit, once set, is carried through every later
// build.
std::atomic<uint16_t> g_previous{0};

std::mutex g_readerMutex;
// The reader is a local static, so it is constructed on first use and can be installed before this
// file's own globals would be ready. Hold g_readerMutex while touching the reference.
TileListFactory::DirectoryReader& Reader() {
    static TileListFactory::DirectoryReader reader;
    return reader;
}

// The volume directory through the installed reader; without one, as the
// map database's own reader does here, nothing.
void ReadDirectory(uint16_t disk, MDB_img_directory_type& directory) {
    TileListFactory::DirectoryReader reader;
    {
        // Only the copy is made under the lock. The reader then runs unlocked, so a slow one
        // blocks nobody and one that calls SetDirectoryReader does not deadlock.
        const std::lock_guard<std::mutex> lock(g_readerMutex);
        reader = Reader();
    }
    if (!reader) {
        MDB_process_img_directory();
        return;
    }
    // A failed read may leave a half-filled directory. Emptying it makes ProcessImg skip the
    // volume instead of working from part of its maps.
    if (reader(disk, &directory) != 0) directory = MDB_img_directory_type{};
}

// The volume's version as "major.minor", the minor in two digits.
std::string VersionTextOf(uint16_t disk) {
    uint8_t part[9] = {};
    uint16_t version = 0;
    // The empty text returned on failure matches no version in CheckRecalledMaps.
    if (FIL_dsk_get_prtnum_ver(disk, part, &version) != 0) return {};
    char text[16];
    // The low byte is the major number and the high byte the minor one, so 0x000B gives "11.00"
    // and 0x190B gives "11.25". The remainder keeps the minor at two digits.
    std::snprintf(text, sizeof text, "%u.%02u", static_cast<unsigned>(version & 0xFF),
                  static_cast<unsigned>(version >> 8) % 100);
    return text;
}

// Saturates instead of wrapping: 70000 becomes 65535, where a plain cast would give 4464.
uint16_t Clamp16(size_t count) { return count > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(count); }

}  // namespace

// Strips the extension, so "maps/a.img" gives "maps/a". A dot before the last slash belongs to a
// folder name, so "maps.v2/a" comes back unchanged.
std::string TileListFactory::NodeKeyOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
    return path.substr(0, dot);
}

void TileListFactory::SetDirectoryReader(DirectoryReader reader) {
    const std::lock_guard<std::mutex> lock(g_readerMutex);
    Reader() = std::move(reader);
}

// Returns false without a manager or when saving failed; in the second case the lists are built
// and in use all the same.
bool TileListFactory::BuildTileLists() {
    const std::shared_ptr<TileManager> manager = TileManager_Get();
    if (manager == nullptr) return false;
    manager->SetBuilding(true);
    manager->ClearTileLists();

    // The recalled bit survives in g_previous even when the last build did not set it. If build 1
    // finds recalled maps and build 2 does not, build 3 still sees the bit as already announced.
    // The previous word must be taken before g_current is cleared.
    const uint16_t sticky = g_previous.load() & kRecalledMapsBit;
    g_previous = static_cast<uint16_t>(g_current.load() | sticky);
    g_current = 0;

    // An open cache that cannot be read is opened again, which checks it and
    // makes it afresh when damaged; a closed one (not yet opened, or closed
    // for the file layer's power-down) stays closed. Without a cache the map
    // files are read in full all the same.
    Storage& storage = manager->GetStorage();
    if ((!manager->LoadCopyrightsFromStorage() || !manager->LoadProductInfosFromStorage()) &&
        storage.IsOpen()) {
        storage.Close();
        storage.Init();
        if (manager->LoadCopyrightsFromStorage()) manager->LoadProductInfosFromStorage();
    }
    MapListNodes nodes;
    PreprocessMapFiles(nodes);

    DiskInfoCollection disks;
    bool changed = manager->GetManifestCollection().ProcessManifests(disks);
    bool newFiles = false;
    for (const auto& [key, node] : nodes) {
        // The file is processed before its result is joined to "changed"; writing the call behind
        // the "||" would skip every file after the first one that added something.
        bool fromStorage = false;
        const bool added = node.disk == MapListNode::kNoDisk ? ProcessGmp(node, fromStorage)
                                                             : ProcessImg(node, disks, fromStorage);
        changed = changed || added;
        // A file that gave nothing has nothing to store.
        if (added && !fromStorage) newFiles = true;
    }
    disks.Publish();

    // Both replacement checks wait until the loop is over, so that they see the images of all
    // volumes, whatever order the nodes came in.
    manager->GetImageMap().CheckReplacementMaps(manager.get());
    if (manager->GetRpdCollection().CheckReplacementMaps(
            manager->GetImageMap(), manager->GetTileMap(), manager->GetGeneralGeoRefMap(),
            manager->GetRoutingGraphGeoRefMap(), manager->GetG1GeoRefMap())) {
        g_current |= kReplacementBit;
    }
    manager->GetGeneralGeoRefMap().SetBuilding(false);
    manager->GetRoutingGraphGeoRefMap().SetBuilding(false);
    manager->GetG1GeoRefMap().SetBuilding(false);

    // Tiles that all came from storage need no save, and the build then counts as saved.
    const bool saved = !newFiles || manager->Save();
    // After a failed save the texts stay in memory: the database does not
    // hold them for the tiles that name them.
    if (saved) {
        manager->GetCopyrightCollection().ClearStrings();
        manager->GetProductInfoCollection().ClearProductInfos();
    }
    MapProperties merged;
    manager->GetImageMap().UpdateGlobalMapProperties(merged);
    manager->GetMapProperties().UpdateProperties(merged);

    if (changed) SendNotifications();
    manager->SetBuilding(false);
    return saved;
}

// Turns the scanned paths into nodes and works out how many maps the progress display should
// expect: 10 manifest maps, a volume with 40 maps and 2 single files give 52. Counting must finish
// before the reading state is set with that total.
void TileListFactory::PreprocessMapFiles(MapListNodes& nodes) {
    tm_mpl_ld_info_set_state_counting();
    uint32_t expected = 0;
    if (const std::shared_ptr<TileManager> manager = TileManager_Get()) {
        expected = manager->GetManifestCollection().GetManifestMapCount();
    }
    std::vector<std::string> files;
    FileScanner::ScannedFilesGet(files);
    for (const std::string& path : files) {
        MapListNode node;
        node.disk = FIL_ufs_get_disk(path.c_str());
        if (node.disk != MapListNode::kNoDisk) {
            // Every file on the same disk gets the same key, such as "3:.", so a volume ends up as
            // one node.
            char key[16];
            std::snprintf(key, sizeof key, "%d:.", static_cast<int>(node.disk));
            node.key = key;
            FIL_disk_stats_type stats{};
            // When the disk does not answer, its node keeps an empty directory, and ProcessImg
            // later returns false for it.
            if (FIL_dsk_stats(node.disk, &stats) == 0) {
                ReadDirectory(node.disk, node.directory);
                expected += static_cast<uint32_t>(node.directory.tiles.size());
            }
        } else {
            node.key = NodeKeyOf(path);
            ++expected;
        }
        // The key is copied first because the node, with its own key, is moved in the same call.
        // For paths that share a key the last one wins.
        std::string key = node.key;
        nodes.insert_or_assign(std::move(key), std::move(node));
    }
    tm_mpl_ld_info_set_state_reading(expected);
}

// Returns true once the map was loaded or read, even if InsertTile then leaves the tile out;
// loadedFromStorage tells the caller whether there is anything new to save.
bool TileListFactory::ProcessGmp(const MapListNode& node, bool& loadedFromStorage) {
    loadedFromStorage = false;
    if (node.key.empty()) return false;
    const std::shared_ptr<TileManager> manager = TileManager_Get();
    if (manager == nullptr) return false;
    const uint32_t mapId = MDB_get_gmp_map_id(node.key.c_str(), MDB_FP_IDX_UFS);
    StorageTileInfo stored;
    // A map id of 0 skips the storage and goes straight to the full read.
    if (mapId != 0 && manager->GetStorage().LoadTile(mapId, stored) == Storage::kLoaded) {
        // The path comes from the present scan, not from the stored row.
        stored.filePath = UNI::String(node.key);
        InsertTile(std::make_shared<Tile>(stored, nullptr, false, false));
        loadedFromStorage = true;
        // The full read reports progress through the factory's callback; this route has no
        // factory, so it counts the map itself.
        tm_mpl_inc_tile_ld_prcnt();
        return true;
    }

    Mdb::VolumeLabelManager labels;
    Mdb::MapTileFactory factory([] { tm_mpl_inc_tile_ld_prcnt(); }, labels);
    Mdb::FileInfo file;
    file.location = kMdbMapFileLocation;
    file.path = UNI::String(node.key);
    if (!factory.ProcessTile(file, nullptr, MapListNode::kNoDisk)) return false;
    const std::set<int32_t> copyrightIds =
        manager->GetCopyrightCollection().InsertItems(factory.GetCopyrights());
    const std::unordered_map<uint16_t, uint32_t> productInfoIds =
        manager->GetProductInfoCollection().InsertProductInfos(labels.GetVolumeLabelList());
    const Mdb::TileInfo& record = factory.GetTileInfo();
    if (factory.GetMetFlag()) g_current |= kMetSectionBit;
    InsertTile(std::make_shared<Tile>(
        record, nullptr, false, false, copyrightIds,
        GetProductInfoId(static_cast<uint16_t>(record.volume_label_index), productInfoIds)));
    return true;
}

bool TileListFactory::ProcessImg(const MapListNode& node, DiskInfoCollection& disks,
                                 bool& loadedFromStorage) {
    loadedFromStorage = false;
    if (node.disk == MapListNode::kNoDisk || node.directory.tiles.empty()) return false;
    const std::shared_ptr<TileManager> manager = TileManager_Get();
    if (manager == nullptr) return false;
    bool local = false;
    const bool builtIn = tm_is_disk_builtin_map(node.disk, &local);
    // Splits built-in volumes in two: a built-in disk that is not local is remote.
    const bool remote = builtIn && !local;
    const MDB_img_directory_type& directory = node.directory;

    std::vector<StorageTileInfo> rows;
    StorageImageInfo image;
    // The lookup uses the volume's disk value together with its map count, so both come from the
    // directory just read.
    if (manager->GetStorage().LoadDisk(static_cast<int64_t>(directory.disk_value),
                                       static_cast<uint32_t>(directory.tiles.size()), rows,
                                       image) == Storage::kLoaded) {
        // A row names its map by the directory sector of the map's first
        // sub-file, which the volume's directory gives each entry.
        std::unordered_map<uint16_t, const Mdb::FileInfo*> bySector;
        bySector.reserve(directory.tiles.size());
        for (const Mdb::FileInfo& entry : directory.tiles) {
            // Entries without sub-file 0 cannot be matched and stay out of the index. The stored
            // pointers refer into the node's directory, which must not change while they are used.
            if (const auto sector = entry.subfiles.find(0); sector != entry.subfiles.end()) {
                bySector.emplace(sector->second, &entry);
            }
        }
        bool allFound = true;
        for (StorageTileInfo& row : rows) {
            const auto fileId = row.subfileIndex.find(0);
            const auto entry =
                fileId == row.subfileIndex.end() ? bySector.end() : bySector.find(fileId->second);
            // One row without a matching entry discards the whole stored volume, and the code
            // falls through to the full read; no tile has been inserted by then.
            if (entry == bySector.end()) {
                allFound = false;
                break;
            }
            row.filePath = entry->second->path;
        }
        if (allFound) {
            tm_mpl_inc_tiles_ld_prcnt(Clamp16(directory.tiles.size()));
            loadedFromStorage = true;
            // The rows are used under the disk number of this scan, which becomes the image's disk
            // id.
            image.diskNumber = node.disk;
            return InsertImageFromStorage(rows, image, remote, local, disks);
        }
    }

    Mdb::MapDiskFactory factory([] { tm_mpl_inc_tile_ld_prcnt(); });
    if (!factory.ProcessDisk(node.disk, directory)) return false;
    const std::set<int32_t> copyrightIds =
        manager->GetCopyrightCollection().InsertItems(factory.GetCopyrights());
    const std::unordered_map<uint16_t, uint32_t> productInfoIds =
        manager->GetProductInfoCollection().InsertProductInfos(
            factory.GetVolumeLabels().GetVolumeLabelList());
    if (factory.GetMetFlag() != 0) g_current |= kMetSectionBit;
    // The recalled products are told apart by their family.
    if (!factory.GetTiles().empty()) {
        CheckRecalledMaps(VersionTextOf(node.disk), factory.GetTiles().front().family_id);
    }
    return InsertImageFromFile(factory.GetTiles(), factory.GetImgInfo(), copyrightIds,
                               productInfoIds, remote, local, disks);
}

bool TileListFactory::InsertImageFromStorage(const std::vector<StorageTileInfo>& tiles,
                                             const StorageImageInfo& stored, bool remote,
                                             bool local, DiskInfoCollection& disks) {
    const std::shared_ptr<TileManager> manager = TileManager_Get();
    if (manager == nullptr) return false;
    Image::Record record;
    record.partNumber = stored.partNumber;
    record.diskId = stored.diskNumber;
    record.mpsIndex = stored.mpsIdx;
    record.imageKey = stored.imageKey;
    record.replacementPartNumbers = stored.replacedPartNumbers;
    auto image = std::make_shared<Image>(record, remote || local);
    manager->GetImageMap().AddImage(image);
    for (const StorageTileInfo& row : tiles) {
        auto tile = std::make_shared<Tile>(row, image, remote, local);
        // The image is given every tile of the volume, including those InsertTile then filters
        // out, and the count passed to the disk list covers them too.
        image->AddTile(*tile, tile->GetMapProperties());
        InsertTile(tile);
    }
    disks.Add(UNI::String(stored.partNumber), Clamp16(tiles.size()), 0);
    return !tiles.empty();
}

bool TileListFactory::InsertImageFromFile(
    const std::vector<Mdb::TileInfo>& tiles, const Mdb::ImgInfo& img,
    const std::set<int32_t>& copyrightIds,
    const std::unordered_map<uint16_t, uint32_t>& productInfoIds, bool remote, bool local,
    DiskInfoCollection& disks) {
    const std::shared_ptr<TileManager> manager = TileManager_Get();
    if (manager == nullptr) return false;
    auto image = std::make_shared<Image>(img, remote || local);
    manager->GetImageMap().AddImage(image);
    for (const Mdb::TileInfo& record : tiles) {
        auto tile = std::make_shared<Tile>(
            record, image, remote, local, copyrightIds,
            GetProductInfoId(static_cast<uint16_t>(record.volume_label_index), productInfoIds));
        image->AddTile(*tile, tile->GetMapProperties());
        InsertTile(tile);
    }
    disks.Add(UNI::String(img.part_number), Clamp16(tiles.size()), 0);
    return !tiles.empty();
}

bool TileListFactory::ShouldTileBeInserted(const Tile& tile) {
    return tile.GetProductLine() != kExcludedProductLine;
}

bool TileListFactory::InsertTile(const std::shared_ptr<Tile>& tile) {
    const std::shared_ptr<TileManager> manager = TileManager_Get();
    // The filter comes before the bits are gathered, so an excluded tile neither raises the demo
    // notification nor adds to the manager's aggregated bits.
    if (tile == nullptr || manager == nullptr || !ShouldTileBeInserted(*tile)) return false;
    if ((tile->GetFlagBits() & (1U << Tile::kDemoMap)) != 0) g_current |= kDemoMapBit;
    manager->AggregateMarNodeBits(*tile);
    return manager->AddTile(tile, 0, false);
}

uint32_t TileListFactory::GetProductInfoId(
    uint16_t volumeLabelId, const std::unordered_map<uint16_t, uint32_t>& productInfoIds) {
    // A label with no product info is normal and gives the "none" value, not an error.
    const auto found = productInfoIds.find(volumeLabelId);
    return found == productInfoIds.end() ? kNoProductInfo : found->second;
}

bool TileListFactory::CheckRecalledMaps(const std::string& version, uint16_t product) {
    // Comparing five characters demands the full "11.00"; "11.01" and an empty version both fail.
    if ((product != 29 && product != 31) || version.compare(0, 5, "11.00") != 0) return false;
    g_current |= kRecalledMapsBit;
    return true;
}

void TileListFactory::SetNotificationBit(uint8_t bit) {
    // Takes a bit index, not a mask: 3 sets 0x0008. Indexes from 16 up do not fit the word and are
    // ignored. A bit set between builds moves to g_previous when the next build starts.
    if (bit < 16) g_current |= static_cast<uint16_t>(1U << bit);
}

void TileListFactory::SendNotifications() {
    const uint16_t current = g_current.load();
    // Recalled maps are announced only when the bit is new, while the demo, replacement and
    // met-section messages repeat with each changed build that sets their bits.
    if ((current & kRecalledMapsBit) != 0 && (g_previous.load() & kRecalledMapsBit) == 0) {
        tm_send_notification(5, 0);
    }
    if ((current & kDemoMapBit) != 0) tm_send_notification(3, 1);
    if ((current & kReplacementBit) != 0) tm_send_notification(4, 0);
    if ((current & kMetSectionBit) != 0) tm_send_notification(12, 0);
    // Sent last and without a condition, so every build that changed something ends with it.
    tm_send_notification(0, 0);
}

}  // namespace Velmarsh::TileManager::Internal::ProductList
