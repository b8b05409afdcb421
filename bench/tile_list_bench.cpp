// The tile manager's lists against SQLite doing the same storage work in the
// same run:
// - Rebuild: a warm rebuild of one volume of 65,536 stored maps (its rows in
//   "mpl.db", the volume's directory as the scanner gives it) and a folder
//   manifest of 10,000 tile files, into the tile lists and indexes; the peer
//   runs the same SELECTs through SQLite's C interface on copies of the two
//   files and decodes the blobs into the same containers. The heap the lists
//   hold is reported as lists_MB.
// - Box: 10,000 box look-ups over 100,000 tiles of zooms 6 to 16, against an
//   SQLite R*Tree of the same boxes.
// - Install: 1,000 tile files installed into a folder (moved, checked by
//   MD5, recorded in its "manifest.db", taken into the lists), against 1,000
//   plain SQLite inserts of the same rows, one exclusive transaction each.
// Run pinned, release build: taskset -c 12-14 build/release/bench/tile_list_bench

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <openssl/evp.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/bench_ratio.h"
#include "engine/platform/env/syc_env.h"
#include "engine/platform/os/tsk.h"
#include "engine/platform/sql/sql.h"
#include "engine/products/tests/support/tm_tile_key_name.h"
#include "engine/products/tests/support/tm_tile_test_access.h"
#include "engine/products/tm_disk_info_collection.h"
#include "engine/products/tm_internal_tile_manager.h"
#include "engine/products/tm_tile.h"
#include "engine/products/tm_tile_list_factory.h"
#include "engine/storage/esm/esm.h"
#include "engine/storage/fil/fil_dsk.h"
#include "engine/storage/geo/geo_osm_tile.h"
#include "engine/storage/ufs/ufs_vfs.h"

namespace {

namespace fs = std::filesystem;
namespace Tm = Velmarsh::TileManager;
using Tm::Internal::TileManager;
using Tm::Internal::ProductList::MapListNode;
using Tm::Internal::ProductList::TileListFactory;
using Velmarsh::Razurarez::Semicircles::BoundingBox;
using Velmarsh::Razurarez::Semicircles::OsmTile;

// WriteProductList and the directory loop number the maps 0 to 65535 and store that number as a
// sub-file sector narrowed to 16 bits. This is the largest count that keeps the sectors distinct;
// map 65536 would wrap to sector 0.
constexpr uint32_t kStoredMaps = 65536;
constexpr uint32_t kManifestRows = 10000;
// Stored in each map row and set as the directory's disk_value. The peer selects its rows by the
// same key, so both places must agree.
constexpr int64_t kImageKey = 0x1234567;
constexpr uint16_t kDisk = 3;
constexpr uint32_t kIndexTiles = 100000;
constexpr int kQueries = 10000;
constexpr int kInstalls = 1000;

// Runs every statement in the text, which lets WriteProductList send its whole schema in one call.
// Any failure aborts the program, as a benchmark over half-written data would mean nothing.
void Exec(sqlite3* db, const std::string& text) {
    const char* sql = text.c_str();
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, error != nullptr ? error : "?");
        std::abort();
    }
}

// Creates the database if the file does not exist. The caller owns the handle and closes it.
sqlite3* Open(const fs::path& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::abort();
    return db;
}

// Shared by the warm manifest and the peer's install database, so both have the same columns.
// MapId is an INTEGER PRIMARY KEY and therefore the rowid itself, with no second index to
// maintain. WriteManifest inserts by position and depends on this column order.
constexpr char kManifestSchema[] =
    "CREATE TABLE IF NOT EXISTS map_tiles (MapId INTEGER NOT NULL CONSTRAINT PK_map_tiles "
    "PRIMARY KEY, FileName TEXT NULL, CreationDay INTEGER NOT NULL, FileSize INTEGER NOT NULL, "
    "Md5 TEXT NULL, DownloadedFilePath TEXT NULL, Expires INTEGER NOT NULL, FileFlags INTEGER NOT "
    "NULL, ProductIdentifier INTEGER NOT NULL, RemoveFile INTEGER NOT NULL);";

// Content type 9, top resolution 22, one resolution.
constexpr uint64_t kSatelliteFlags = (1ULL << 19) | (1U << 5) | 22;

// The file system over a temporary folder and the two databases of a warm
// start, written by SQLite itself; made once per program.
struct World {
    fs::path folder;
    MDB_img_directory_type directory;
    std::shared_ptr<TileManager> manager;

    World() {
        // mkdtemp writes the unique suffix into this array, so it has to be a writable local and
        // not a pointer to a literal.
        char pattern[] = "/tmp/quenmar_tile_list_bench_XXXXXX";
        if (mkdtemp(pattern) == nullptr) std::abort();
        folder = pattern;
        fs::create_directories(folder / "data" / "ngsr");
        fs::create_directories(folder / "data" / "tmp");
        WriteProductList(folder / "mpl.db");
        WriteManifest(folder / "data" / "ngsr" / "manifest.db");
        // Copied after the writers have closed their connections and before the engine starts, so
        // the peer gets identical, complete files and shares no locks with the engine.
        fs::copy_file(folder / "mpl.db", folder / "peer_mpl.db");
        fs::copy_file(folder / "data" / "ngsr" / "manifest.db", folder / "peer_manifest.db");
        for (uint32_t i = 0; i < kStoredMaps; ++i) {
            Velmarsh::Mdb::FileInfo entry;
            // Ties each directory entry to its database row through the sector: i = 41 gives
            // sector 41 and path "3:42", and WriteProductList stores map_id 42 with the index pair
            // 0, 41.
            entry.subfiles = {{0, static_cast<unsigned short>(i)}};
            entry.path = UNI::String(std::to_string(kDisk) + ":" + std::to_string(i + 1));
            directory.tiles.push_back(std::move(entry));
        }
        directory.disk_value = kImageKey;

        TSK_pwrp();
        SQL_pwrp();
        // Set before the file system layers start, so that engine paths such as
        // "/data/ngsr/manifest.db" lead into the temporary folder.
        SYC_env_set("INTERNAL_DATA_PATH", folder.c_str());
        UFS_pwrp();
        SQL_init();
        UFS_init();
        ESM_pwrp();
        FIL_pwrp();
        FIL_init();
        manager = std::make_shared<TileManager>();
        // The manager is published globally before Init runs, and the destructor withdraws it
        // before releasing it.
        Tm::Internal::TileManager_Set(manager);
        if (!manager->Init()) std::abort();
        // Registered once for the whole program; RebuildLists clears only the lists and then
        // processes the registered manifests again.
        manager->GetManifestCollection().AddManifest(UNI::String("/data/ngsr/manifest.db"));
    }
    // Undoes the setup in reverse: the global reference goes first, then this one, and the folder
    // is removed only when the world no longer holds the manager that worked in it.
    ~World() {
        Tm::Internal::TileManager_Set(nullptr);
        manager.reset();
        fs::remove_all(folder);
    }

    static void WriteProductList(const fs::path& path) {
        sqlite3* db = Open(path);
        // The text ends with BEGIN, so the inserts that follow share one transaction closed by the
        // COMMIT below. Without it each of the 65,536 rows would be a transaction of its own.
        Exec(db,
             "CREATE TABLE map_tiles( map_id INTEGER, count_fdr_idx INTEGER, fdr_idx BLOB, "
             "count_layers INTEGER, resolution BLOB, dem_resolution INTEGER, product_line "
             "INTEGER, product_vintage INTEGER, bounding_box_north INTEGER, bounding_box_east "
             "INTEGER, bounding_box_south INTEGER, bounding_box_west INTEGER, map_series "
             "INTEGER, count_copyrights INTEGER, copyrights_uids BLOB, imgkey INTEGER, "
             "product_info_id INTEGER, flag_bits INTEGER, content_type INTEGER, mar_bits "
             "INTEGER, PRIMARY KEY (imgkey, map_id));"
             "CREATE INDEX mapId ON map_tiles ( map_id );"
             "CREATE TABLE map_products( imgkey INTEGER PRIMARY KEY, mps_idx INTEGER, "
             "replace_part_list BLOB, part_num BLOB);"
             "CREATE TABLE copyrights( uid INTEGER PRIMARY KEY, copyright_text BLOB);"
             "CREATE TABLE vol_lbls( uid INTEGER PRIMARY KEY, major_version INTEGER, "
             "minor_version INTEGER, volume_label BLOB);"
             "PRAGMA user_version = 80;"
             "INSERT INTO copyrights VALUES (0, CAST('Survey' || char(0) AS BLOB));"
             "INSERT INTO map_products VALUES (" +
                 std::to_string(kImageKey) + ", 2, NULL, CAST('006-D0001-00' AS BLOB));" +
                 "BEGIN;");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO map_tiles VALUES (?, 1, ?, 2, ?, 0, 2, 0, ?, ?, ?, ?, 5, "
                           "1, ?, ?, 0, 0, 4, 0);",
                           -1, &insert, nullptr);
        // A fixed seed with the standard's exactly defined generator gives the same boxes on every
        // run.
        std::mt19937 random(211);
        for (uint32_t i = 0; i < kStoredMaps; ++i) {
            const uint32_t index[2] = {0, i};
            const uint8_t resolutions[2] = {18, 22};
            const int32_t copyright = 0;
            // South stays below 2^29 and west below 2^30, so adding the box size of 2^20 for north
            // and east cannot overflow 32 bits.
            const int32_t south = static_cast<int32_t>(random() % (1U << 29));
            const int32_t west = static_cast<int32_t>(random() % (1U << 30));
            sqlite3_bind_int64(insert, 1, i + 1);
            // SQLITE_STATIC makes SQLite keep only the pointer. That holds here because the arrays
            // live until the step in the same pass has used them, and the next pass binds again.
            sqlite3_bind_blob(insert, 2, index, sizeof index, SQLITE_STATIC);
            sqlite3_bind_blob(insert, 3, resolutions, sizeof resolutions, SQLITE_STATIC);
            sqlite3_bind_int(insert, 4, south + (1 << 20));
            sqlite3_bind_int(insert, 5, west + (1 << 20));
            sqlite3_bind_int(insert, 6, south);
            sqlite3_bind_int(insert, 7, west);
            sqlite3_bind_blob(insert, 8, &copyright, sizeof copyright, SQLITE_STATIC);
            sqlite3_bind_int64(insert, 9, kImageKey);
            if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
            // A statement that has been stepped must be reset before new values can be bound to
            // it.
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        Exec(db, "COMMIT;");
        sqlite3_close(db);
    }

    // Writes all rows in one transaction. Columns without a placeholder get the same constant in
    // each row, so only id, name and the bound flags are passed in.
    static void WriteManifest(const fs::path& path) {
        sqlite3* db = Open(path);
        Exec(db, kManifestSchema);
        Exec(db, "BEGIN;");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO map_tiles VALUES (?, ?, 20000, 4096, 'x', '', 0, ?, 9, 0);",
                           -1, &insert, nullptr);
        for (uint32_t i = 0; i < kManifestRows; ++i) {
            // Lays the names out 100 to a row so that none repeats: i = 257 gives x = 8057 and y =
            // 5002.
            const std::string name =
                tmtest::TileKeyName('S', 8000 + i % 100, 5000 + i / 100, 14, ".DAZ");
            // These ids start far above the stored maps' 1 to 65536 and below the installs'
            // 0x52000000, so the three sets never collide.
            sqlite3_bind_int64(insert, 1, 0x51000000 + i);
            sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 3, static_cast<sqlite3_int64>(kSatelliteFlags));
            if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        Exec(db, "COMMIT;");
        sqlite3_close(db);
    }
};

// Created by whichever benchmark asks first and then shared, since the engine's start-up calls in
// its constructor are meant to run once.
World& TheWorld() {
    static World world;
    return world;
}

// Counts the bytes malloc has handed out in the whole process, so a difference is meaningful only
// if nothing unrelated allocates between the two readings.
size_t HeapInUse() { return mallinfo2().uordblks; }

// Empties the lists, takes in the volume and then the manifests, and returns how many tiles the
// manager holds afterwards. The final GetAllTiles call is part of the timed work.
size_t RebuildLists(World& world) {
    world.manager->ClearTileLists();
    MapListNode node;
    // Gives "3:.", the same disk number that starts each map path in the directory.
    node.key = std::to_string(kDisk) + ":.";
    node.disk = kDisk;
    node.directory = world.directory;
    Tm::Internal::DiskInfoCollection disks;
    bool fromStorage = false;
    // fromStorage reports whether the volume's tiles came from the stored rows. A rebuild that
    // took another route would not match the peer's work, so it aborts.
    if (!TileListFactory::ProcessImg(node, disks, fromStorage) || !fromStorage) std::abort();
    world.manager->GetManifestCollection().ProcessManifests(disks);
    // The filter has all 32 bits set so that neither the stored maps nor the manifest tiles are
    // left out of the count.
    return world.manager->GetAllTiles(Tm::Filter(0xFFFFFFFFU)).size();
}

void Ours_Rebuild(benchmark::State& state) {
    World& world = TheWorld();
    world.manager->ClearTileLists();
    // Read with the lists empty, so the difference after one rebuild is what that rebuild leaves
    // allocated.
    const size_t before = HeapInUse();
    // This first rebuild is not timed. It supplies the heap figure and the check for 75,536 tiles,
    // and it warms the caches for the loop.
    size_t tiles = RebuildLists(world);
    const size_t held = HeapInUse() - before;
    if (tiles != kStoredMaps + kManifestRows) {
        std::fprintf(stderr, "rebuild gave %zu tiles\n", tiles);
        std::abort();
    }
    for (auto _ : state) {
        tiles = RebuildLists(world);
        benchmark::DoNotOptimize(tiles);
    }
    state.counters["lists_MB"] = static_cast<double>(held) / (1024.0 * 1024.0);
}

// The peer's record of one row, in the containers the stored rows decode to.
struct PeerTileRow {
    uint32_t mapId = 0;
    std::unordered_map<uint32_t, uint16_t> subfiles;
    std::vector<uint8_t> resolutions;
    std::set<int32_t> copyrights;
    // In column order: north, east, south, west.
    int32_t box[4] = {};
    // The remaining scalar columns, from dem_resolution to mar_bits, in the order of the index
    // table in Peer_Rebuild.
    uint32_t values[8] = {};
    std::string path;
};

// Holds the six columns the manifest SELECT names, in the same order.
struct PeerManifestRow {
    uint32_t mapId = 0;
    std::string fileName;
    uint32_t creationDay = 0;
    uint32_t fileSize = 0;
    std::string downloadPath;
    uint64_t flags = 0;
};

void Peer_Rebuild(benchmark::State& state) {
    World& world = TheWorld();
    // Both connections stay open across all passes, so SQLite's page cache is warm after the first
    // one.
    sqlite3* tilesDb = Open(world.folder / "peer_mpl.db");
    sqlite3* manifestDb = Open(world.folder / "peer_manifest.db");
    for (auto _ : state) {
        std::vector<PeerTileRow> rows;
        rows.reserve(kStoredMaps);
        sqlite3_stmt* select = nullptr;
        // One transaction around both SELECTs takes the read lock once instead of once per
        // statement.
        Exec(tilesDb, "BEGIN TRANSACTION;");
        // With SELECT * the column numbers used below follow the CREATE TABLE order in
        // WriteProductList; a column added or moved there shifts them.
        sqlite3_prepare_v2(tilesDb, "SELECT * from map_tiles WHERE imgkey = ?", -1, &select,
                           nullptr);
        sqlite3_bind_int64(select, 1, kImageKey);
        while (sqlite3_step(select) == SQLITE_ROW) {
            PeerTileRow row;
            row.mapId = static_cast<uint32_t>(sqlite3_column_int64(select, 0));
            const auto* index = static_cast<const uint8_t*>(sqlite3_column_blob(select, 2));
            const int indexBytes = sqlite3_column_bytes(select, 2);
            // The blob is a run of 8-byte pairs, key then value. Row 300 holds 0 and 300 and
            // becomes the entry 0 -> 300. The bound stops before an incomplete last pair, and an
            // empty blob gives no pairs.
            for (int at = 0; at + 8 <= indexBytes; at += 8) {
                uint32_t key = 0;
                uint32_t value = 0;
                // memcpy is used because SQLite promises no alignment for blob data.
                std::memcpy(&key, index + at, 4);
                std::memcpy(&value, index + at + 4, 4);
                row.subfiles.emplace(key, static_cast<uint16_t>(value));
            }
            const auto* levels = static_cast<const uint8_t*>(sqlite3_column_blob(select, 4));
            row.resolutions.assign(levels, levels + sqlite3_column_bytes(select, 4));
            const auto* ids = static_cast<const uint8_t*>(sqlite3_column_blob(select, 14));
            // The ids are packed 4 bytes each, and the set drops duplicates.
            for (int at = 0; at + 4 <= sqlite3_column_bytes(select, 14); at += 4) {
                int32_t id = 0;
                std::memcpy(&id, ids + at, 4);
                row.copyrights.insert(id);
            }
            for (int k = 0; k < 4; ++k) row.box[k] = sqlite3_column_int(select, 8 + k);
            // Skips the blobs, the counts, the box and the key, which are either decoded above or
            // not needed in the record.
            const int others[] = {5, 6, 7, 12, 16, 17, 18, 19};
            for (int k = 0; k < 8; ++k) {
                row.values[k] = static_cast<uint32_t>(sqlite3_column_int64(select, others[k]));
            }
            // The row's map by its sub-file sector, as the rebuild matches it.
            row.path = world.directory.tiles[row.subfiles[0]].path.cString();
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(select);
        sqlite3_prepare_v2(tilesDb, "SELECT * from map_products WHERE imgkey = ?", -1, &select,
                           nullptr);
        sqlite3_bind_int64(select, 1, kImageKey);
        std::string part;
        if (sqlite3_step(select) == SQLITE_ROW) {
            part = reinterpret_cast<const char*>(sqlite3_column_blob(select, 3));
        }
        sqlite3_finalize(select);
        Exec(tilesDb, "END TRANSACTION;");

        std::vector<PeerManifestRow> records;
        sqlite3_prepare_v2(manifestDb,
                           "SELECT MapId, FileName, CreationDay, FileSize, DownloadedFilePath, "
                           "FileFlags FROM map_tiles;",
                           -1, &select, nullptr);
        while (sqlite3_step(select) == SQLITE_ROW) {
            PeerManifestRow record;
            record.mapId = static_cast<uint32_t>(sqlite3_column_int64(select, 0));
            record.fileName = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
            record.creationDay = static_cast<uint32_t>(sqlite3_column_int64(select, 2));
            record.fileSize = static_cast<uint32_t>(sqlite3_column_int64(select, 3));
            // DownloadedFilePath may be NULL in the schema, and building a string from a null
            // pointer is undefined, so NULL becomes an empty path.
            const unsigned char* download = sqlite3_column_text(select, 4);
            record.downloadPath =
                download != nullptr ? reinterpret_cast<const char*>(download) : "";
            record.flags = static_cast<uint64_t>(sqlite3_column_int64(select, 5));
            records.push_back(std::move(record));
        }
        sqlite3_finalize(select);
        // A short read would make the peer look faster than it is, so both counts are checked on
        // each pass.
        if (rows.size() != kStoredMaps || records.size() != kManifestRows) std::abort();
        benchmark::DoNotOptimize(rows.data());
        benchmark::DoNotOptimize(records.data());
    }
    sqlite3_close(tilesDb);
    sqlite3_close(manifestDb);
}

// 100,000 tiles of one sea area and 10,000 views the size of a zoom-12 tile.
struct IndexData {
    // The random generator has a fixed seed, and queries are drawn from the boxes already made, so
    // the boxes must be complete first.
    std::vector<BoundingBox> boxes;
    std::vector<BoundingBox> queries;
    IndexData() {
        std::mt19937 random(6016);
        std::uniform_int_distribution<int> zoomOf(6, 16);
        for (uint32_t i = 0; i < kIndexTiles; ++i) {
            const auto zoom = static_cast<uint8_t>(zoomOf(random));
            // A zoom level has 2^zoom cells per axis, so ranges given as fractions of that number
            // cover about the same area at every zoom. Zoom 6 draws x from 32 to 39 and y from 16
            // to 21; with so few cells many tiles share a box, and only their ids tell them apart.
            const uint32_t cells = 1U << zoom;
            std::uniform_int_distribution<uint32_t> x(cells / 2, cells / 2 + cells / 9);
            std::uniform_int_distribution<uint32_t> y(cells / 4, cells / 4 + cells / 12);
            const uint32_t cx = x(random);
            const uint32_t cy = y(random);
            // The arguments are west, south, east, north. Tile rows count southwards, so the south
            // edge comes from row cy + 1. Taking 1 off the east edge keeps a tile from touching
            // its eastern neighbour when edges are compared inclusively.
            boxes.emplace_back(
                OsmTile::TileXToLongitude(cx, zoom), OsmTile::TileYToLatitude(cy + 1, zoom),
                OsmTile::TileXToLongitude(cx + 1, zoom) - 1, OsmTile::TileYToLatitude(cy, zoom));
        }
        std::uniform_int_distribution<uint32_t> pick(0, kIndexTiles - 1);
        for (int q = 0; q < kQueries; ++q) {
            const BoundingBox& near = boxes[pick(random)];
            // Each view is 2^21 units on a side, centred on the south-west corner of a randomly
            // picked tile, so it overlaps at least that tile.
            const int32_t span = 1 << 21;
            queries.emplace_back(near.west - span / 2, near.south - span / 2, near.west + span / 2,
                                 near.south + span / 2);
        }
    }
};

// One shared instance gives the engine and the R*Tree the same boxes and the same queries.
const IndexData& TheIndexData() {
    static const IndexData data;
    return data;
}

// Serves both as the content word of each indexed tile and as the filter of each query, so the
// filter rejects none of them and only the boxes decide.
constexpr uint32_t kGeneralContent = 1U << 2;

// A second manager, separate from the one in World. Tiles are added to it directly, without Init
// or a manifest, so the look-ups run over exactly these 100,000. It is filled on the first call
// and reused.
std::shared_ptr<TileManager> IndexedManager() {
    static const std::shared_ptr<TileManager> manager = [] {
        auto made = std::make_shared<TileManager>();
        const IndexData& data = TheIndexData();
        for (uint32_t i = 0; i < kIndexTiles; ++i) {
            Tm::Internal::TileTestAccess::Fields fields;
            fields.mapId = i + 1;
            fields.contentWord = kGeneralContent;
            fields.box = data.boxes[i];
            made->AddTile(Tm::Internal::TileTestAccess::MakeTileForTests(fields), 0, false);
        }
        return made;
    }();
    return manager;
}

// Total hits over all queries from the latest pass of each side. Zero means that side has not run
// yet, so the comparison waits for whichever benchmark comes second.
size_t g_oursFound = 0;
size_t g_peerFound = 0;

void Ours_Box(benchmark::State& state) {
    const std::shared_ptr<TileManager> manager = IndexedManager();
    const Tm::Filter filter(kGeneralContent);
    const IndexData& data = TheIndexData();
    for (auto _ : state) {
        size_t found = 0;
        for (const BoundingBox& query : data.queries) {
            // Each look-up builds its full result before the size is taken, which the peer matches
            // by collecting the ids.
            found += manager->GetTiles(query, filter, 0).size();
        }
        g_oursFound = found;
        benchmark::DoNotOptimize(found);
    }
    if (g_peerFound != 0 && g_peerFound != g_oursFound) state.SkipWithError("counts differ");
}

void Peer_Box(benchmark::State& state) {
    const IndexData& data = TheIndexData();
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    // rtree_i32 keeps coordinates as 32-bit integers. The plain rtree stores 32-bit floats, whose
    // rounding could change which boxes match. After the id, the columns must come as minimum and
    // maximum pairs.
    Exec(db, "CREATE VIRTUAL TABLE boxes USING rtree_i32(id, west, east, south, north);");
    Exec(db, "BEGIN;");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO boxes VALUES (?, ?, ?, ?, ?);", -1, &insert, nullptr);
    for (uint32_t i = 0; i < kIndexTiles; ++i) {
        const BoundingBox& box = data.boxes[i];
        sqlite3_bind_int64(insert, 1, i + 1);
        sqlite3_bind_int(insert, 2, box.west);
        sqlite3_bind_int(insert, 3, box.east);
        sqlite3_bind_int(insert, 4, box.south);
        sqlite3_bind_int(insert, 5, box.north);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Exec(db, "COMMIT;");
    sqlite3_stmt* select = nullptr;
    // Two boxes overlap when each starts no later than the other ends, edges included: a box
    // spanning 100 to 199 matches a query starting at 199. The placeholders take the query's west,
    // east, south and north in that order.
    sqlite3_prepare_v2(db,
                       "SELECT id FROM boxes WHERE east >= ? AND west <= ? AND north >= ? AND "
                       "south <= ?;",
                       -1, &select, nullptr);
    for (auto _ : state) {
        size_t found = 0;
        std::vector<uint32_t> ids;
        for (const BoundingBox& query : data.queries) {
            // Clearing keeps the capacity, so the vector stops allocating once it has grown to the
            // largest result.
            ids.clear();
            sqlite3_bind_int(select, 1, query.west);
            sqlite3_bind_int(select, 2, query.east);
            sqlite3_bind_int(select, 3, query.south);
            sqlite3_bind_int(select, 4, query.north);
            while (sqlite3_step(select) == SQLITE_ROW) {
                ids.push_back(static_cast<uint32_t>(sqlite3_column_int64(select, 0)));
            }
            sqlite3_reset(select);
            found += ids.size();
        }
        g_peerFound = found;
        benchmark::DoNotOptimize(found);
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    if (g_oursFound != 0 && g_peerFound != g_oursFound) state.SkipWithError("counts differ");
}

// Writes two lowercase digits per byte, so the 16-byte digest becomes 32 characters and a byte of
// 10 becomes "0a". The buffer of three leaves room for the terminator snprintf adds.
std::string Md5Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    std::string hex;
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

struct Download {
    std::string name;
    std::string bytes;
    std::string md5;
};

// Prepared once, so that generating contents and hashing them stays out of both install timings.
const std::vector<Download>& Downloads() {
    static const std::vector<Download> downloads = [] {
        std::vector<Download> made;
        for (int i = 0; i < kInstalls; ++i) {
            Download download;
            // Forty names to a row: i = 85 gives x = 9005 and y = 6002, so all 1,000 names differ.
            download.name = tmtest::TileKeyName('S', 9000 + i % 40, 6000 + i / 40, 14, ".DAZ");
            // Each file is 4096 copies of one byte taken from i. The byte repeats every 256 files,
            // so files 0 and 256 have equal contents and MD5 but different names.
            download.bytes.assign(4096, static_cast<char>(i));
            download.md5 = Md5Hex(download.bytes);
            made.push_back(std::move(download));
        }
        return made;
    }();
    return downloads;
}

// Both sides build their rows from this record inside the timed loop, so they store the same
// values and bear the same cost for it.
Tm::ManifestTileInfo RecordOf(int i, const Download& download) {
    Tm::ManifestTileInfo record;
    record.mapId = 0x52000000U + static_cast<uint32_t>(i);
    record.fileName = UNI::String(download.name);
    record.fileFlags = kSatelliteFlags;
    record.creationDay = 20000;
    record.fileSize = static_cast<uint32_t>(download.bytes.size());
    record.md5 = UNI::String(download.md5);
    record.productId = 9;
    return record;
}

void Ours_Install(benchmark::State& state) {
    World& world = TheWorld();
    const std::vector<Download>& downloads = Downloads();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A folder of its own each round: a manifest once registered stays
        // in the collection.
        const std::string folder = "/data/installs" + std::to_string(round++);
        // Drops the tiles of earlier rounds and of the rebuild benchmark, so each round installs
        // into empty lists.
        world.manager->ClearTileLists();
        for (const Download& download : downloads) {
            // The files are written again each round because an install moves them away. The
            // stream is a temporary that closes at the end of the statement, so the bytes are out
            // before timing resumes.
            std::ofstream(world.folder / "data" / "tmp" / download.name, std::ios::binary)
                << download.bytes;
        }
        state.ResumeTiming();
        for (int i = 0; i < kInstalls; ++i) {
            const Download& download = downloads[static_cast<size_t>(i)];
            // The manager gets paths as its own file system sees them, while the loop above wrote
            // the same files through the real folder.
            if (!world.manager->InstallTile(folder, "/data/tmp/" + download.name,
                                            RecordOf(i, download))) {
                state.SkipWithError("install failed");
                return;
            }
        }
    }
}

void Peer_Install(benchmark::State& state) {
    World& world = TheWorld();
    const std::vector<Download>& downloads = Downloads();
    const fs::path path = world.folder / "peer_installs.db";
    for (auto _ : state) {
        state.PauseTiming();
        // Each round starts with a new database, so the inserts never replace earlier rows. On the
        // first round there is no file, and remove simply returns false.
        fs::remove(path);
        sqlite3* db = Open(path);
        Exec(db, kManifestSchema);
        // Selects the rollback journal that is created and deleted with each transaction, so the
        // cost of that file work falls on every insert.
        Exec(db, "PRAGMA journal_mode = delete;");
        state.ResumeTiming();
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT OR REPLACE INTO map_tiles (MapId, FileName, CreationDay, "
                           "FileSize, Md5, DownloadedFilePath, Expires, FileFlags, "
                           "ProductIdentifier, RemoveFile) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, 0)",
                           -1, &insert, nullptr);
        for (int i = 0; i < kInstalls; ++i) {
            const Download& download = downloads[static_cast<size_t>(i)];
            const Tm::ManifestTileInfo record = RecordOf(i, download);
            // One transaction per row makes each record durable on its own, as separate installs
            // would be. A single transaction around the loop would remove most of the cost being
            // compared.
            Exec(db, "BEGIN EXCLUSIVE;");
            sqlite3_bind_int64(insert, 1, record.mapId);
            // The pointers may be static because the downloads live until the program ends.
            sqlite3_bind_text(insert, 2, download.name.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int64(insert, 3, record.creationDay);
            sqlite3_bind_int64(insert, 4, record.fileSize);
            sqlite3_bind_text(insert, 5, download.md5.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 6, "", -1, SQLITE_STATIC);
            sqlite3_bind_int64(insert, 7, static_cast<sqlite3_int64>(record.fileFlags));
            sqlite3_bind_int64(insert, 8, record.productId);
            if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
            sqlite3_reset(insert);
            Exec(db, "COMMIT;");
        }
        // Finalizing and closing count towards the time. The statement has to go first, because
        // sqlite3_close refuses a connection that still has one.
        sqlite3_finalize(insert);
        sqlite3_close(db);
    }
}

// Ours and the peer interleaved, so that a change of the machine's load
// meets both.
BENCHMARK(Peer_Rebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(Ours_Rebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(Peer_Box)->Unit(benchmark::kMillisecond);
BENCHMARK(Ours_Box)->Unit(benchmark::kMillisecond);
BENCHMARK(Peer_Install)->Unit(benchmark::kMillisecond)->Iterations(3);
// A fixed three rounds for each side, because every round needs 1,000 fresh files or a fresh
// database prepared while the timer is paused.
BENCHMARK(Ours_Install)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // The prefixes pair the benchmarks by the rest of their names, so Ours_Box is set against
    // Peer_Box; a new benchmark needs both names to get a ratio.
    bench::PrefixRatioReporter reporter("Ours_", "Peer_", "tile manager time / SQLite time");
    return bench::RunWithReporter(argc, argv, reporter);
}
