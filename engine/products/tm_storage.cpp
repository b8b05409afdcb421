// The product-list database over the SQL wrapper. Table map_tiles: one row
// per tile and disk image, its twenty columns bound and read by position;
// map_products: one row per image; copyrights and vol_lbls: one row per text,
// each text followed by a zero byte.

#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "engine/platform/env/syc_env.h"
#include "engine/platform/sql/sql.h"
#include "engine/platform/sql/sql_ufs_sqlite3.h"
#include "engine/products/tm_image_map.h"
#include "engine/products/tm_product_collections.h"
#include "engine/products/tm_tile.h"

namespace Velmarsh::TileManager::Internal::ProductList {

namespace {

// The insert names no columns and the reads use SELECT *, so this order is the contract with
// TileColumn. The key pairs image and tile, so a tile found on two images has two rows.
constexpr char kCreateMapTiles[] =
    "CREATE TABLE IF NOT EXISTS map_tiles( map_id INTEGER, count_fdr_idx INTEGER, fdr_idx BLOB, "
    "count_layers INTEGER, resolution BLOB, dem_resolution INTEGER, product_line INTEGER, "
    "product_vintage INTEGER, bounding_box_north INTEGER, bounding_box_east INTEGER, "
    "bounding_box_south INTEGER, bounding_box_west INTEGER, map_series INTEGER, "
    "count_copyrights INTEGER, copyrights_uids BLOB, imgkey INTEGER, product_info_id INTEGER, "
    "flag_bits INTEGER, content_type INTEGER, mar_bits INTEGER, PRIMARY KEY (imgkey, map_id));";
// LoadTile searches by map_id alone, which the primary key cannot serve because it begins with
// imgkey.
constexpr char kCreateIndex[] = "CREATE INDEX mapId ON map_tiles ( map_id );";
constexpr char kCreateMapProducts[] =
    "CREATE TABLE IF NOT EXISTS map_products( imgkey INTEGER PRIMARY KEY, mps_idx INTEGER, "
    "replace_part_list BLOB, part_num BLOB);";
constexpr char kCreateCopyrights[] =
    "CREATE TABLE IF NOT EXISTS copyrights( uid INTEGER PRIMARY KEY, copyright_text BLOB);";
constexpr char kCreateVolumeLabels[] =
    "CREATE TABLE IF NOT EXISTS vol_lbls( uid INTEGER PRIMARY KEY, major_version INTEGER, "
    "minor_version INTEGER, volume_label BLOB);";
// SQLite drops an index with its table, so mapId needs no statement of its own and can be created
// again afterwards.
constexpr const char* kDrops[] = {
    "DROP TABLE IF EXISTS map_tiles",
    "DROP TABLE IF EXISTS map_products",
    "DROP TABLE IF EXISTS copyrights",
    "DROP TABLE IF EXISTS vol_lbls",
};
// One mark per column of map_tiles. A row with the same image key and map id is overwritten, so
// saving again does not fail on duplicates.
constexpr char kInsertTile[] =
    "INSERT OR REPLACE INTO map_tiles VALUES ( ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
    "?, ?, ?, ? );";

// Column positions of map_tiles.
enum TileColumn : int {
    // These numbers serve both as bind index and as read column, counted from 0. A new column
    // needs a change here, in the create text and in the marks of the insert, and a new
    // kLayoutVersion so that existing files are rebuilt.
    kMapId = 0,
    kCountFdrIdx,
    kFdrIdx,
    kCountLayers,
    kResolution,
    kDemResolution,
    kProductLine,
    kProductVintage,
    kNorth,
    kEast,
    kSouth,
    kWest,
    kMapSeries,
    kCountCopyrights,
    kCopyrightsUids,
    kImgKey,
    kProductInfoId,
    kFlagBits,
    kContentType,
    kMarBits,
};

// Statements without rows end with SQL_RSLT_DONE, not with the SQL_RSLT_OK that the prepare and
// bind calls give.
bool Done(uint8_t result) { return result == SQL_RSLT_DONE; }

bool Run(SQL_dbhndl_struct* db, const char* sql) { return Done(SQL_exec_utf8(db, sql)); }

// Finalises its statement however the scope is left.
class Statement {
public:
    // mStatement is declared before mPrepared, so its null initialiser runs before the prepare
    // call fills it. In the other order the handle would be reset to null and never finalised.
    Statement(SQL_dbhndl_struct* db, const char* sql)
        : mPrepared(SQL_prepare_utf8(db, sql, &mStatement) == SQL_RSLT_OK &&
                    mStatement != nullptr) {}
    ~Statement() { SQL_finalize(&mStatement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool Prepared() const { return mPrepared; }
    SQL_stmt_struct* Get() const { return mStatement; }

private:
    SQL_stmt_struct* mStatement = nullptr;
    bool mPrepared;
};

const uint8_t* BlobOf(SQL_stmt_struct* statement, int column, size_t& length) {
    // A length of zero or less becomes 0, so a negative one cannot turn into a huge size_t. In
    // SQLite the blob pointer lasts only until the statement is stepped, reset or finalised, so
    // its content has to be copied out before that.
    const int32_t bytes = SQL_read_blob_len(statement, column);
    length = bytes > 0 ? static_cast<size_t>(bytes) : 0;
    return static_cast<const uint8_t*>(SQL_read_blob(statement, column));
}

// The blob's text up to its zero byte, never past its end.
std::string TextOf(SQL_stmt_struct* statement, int column) {
    size_t length = 0;
    const uint8_t* blob = BlobOf(statement, column, length);
    return StoredRow::ReadText(blob, length);
}

// A text and its terminating zero byte.
bool BindText(SQL_stmt_struct* statement, int index, const std::string& text) {
    // The size counts the zero byte that c_str() adds: "ABC" is stored as 4 bytes and an empty
    // text as 1, which tells it from an absent value.
    return SQL_bind_blob(statement, index, text.c_str(), static_cast<int32_t>(text.size() + 1)) ==
           SQL_RSLT_OK;
}

bool BindBlob(SQL_stmt_struct* statement, int index, const std::vector<uint8_t>& bytes) {
    return SQL_bind_blob(statement, index, bytes.data(), static_cast<int32_t>(bytes.size())) ==
           SQL_RSLT_OK;
}

// Reads the row the statement stands on. False when a blob's length is not
// what its count says: the row is inconsistent and the record is partly
// filled; nothing is read past a blob's end.
bool ReadTileRow(SQL_stmt_struct* statement, StorageTileInfo& tile) {
    tile.mapId = SQL_read_uint32(statement, kMapId);
    size_t length = 0;
    const uint8_t* blob = nullptr;
    // A count of 0 skips the blob, which SaveTileRow leaves unbound in that case. Otherwise count
    // and length must agree, and the first mismatch ends the reading with the later fields
    // untouched.
    if (const uint32_t count = SQL_read_uint32(statement, kCountFdrIdx); count != 0) {
        blob = BlobOf(statement, kFdrIdx, length);
        if (!StoredRow::ReadSubfileIndex(count, blob, length, tile.subfileIndex)) return false;
    }
    if (const uint32_t count = SQL_read_uint32(statement, kCountLayers); count != 0) {
        blob = BlobOf(statement, kResolution, length);
        if (!StoredRow::ReadResolutions(count, blob, length, tile.resolutions)) return false;
    }
    tile.demResolution = SQL_read_uint32(statement, kDemResolution);
    tile.productLine = static_cast<uint16_t>(SQL_read_uint32(statement, kProductLine));
    StoredRow::UnpackVintage(SQL_read_uint32(statement, kProductVintage), tile.vintageYear,
                             tile.vintageBytes);
    // The box is built from west, south, east, north, while the table stores north, east, south,
    // west. Coordinates can be negative, so they are read with the signed call.
    tile.boundingBox = Razurarez::Semicircles::BoundingBox(
        SQL_read_sint32(statement, kWest), SQL_read_sint32(statement, kSouth),
        SQL_read_sint32(statement, kEast), SQL_read_sint32(statement, kNorth));
    tile.mapSeries = static_cast<uint16_t>(SQL_read_uint32(statement, kMapSeries));
    if (const uint32_t count = SQL_read_uint32(statement, kCountCopyrights); count != 0) {
        blob = BlobOf(statement, kCopyrightsUids, length);
        if (!StoredRow::ReadCopyrightIds(count, blob, length, tile.copyrightIds)) return false;
    }
    tile.productInfoId = SQL_read_uint32(statement, kProductInfoId);
    tile.flagBits = SQL_read_uint32(statement, kFlagBits);
    tile.contentTypeBits = SQL_read_uint32(statement, kContentType);
    tile.marBits = SQL_read_uint32(statement, kMarBits);
    return true;
}

bool SaveTileRow(SQL_dbhndl_struct* db, int64_t imageKey, const Tile& tile) {
    Statement insert(db, kInsertTile);
    if (!insert.Prepared()) return false;
    SQL_stmt_struct* s = insert.Get();
    const SubfileIndex index(tile.GetFileInfo().GetMdbFileInfo().subfiles.begin(),
                             tile.GetFileInfo().GetMdbFileInfo().subfiles.end());
    const std::vector<uint8_t>& resolutions = tile.GetResolutions();
    const Razurarez::Semicircles::BoundingBox box = tile.GetBoundingBox();
    // Each step runs only while `ok` holds, so after the first failing bind nothing more is bound
    // and the row is not written; the caller's transaction then rolls back.
    bool ok = SQL_bind_uint32(s, kMapId, tile.GetMapId()) == SQL_RSLT_OK;
    ok = ok && SQL_bind_uint32(s, kCountFdrIdx, static_cast<uint32_t>(index.size())) == SQL_RSLT_OK;
    // An empty list leaves its parameter unbound, which SQLite stores as NULL; the count of 0
    // beside it tells ReadTileRow not to look.
    ok = ok && (index.empty() || BindBlob(s, kFdrIdx, StoredRow::WriteSubfileIndex(index)));
    ok = ok &&
         SQL_bind_uint32(s, kCountLayers, static_cast<uint32_t>(resolutions.size())) == SQL_RSLT_OK;
    ok = ok && (resolutions.empty() || BindBlob(s, kResolution, resolutions));
    ok = ok && SQL_bind_uint32(s, kDemResolution, tile.GetDemResolution()) == SQL_RSLT_OK;
    ok = ok && SQL_bind_uint32(s, kProductLine, tile.GetProductLine()) == SQL_RSLT_OK;
    const auto& vintage = tile.GetProductVintageBytes();
    ok = ok && SQL_bind_uint32(s, kProductVintage,
                               StoredRow::PackVintage(tile.GetProductVintageYear(), vintage[0],
                                                      vintage[1])) == SQL_RSLT_OK;
    ok = ok && SQL_bind_sint32(s, kNorth, box.north) == SQL_RSLT_OK;
    ok = ok && SQL_bind_sint32(s, kEast, box.east) == SQL_RSLT_OK;
    ok = ok && SQL_bind_sint32(s, kSouth, box.south) == SQL_RSLT_OK;
    ok = ok && SQL_bind_sint32(s, kWest, box.west) == SQL_RSLT_OK;
    ok = ok && SQL_bind_uint32(s, kMapSeries, tile.GetMapSeries()) == SQL_RSLT_OK;
    const std::set<int32_t>& copyrights = tile.GetCopyrightIds();
    ok = ok && SQL_bind_uint32(s, kCountCopyrights, static_cast<uint32_t>(copyrights.size())) ==
                   SQL_RSLT_OK;
    ok = ok && (copyrights.empty() ||
                BindBlob(s, kCopyrightsUids, StoredRow::WriteCopyrightIds(copyrights)));
    ok = ok && SQL_bind_sint64(s, kImgKey, imageKey) == SQL_RSLT_OK;
    ok = ok && SQL_bind_uint32(s, kProductInfoId, tile.GetProductInfoId()) == SQL_RSLT_OK;
    ok = ok && SQL_bind_uint32(s, kFlagBits, tile.GetFlagBits()) == SQL_RSLT_OK;
    ok = ok && SQL_bind_uint32(s, kContentType, tile.GetContentTypeBits()) == SQL_RSLT_OK;
    ok = ok && SQL_bind_uint32(s, kMarBits, tile.GetMarBits()) == SQL_RSLT_OK;
    return ok && Done(SQL_step(s));
}

bool SaveImageRow(SQL_dbhndl_struct* db, const Image& image) {
    // Counts as success, since false would roll back the whole batch in SaveImages.
    if (image.HasStorageFlag()) return true;
    Statement insert(db, "INSERT OR REPLACE INTO map_products VALUES ( ?, ?, ?, ? );");
    if (!insert.Prepared()) return false;
    SQL_stmt_struct* s = insert.Get();
    bool ok = SQL_bind_sint64(s, 0, image.GetImageKey()) == SQL_RSLT_OK;
    ok = ok && SQL_bind_uint32(s, 1, image.GetMpsIdx()) == SQL_RSLT_OK;
    ok = ok && (image.GetReplacementPartNumbers().empty() ||
                BindBlob(s, 2, StoredRow::WritePartNumbers(image.GetReplacementPartNumbers())));
    ok = ok && BindText(s, 3, image.GetPartNumber());
    return ok && Done(SQL_step(s));
}

// The texts of the ids by `select`, in the ids' order; an id without a row
// adds nothing. Empty on a failing statement.
template <class Id>
std::vector<UNI::String> LoadTexts(SQL_dbhndl_struct* db, const char* select, int column,
                                   const std::set<Id>& ids) {
    std::vector<UNI::String> texts;
    if (db == nullptr) return texts;
    if (!Storage::StartTransaction(db)) {
        Run(db, "ROLLBACK;");
        return texts;
    }
    texts.reserve(ids.size());
    bool ok = false;
    {
        Statement query(db, select);
        ok = query.Prepared();
        for (auto id = ids.begin(); ok && id != ids.end(); ++id) {
            ok = SQL_bind_sint64(query.Get(), 0, static_cast<int64_t>(*id)) == SQL_RSLT_OK;
            const uint8_t step = ok ? SQL_step(query.Get()) : SQL_RSLT_ERROR;
            if (step == SQL_RSLT_ROW) {
                texts.emplace_back(TextOf(query.Get(), column));
            } else if (step != SQL_RSLT_DONE) {
                ok = false;
            }
            // The statement has to be reset before the next id can be bound. A missing row is no
            // failure, so the result may hold fewer texts than there are ids and cannot be matched
            // to them by position.
            ok = ok && SQL_reset(query.Get()) == SQL_RSLT_OK;
        }
    }
    if (!ok) {
        texts.clear();
        Run(db, "ROLLBACK;");
        return texts;
    }
    // A failed end keeps the texts already read.
    if (!Run(db, "END TRANSACTION;")) Run(db, "ROLLBACK;");
    return texts;
}

// Runs `work` in one transaction, committed when it answers true and rolled
// back whole otherwise. False without a database, or when the transaction
// cannot start, `work` fails or the commit does.
template <class Work>
bool InTransaction(SQL_dbhndl_struct* db, Work&& work) {
    if (db == nullptr) return false;
    if (!Storage::StartTransaction(db)) return Storage::EndTransaction(db, false);
    // The caller holds mMutex, as the connection is shared. `work` has returned before
    // EndTransaction starts, so statements local to it are finalised before the commit.
    return Storage::EndTransaction(db, work());
}

}  // namespace

// Only the path is kept; nothing is opened until Init().
Storage::Storage(UNI::String path) : mPath(std::move(path)) {}

Storage::~Storage() { Close(); }

bool Storage::StartTransaction(SQL_dbhndl_struct* db) { return Run(db, "BEGIN TRANSACTION;"); }

bool Storage::EndTransaction(SQL_dbhndl_struct* db, bool ok) {
    // A commit that fails is rolled back too, so the connection is not left inside a transaction
    // in which the next BEGIN would fail.
    if (ok && Run(db, "END TRANSACTION;")) return true;
    Run(db, "ROLLBACK;");
    return false;
}

bool Storage::CreateSchema(SQL_dbhndl_struct** db, void* /*userData*/) {
    // Both run: on an existing database the index exists already and its
    // creation fails, which the callers avoid by dropping the tables first.
    const bool tiles = Run(*db, kCreateMapTiles);
    const bool index = Run(*db, kCreateIndex);
    if (!tiles || !index) return false;
    return Run(*db, kCreateMapProducts) && Run(*db, kCreateCopyrights) &&
           Run(*db, kCreateVolumeLabels);
}

uint8_t Storage::UpgradeCallback(SQL_dbhndl_struct** db, uint32_t /*stored*/, uint32_t expected,
                                 void* userData) {
    // Every older layout starts empty.
    bool ok = expected == kLayoutVersion && Run(*db, "BEGIN TRANSACTION;");
    for (const char* drop : kDrops) ok = ok && Run(*db, drop);
    ok = ok && CreateSchema(db, userData) && SQL_set_user_version(*db, kLayoutVersion) == 1 &&
         Run(*db, "END TRANSACTION;");
    if (!ok) Run(*db, "ROLLBACK;");
    return ok ? 1 : 0;
}

bool Storage::DropSchema(SQL_dbhndl_struct* db) {
    for (const char* drop : kDrops) {
        // Stops at the first failure and opens no transaction, so undoing the earlier drops is up
        // to the caller.
        if (!Run(db, drop)) return false;
    }
    return true;
}

bool Storage::OpenLocked(const char* path) {
    SQL_user_version_db_init_type init{};
    init.path = path;
    init.version = kLayoutVersion;
    init.check_first = 1;
    init.exclusive = 1;
    init.create = &Storage::CreateSchema;
    init.upgrade = &Storage::UpgradeCallback;
    const int opened = SQL_user_version_db_init(&init, &mDatabase);
    // Both the result and the handle have to be good. Otherwise the handle is closed and nulled,
    // because the other methods take a non-null mDatabase for an open database.
    if (opened == 1 && mDatabase != nullptr) return true;
    SQL_close(&mDatabase);
    mDatabase = nullptr;
    return false;
}

void Storage::Init() {
    const std::lock_guard<std::mutex> lock(mMutex);
    // A second call leaves an open database alone; after Close() the call opens it again.
    if (mDatabase != nullptr) return;
    sql_ufs_pwrp();
    char* expanded = SYC_env_expand_ustr(mPath.cString());
    if (expanded == nullptr) return;
    // Copied so that the expanded buffer can be freed at once, whichever way the opening goes.
    const std::string path = expanded;
    free(expanded);
    // A cache that fails its integrity check, was written by a newer
    // layout or cannot be brought to this one is worth nothing: it is
    // deleted and made afresh, once.
    if (OpenLocked(path.c_str())) return;
    // The second try is made only when a file was there and could be deleted. Its result is not
    // needed: on failure mDatabase is null, IsOpen() answers false, and loads and saves report
    // failure or come back empty.
    if (SQL_db_exists_utf8(path.c_str()) == 1 && SQL_drop_db_utf8(path.c_str()) == 1) {
        OpenLocked(path.c_str());
    }
}

bool Storage::IsOpen() const {
    const std::lock_guard<std::mutex> lock(mMutex);
    return mDatabase != nullptr;
}

void Storage::Close() {
    const std::lock_guard<std::mutex> lock(mMutex);
    SQL_close(&mDatabase);
    // With the handle null, later calls take the database for closed, and the destructor may run
    // Close() again.
    mDatabase = nullptr;
}

uint8_t Storage::ClearDatabase() {
    // Callers hold mMutex and have checked that the database is open. The tables are dropped and
    // made again in one transaction, and the closing statement's code is the result.
    if (!Run(mDatabase, "BEGIN TRANSACTION;")) {
        Run(mDatabase, "ROLLBACK;");
        return SQL_RSLT_ERROR;
    }
    for (const char* drop : kDrops) {
        if (!Run(mDatabase, drop)) break;
    }
    (void)CreateSchema(&mDatabase, nullptr);
    const uint8_t end = SQL_exec_utf8(mDatabase, "END TRANSACTION;");
    if (!Done(end)) Run(mDatabase, "ROLLBACK;");
    return end;
}

void Storage::Clear() {
    const std::lock_guard<std::mutex> lock(mMutex);
    if (mDatabase != nullptr) ClearDatabase();
}

void Storage::CheckMemoryConstraints() {
    const std::lock_guard<std::mutex> lock(mMutex);
    if (mDatabase == nullptr) return;
    uint32_t rows = 0;
    {
        // The count is finalised before the clearing, as SQLite will not drop a table that a
        // statement is still reading. If the count fails, rows stays 0 and nothing is cleared.
        Statement count(mDatabase, "SELECT COUNT(*) from map_tiles");
        if (count.Prepared() && SQL_step(count.Get()) == SQL_RSLT_ROW) {
            rows = SQL_read_uint32(count.Get(), 0);
        }
    }
    // A table at exactly mRowLimit rows stays; one more row empties the whole store, to be filled
    // again by later saves.
    if (rows > mRowLimit) ClearDatabase();
}

int Storage::LoadDisk(int64_t imageKey, uint32_t expectedCount, std::vector<StorageTileInfo>& tiles,
                      StorageImageInfo& imageInfo) {
    const std::lock_guard<std::mutex> lock(mMutex);
    int result = kFailure;
    const bool ok = InTransaction(mDatabase, [&] {
        {
            Statement select(mDatabase, "SELECT * from map_tiles WHERE imgkey = ?");
            uint8_t step = SQL_RSLT_ERROR;
            if (select.Prepared() && SQL_bind_sint64(select.Get(), 0, imageKey) == SQL_RSLT_OK) {
                step = SQL_step(select.Get());
            }
            if (step == SQL_RSLT_DONE) {
                result = kNotStored;
            } else if (step == SQL_RSLT_ROW) {
                uint32_t read = 0;
                result = kLoaded;
                // Rows are appended as they are read, so on a result other than kLoaded `tiles`
                // may hold part of them. With 3 expected and 2 stored, both are appended and the
                // next step gives SQL_RSLT_DONE, hence kNotStored. Rows beyond the expected count
                // are not read, and an expected count of 0 with a row present goes straight to the
                // image row.
                while (read < expectedCount) {
                    StorageTileInfo tile;
                    if (!ReadTileRow(select.Get(), tile)) {
                        result = kNotStored;  // inconsistent: rebuilt from the map files
                        break;
                    }
                    tiles.push_back(std::move(tile));
                    if (++read == expectedCount) break;
                    step = SQL_step(select.Get());
                    if (step == SQL_RSLT_DONE) {
                        result = kNotStored;  // fewer rows than the image holds tiles
                        break;
                    }
                    if (step != SQL_RSLT_ROW) {
                        result = kFailure;
                        break;
                    }
                }
            }
        }
        // The image row is read only after the tiles are complete; tiles without it count as not
        // stored.
        if (result == kLoaded) {
            imageInfo.imageKey = imageKey;
            Statement select(mDatabase, "SELECT * from map_products WHERE imgkey = ?");
            uint8_t step = SQL_RSLT_ERROR;
            if (select.Prepared() && SQL_bind_sint64(select.Get(), 0, imageKey) == SQL_RSLT_OK) {
                step = SQL_step(select.Get());
            }
            if (step == SQL_RSLT_ROW) {
                imageInfo.mpsIdx = static_cast<uint16_t>(SQL_read_uint32(select.Get(), 1));
                size_t length = 0;
                const uint8_t* parts = BlobOf(select.Get(), 2, length);
                imageInfo.replacedPartNumbers = StoredRow::ReadPartNumbers(parts, length);
                imageInfo.partNumber = TextOf(select.Get(), 3);
            } else {
                result = step == SQL_RSLT_DONE ? kNotStored : kFailure;
            }
        }
        // kNotStored is an ordinary answer and lets the transaction commit; only kFailure rolls it
        // back.
        return result != kFailure;
    });
    return ok ? result : kFailure;
}

int Storage::LoadTile(uint32_t mapId, StorageTileInfo& tile) {
    const std::lock_guard<std::mutex> lock(mMutex);
    int result = kFailure;
    const bool ok = InTransaction(mDatabase, [&] {
        // A tile on several images has a row for each; the first one the database gives is used,
        // as the image key is not part of the record.
        Statement select(mDatabase, "SELECT * from map_tiles WHERE map_id = ?");
        uint8_t step = SQL_RSLT_ERROR;
        if (select.Prepared() && SQL_bind_uint32(select.Get(), 0, mapId) == SQL_RSLT_OK) {
            step = SQL_step(select.Get());
        }
        if (step == SQL_RSLT_DONE) {
            result = kNotStored;
        } else if (step == SQL_RSLT_ROW) {
            // An inconsistent row answers like a missing one, with `tile` partly filled, so its
            // content counts only with kLoaded.
            result = ReadTileRow(select.Get(), tile) ? kLoaded : kNotStored;
        }
        return result != kFailure;
    });
    return ok ? result : kFailure;
}

bool Storage::LoadCopyrights(std::set<Copyright>& copyrights) {
    const std::lock_guard<std::mutex> lock(mMutex);
    // Filled first and merged only after the commit, so a failure midway leaves the caller's set
    // as it was. Entries the caller already has are kept.
    std::set<Copyright> loaded;
    const bool ok = InTransaction(mDatabase, [&] {
        Statement select(mDatabase, "SELECT * from copyrights");
        uint8_t step = SQL_RSLT_ERROR;
        if (select.Prepared()) {
            // The loop ends on the first code that is not a row; only SQL_RSLT_DONE means that the
            // table was read to its end. A failed prepare leaves SQL_RSLT_ERROR in place.
            while ((step = SQL_step(select.Get())) == SQL_RSLT_ROW) {
                loaded.emplace(UNI::String(TextOf(select.Get(), 1)),
                               static_cast<int32_t>(SQL_read_uint32(select.Get(), 0)));
            }
        }
        return Done(step);
    });
    if (!ok) return false;
    copyrights.insert(loaded.begin(), loaded.end());
    return true;
}

std::vector<UNI::String> Storage::LoadCopyrightStrings(const std::set<int32_t>& ids) {
    const std::lock_guard<std::mutex> lock(mMutex);
    return LoadTexts(mDatabase, "SELECT * from copyrights WHERE uid = ?", 1, ids);
}

bool Storage::LoadProductInfos(std::set<ProductInfo>& products) {
    const std::lock_guard<std::mutex> lock(mMutex);
    std::set<ProductInfo> loaded;
    const bool ok = InTransaction(mDatabase, [&] {
        Statement select(mDatabase, "SELECT * from vol_lbls");
        uint8_t step = SQL_RSLT_ERROR;
        if (select.Prepared()) {
            while ((step = SQL_step(select.Get())) == SQL_RSLT_ROW) {
                SQL_stmt_struct* s = select.Get();
                // The table holds id, major, minor, label, while the label is passed second here,
                // so the columns are read as 0, 3, 1, 2.
                loaded.emplace(SQL_read_uint32(s, 0), UNI::String(TextOf(s, 3)),
                               static_cast<uint8_t>(SQL_read_uint32(s, 1)),
                               static_cast<uint8_t>(SQL_read_uint32(s, 2)));
            }
        }
        return Done(step);
    });
    if (!ok) return false;
    products.insert(loaded.begin(), loaded.end());
    return true;
}

std::vector<UNI::String> Storage::LoadProductInfoStrings(const std::set<uint32_t>& ids) {
    const std::lock_guard<std::mutex> lock(mMutex);
    return LoadTexts(mDatabase, "SELECT * from vol_lbls WHERE uid = ?", 3, ids);
}

float Storage::LoadProductInfoVersion(uint32_t id) {
    const std::lock_guard<std::mutex> lock(mMutex);
    // 0 stands for an id without a row as well as for a failure; the caller cannot tell the two
    // apart.
    float version = 0;
    const bool ok = InTransaction(mDatabase, [&] {
        Statement select(mDatabase, "SELECT * from vol_lbls WHERE uid = ?");
        if (!select.Prepared() || SQL_bind_uint32(select.Get(), 0, id) != SQL_RSLT_OK) {
            return false;
        }
        const uint8_t step = SQL_step(select.Get());
        if (step == SQL_RSLT_ROW) {
            version =
                ProductInfo::VersionOf(static_cast<uint8_t>(SQL_read_uint32(select.Get(), 1)),
                                       static_cast<uint8_t>(SQL_read_uint32(select.Get(), 2)));
        }
        return step == SQL_RSLT_ROW || step == SQL_RSLT_DONE;
    });
    return ok ? version : 0;
}

bool Storage::SaveTiles(const std::map<uint32_t, std::shared_ptr<Tile>>& tiles) {
    const std::lock_guard<std::mutex> lock(mMutex);
    // One transaction for the whole map: a single failing row undoes those written before it.
    return InTransaction(mDatabase, [&] {
        for (const auto& [mapId, tile] : tiles) {
            if (tile == nullptr || tile->IsTileBasedMap()) continue;
            // Tiles without an image share the image key 0; the map id in the primary key still
            // keeps their rows apart.
            if (tile->HasNoImage() && !SaveTileRow(mDatabase, 0, *tile)) return false;
            for (const std::weak_ptr<Image>& weak : tile->GetImages()) {
                // Held only while its row is written.
                const std::shared_ptr<Image> image = weak.lock();
                // An image released meanwhile has no row to write; skipping it is not a failure.
                if (image == nullptr || image->HasStorageFlag()) continue;
                if (!SaveTileRow(mDatabase, image->GetImageKey(), *tile)) return false;
            }
        }
        return true;
    });
}

bool Storage::SaveImages(const std::unordered_map<uint16_t, std::shared_ptr<Image>>& images) {
    const std::lock_guard<std::mutex> lock(mMutex);
    return InTransaction(mDatabase, [&] {
        for (const auto& [disk, image] : images) {
            if (image != nullptr && !SaveImageRow(mDatabase, *image)) return false;
        }
        return true;
    });
}

bool Storage::SaveCopyrights(const std::set<Copyright>& copyrights) {
    const std::lock_guard<std::mutex> lock(mMutex);
    return InTransaction(mDatabase, [&] {
        Statement insert(mDatabase, "INSERT OR REPLACE INTO copyrights VALUES ( ?, ? );");
        bool ok = insert.Prepared();
        // One prepared statement serves all entries: each is bound, stepped and reset, and the
        // reset is what allows the next bind. An empty set commits without a row.
        for (auto it = copyrights.begin(); ok && it != copyrights.end(); ++it) {
            SQL_stmt_struct* s = insert.Get();
            ok = SQL_bind_uint32(s, 0, static_cast<uint32_t>(it->GetId())) == SQL_RSLT_OK &&
                 BindText(s, 1, it->GetCopyright().cString()) && Done(SQL_step(s)) &&
                 SQL_reset(s) == SQL_RSLT_OK;
        }
        return ok;
    });
}

bool Storage::SaveProductInfos(const std::set<ProductInfo>& products) {
    const std::lock_guard<std::mutex> lock(mMutex);
    return InTransaction(mDatabase, [&] {
        Statement insert(mDatabase, "INSERT OR REPLACE INTO vol_lbls VALUES ( ?, ?, ?, ? );");
        bool ok = insert.Prepared();
        for (auto it = products.begin(); ok && it != products.end(); ++it) {
            SQL_stmt_struct* s = insert.Get();
            // Binds in the table's order, id, major, minor, label, which LoadProductInfos reads
            // back by the same positions.
            ok = SQL_bind_uint32(s, 0, it->GetId()) == SQL_RSLT_OK &&
                 SQL_bind_uint32(s, 1, it->GetMajorVersion()) == SQL_RSLT_OK &&
                 SQL_bind_uint32(s, 2, it->GetMinorVersion()) == SQL_RSLT_OK &&
                 BindText(s, 3, it->GetLabel().cString()) && Done(SQL_step(s)) &&
                 SQL_reset(s) == SQL_RSLT_OK;
        }
        return ok;
    });
}

}  // namespace Velmarsh::TileManager::Internal::ProductList
