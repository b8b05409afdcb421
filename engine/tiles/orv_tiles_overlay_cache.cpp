#include "engine/tiles/orv_tiles_overlay_cache.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/foundation/geo/topdown_tile_name.h"
#include "engine/tiles/orv_tiles_overlay_cache_internal.h"

namespace Orvane {

const OrvGeoRect ALL_WORLD(-20038300.0, -17779936.0, 20038300.0, 17779936.0);

OrvGeoRect DazDescriptor::GetExtent() const { return vmh::TopDownTile::Extent(name); }
int DazDescriptor::GetZoomLevel() const { return vmh::TopDownTile::ZoomLevel(name); }

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS ap (id INTEGER PRIMARY KEY, name TEXT, edition_date INTEGER);"
    "CREATE VIRTUAL TABLE IF NOT EXISTS ap_extent USING rtree(id, minLon, maxLon, minLat, maxLat);"
    "CREATE UNIQUE INDEX IF NOT EXISTS apName ON ap (name);"
    "CREATE TABLE IF NOT EXISTS daz (id INTEGER PRIMARY KEY, name TEXT, size INTEGER, zoom INTEGER,"
    " edition_date INTEGER, installation_date INTEGER);"
    "CREATE VIRTUAL TABLE IF NOT EXISTS daz_extent USING rtree(id, minLon, maxLon, minLat, maxLat);"
    "CREATE UNIQUE INDEX IF NOT EXISTS dazName ON daz (name);"
    "CREATE TABLE IF NOT EXISTS ap_daz (ap_id INTEGER, daz_id INTEGER, PRIMARY KEY(ap_id, daz_id),"
    " FOREIGN KEY(ap_id) REFERENCES ap(id) ON UPDATE CASCADE,"
    " FOREIGN KEY(daz_id) REFERENCES daz(id) ON UPDATE CASCADE);";

constexpr const char* kDazColumns =
    "SELECT id , name , edition_date , size , installation_date FROM daz";

// One prepared statement, finalized when it goes. A statement that failed to
// prepare (or a closed catalogue) yields no row and never reports done.
class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) {
        if (db != nullptr) sqlite3_prepare_v2(db, sql.c_str(), -1, &mStmt, nullptr);
    }
    // A statement kept by the catalogue for reuse (prepared into `kept` on
    // first use); going, it is reset for the next use, not finalized.
    Statement(sqlite3* db, const std::string& sql, sqlite3_stmt*& kept) : mKept(true) {
        if (kept == nullptr && db != nullptr) {
            sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &kept, nullptr);
        }
        mStmt = kept;
    }
    ~Statement() {
        if (!mKept) {
            sqlite3_finalize(mStmt);
        } else {
            Reset();
        }
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, int64_t value) {
        if (mStmt != nullptr) sqlite3_bind_int64(mStmt, index, value);
        return *this;
    }
    Statement& Bind(int index, double value) {
        if (mStmt != nullptr) sqlite3_bind_double(mStmt, index, value);
        return *this;
    }
    Statement& Bind(int index, const UNI::String& text) {
        if (mStmt != nullptr) {
            const std::string utf8 = text.toUtf8();
            sqlite3_bind_text(mStmt, index, utf8.data(), static_cast<int>(utf8.size()),
                              SQLITE_TRANSIENT);
        }
        return *this;
    }
    Statement& BindNull(int index) {
        if (mStmt != nullptr) sqlite3_bind_null(mStmt, index);
        return *this;
    }
    bool Row() { return mStmt != nullptr && sqlite3_step(mStmt) == SQLITE_ROW; }
    // Ready to be bound and stepped again.
    void Reset() {
        if (mStmt != nullptr) {
            sqlite3_reset(mStmt);
            sqlite3_clear_bindings(mStmt);
        }
    }
    bool Done() { return mStmt != nullptr && sqlite3_step(mStmt) == SQLITE_DONE; }

    int64_t Int(int column) const { return sqlite3_column_int64(mStmt, column); }
    bool IsNull(int column) const { return sqlite3_column_type(mStmt, column) == SQLITE_NULL; }
    UNI::String Text(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mStmt, column));
        return UNI::String(text, static_cast<uint64_t>(sqlite3_column_bytes(mStmt, column)));
    }
    double Real(int column) const { return sqlite3_column_double(mStmt, column); }

private:
    sqlite3_stmt* mStmt = nullptr;
    bool mKept = false;
};

// A descriptor from the columns of kDazColumns; the row id is column 0.
DazDescriptor DazFromRow(const Statement& row) {
    DazDescriptor tile;
    tile.name = row.Text(1);
    tile.editionDate = static_cast<int32_t>(row.Int(2));
    tile.size = static_cast<int32_t>(row.Int(3));
    if (!row.IsNull(4)) tile.installationDate = static_cast<int32_t>(row.Int(4));
    return tile;
}

bool IsAllWorld(const OrvGeoRect& rect) {
    return rect.lowerLeft == ALL_WORLD.lowerLeft && rect.upperRight == ALL_WORLD.upperRight;
}

// The squared distance between the centre (x, y) and the centre of the
// extent, step by step as SQLite evaluates the ordered query's key: every
// product and sum rounded to a double on its own (never fused, which would
// move ties), and a result that is not a number, which SQLite turns into
// NULL, sorting first as NULL does.
double NearestKey(double x, double y, double minLon, double maxLon, double minLat, double maxLat) {
    const double dx = x - (maxLon + minLon) / 2;
    const double dy = y - (maxLat + minLat) / 2;
    const volatile double squareX = dx * dx;
    const volatile double squareY = dy * dy;
    const double key = squareX + squareY;
    return std::isnan(key) ? -INFINITY : key;
}

// Extents are stored through single precision, as the R*Tree keeps them.
double Single(double value) { return static_cast<double>(static_cast<float>(value)); }

}  // namespace

// The R*Tree answers range constraints on its own columns, so the overlap is
// written as four strict comparisons of the extent's edges (the same rows as
// max(min, a) < min(max, b) on both axes, which no index can serve).
std::string OverlayCacheInternal::OverlapQuery(const char* table, const char* extent, bool withZoom,
                                               const char* moreColumns, bool nearestFirst) {
    // The squared distance between the centres of the rectangle and the extent.
    const char* const nearestKey =
        "( (?6 - (( maxLon + minLon ) / 2)) * (?6 - (( maxLon + minLon ) / 2)) + (?7 - (( maxLat "
        "+ minLat ) / 2)) * (?7 - (( maxLat + minLat ) / 2)))";
    const std::string t(table), e(extent);
    // Unordered, the extent's edges come last instead, for the caller to
    // compute the key as the query would.
    const std::string edges =
        "," + e + ".minLon," + e + ".maxLon," + e + ".minLat," + e + ".maxLat";
    std::string sql = "SELECT " + t + ".id," + t + ".name," + t + ".edition_date" + moreColumns +
                      (nearestFirst ? "" : edges) + " FROM " + e + " JOIN " + t + " ON " + t +
                      ".id = " + e + ".id WHERE ";
    if (withZoom) sql += t + ".zoom = ?1 AND ";
    sql += e + ".minLon < ?4 AND " + e + ".maxLon > ?2 AND " + e + ".minLat < ?5 AND " + e +
           ".maxLat > ?3";
    if (nearestFirst) sql += std::string(" ORDER BY ") + nearestKey + " ASC";
    return sql;
}

OrvTilesOverlayCache::OrvTilesOverlayCache(const std::string& path) {
    sqlite3* db = nullptr;
    // Every use of the connection holds mMutex, so SQLite's own lock of the
    // connection is left out: it was taken and released again for each
    // column of each row a selection reads.
    if (sqlite3_open_v2(path.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return;
    }
    mDb = db;
    sqlite3_exec(mDb, "BEGIN TRANSACTION", nullptr, nullptr, nullptr);
    sqlite3_exec(mDb, kSchema, nullptr, nullptr, nullptr);
    Commit();
    sqlite3_exec(mDb, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    // Pages are read through a map of the file rather than copied into the
    // connection's cache: a selection over a large view touches more pages
    // of the extents' index and the tile rows than that cache holds, and
    // read them from the file again on every call.
    sqlite3_exec(mDb, "PRAGMA mmap_size = 268435456", nullptr, nullptr, nullptr);
}

OrvTilesOverlayCache::~OrvTilesOverlayCache() {
    for (sqlite3_stmt* kept : mDazSelections) sqlite3_finalize(kept);
    for (sqlite3_stmt* kept : mSelectionTransaction) sqlite3_finalize(kept);
    sqlite3_close(mDb);
}

int OrvTilesOverlayCache::SQL_exec(const std::string& text) {
    std::lock_guard<std::mutex> guard(mMutex);
    if (mDb == nullptr) return SQLITE_CANTOPEN;
    return sqlite3_exec(mDb, text.c_str(), nullptr, nullptr, nullptr);
}

bool OrvTilesOverlayCache::Commit() {
    if (mDb != nullptr && sqlite3_exec(mDb, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    if (mDb != nullptr) sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

std::vector<OverlayInfo> OrvTilesOverlayCache::SelectOverlayInfo(const char* table,
                                                                 const char* extent,
                                                                 const OrvGeoRect& rect, int zoom) {
    const bool withZoom = zoom != kAnyZoom;
    std::vector<OverlayInfo> out;
    if (IsAllWorld(rect)) {
        const std::string t(table);
        Statement all(mDb, "SELECT " + t + ".id,name,edition_date FROM " + t +
                               (withZoom ? " WHERE zoom = ?1" : ""));
        if (withZoom) all.Bind(1, static_cast<int64_t>(zoom));
        while (all.Row()) out.push_back({all.Text(1), static_cast<int32_t>(all.Int(2)), {}});
        return out;
    }
    const double xmin = rect.lowerLeft.x, ymin = rect.lowerLeft.y;
    const double xmax = rect.upperRight.x, ymax = rect.upperRight.y;
    Statement query(mDb, OverlayCacheInternal::OverlapQuery(table, extent, withZoom));
    if (withZoom) query.Bind(1, static_cast<int64_t>(zoom));
    query.Bind(2, xmin).Bind(3, ymin).Bind(4, xmax).Bind(5, ymax);
    query.Bind(6, (xmin + xmax) / 2).Bind(7, (ymin + ymax) / 2);
    while (query.Row()) out.push_back({query.Text(1), static_cast<int32_t>(query.Int(2)), {}});
    return out;
}

int64_t OrvTilesOverlayCache::SelectDazRow(const UNI::String& name, DazDescriptor& out) {
    Statement row(mDb, std::string(kDazColumns) + " WHERE name = ?1");
    row.Bind(1, name);
    if (!row.Row()) return 0;
    out = DazFromRow(row);
    return row.Int(0);
}

int64_t OrvTilesOverlayCache::SelectApRow(const UNI::String& name, ApDescriptor& out) {
    Statement row(
        mDb,
        "SELECT ap.id , name , edition_date , minLon , minLat , maxLon , maxLat FROM ap , "
        "ap_extent WHERE name = ?1 AND ap.id = ap_extent.id");
    row.Bind(1, name);
    if (!row.Row()) return 0;
    out.name = row.Text(1);
    out.editionDate = static_cast<int32_t>(row.Int(2));
    out.extent.lowerLeft = OrvGeoPoint(Single(row.Real(3)), Single(row.Real(4)));
    out.extent.upperRight = OrvGeoPoint(Single(row.Real(5)), Single(row.Real(6)));
    return row.Int(0);
}

int64_t OrvTilesOverlayCache::InsertApRow(const ApDescriptor& package) {
    Statement insert(mDb, "INSERT INTO ap ( name,edition_date ) VALUES (?1, ?2)");
    insert.Bind(1, package.name).Bind(2, static_cast<int64_t>(package.editionDate));
    if (!insert.Done()) return 0;
    const int64_t id = sqlite3_last_insert_rowid(mDb);
    return ReplaceExtentRow("ap_extent", id, package.extent) ? id : 0;
}

bool OrvTilesOverlayCache::UpdateApRow(int64_t id, const ApDescriptor& package) {
    Statement update(mDb, "UPDATE ap SET edition_date = ?1 WHERE id = ?2");
    update.Bind(1, static_cast<int64_t>(package.editionDate)).Bind(2, id);
    update.Done();
    return ReplaceExtentRow("ap_extent", id, package.extent);
}

int64_t OrvTilesOverlayCache::InsertDazRow(const DazDescriptor& tile) {
    Statement insert(mDb,
                     "INSERT INTO daz ( name,edition_date,size,zoom ) VALUES (?1, ?2, ?3, ?4)");
    insert.Bind(1, tile.name).Bind(2, static_cast<int64_t>(tile.editionDate));
    insert.Bind(3, static_cast<int64_t>(tile.size))
        .Bind(4, static_cast<int64_t>(tile.GetZoomLevel()));
    if (!insert.Done()) return 0;
    const int64_t id = sqlite3_last_insert_rowid(mDb);
    return ReplaceExtentRow("daz_extent", id, tile.GetExtent()) ? id : 0;
}

bool OrvTilesOverlayCache::UpdateDazOverlayInfoRow(int64_t id, const DazDescriptor& tile) {
    Statement update(mDb,
                     "UPDATE daz SET edition_date = ?1,zoom = ?2,size = ?3 WHERE id = ?4 AND "
                     "edition_date < ?5");
    update.Bind(1, static_cast<int64_t>(tile.editionDate));
    update.Bind(2, static_cast<int64_t>(tile.GetZoomLevel()));
    update.Bind(3, static_cast<int64_t>(tile.size)).Bind(4, id);
    update.Bind(5, static_cast<int64_t>(tile.editionDate));
    update.Done();
    return ReplaceExtentRow("daz_extent", id, tile.GetExtent());
}

bool OrvTilesOverlayCache::InsertApDazRow(int64_t packageId, int64_t tileId) {
    Statement insert(mDb, "INSERT INTO ap_daz ( ap_id,daz_id ) VALUES (?1, ?2)");
    return insert.Bind(1, packageId).Bind(2, tileId).Done();
}

bool OrvTilesOverlayCache::ReplaceExtentRow(const char* extent, int64_t id,
                                            const OrvGeoRect& rect) {
    if (id == 0) return false;
    Statement replace(
        mDb, std::string("INSERT OR REPLACE INTO ") + extent + " VALUES (?1, ?2, ?3, ?4, ?5)");
    replace.Bind(1, id).Bind(2, rect.lowerLeft.x).Bind(3, rect.upperRight.x);
    replace.Bind(4, rect.lowerLeft.y).Bind(5, rect.upperRight.y);
    return replace.Done();
}

bool OrvTilesOverlayCache::DeleteApDazRow(int64_t packageId) {
    Statement remove(mDb, "DELETE FROM ap_daz WHERE ap_id = ?1");
    return remove.Bind(1, packageId).Done();
}

bool OrvTilesOverlayCache::DeleteApRow(int64_t id) {
    Statement remove(mDb, "DELETE FROM ap WHERE id = ?1");
    remove.Bind(1, id).Done();
    return DeleteExtentRow("ap_extent", id);
}

bool OrvTilesOverlayCache::DeleteExtentRow(const char* extent, int64_t id) {
    Statement remove(mDb, std::string("DELETE FROM ") + extent + " WHERE id = ?1");
    return remove.Bind(1, id).Done();
}

void OrvTilesOverlayCache::SelectDazRows(const char* sql, std::vector<DazDescriptor>& out) {
    Statement rows(mDb, sql);
    while (rows.Row()) out.push_back(DazFromRow(rows));
}

bool OrvTilesOverlayCache::SetInstallationDate(const UNI::String& name, int32_t date) {
    DazDescriptor tile;
    const int64_t id = SelectDazRow(name, tile);
    if (id == 0) return false;
    Statement update(mDb, "UPDATE daz SET installation_date = ?1  WHERE id = ?2");
    if (date == 0) {
        update.BindNull(1);
    } else {
        update.Bind(1, static_cast<int64_t>(date));
    }
    return update.Bind(2, id).Done();
}

std::vector<OverlayInfo> OrvTilesOverlayCache::GetApOverlayInfo(const OrvGeoRect& rect) {
    std::lock_guard<std::mutex> guard(mMutex);
    return SelectOverlayInfo("ap", "ap_extent", rect, kAnyZoom);
}

std::vector<OverlayInfo> OrvTilesOverlayCache::GetApOverlayInfo(const UNI::String& tileName) {
    std::lock_guard<std::mutex> guard(mMutex);
    std::vector<OverlayInfo> out;
    DazDescriptor tile;
    const int64_t id = SelectDazRow(tileName, tile);
    if (id == 0) return out;
    Statement rows(mDb,
                   "SELECT name , edition_date FROM ap_daz , ap WHERE daz_id = ?1 AND ap.id = "
                   "ap_daz.ap_id");
    rows.Bind(1, id);
    while (rows.Row()) out.push_back({rows.Text(0), static_cast<int32_t>(rows.Int(1)), {}});
    return out;
}

std::vector<DazDescriptor> OrvTilesOverlayCache::GetDazDescriptors(const OrvGeoRect& rect,
                                                                   int zoom) {
    std::lock_guard<std::mutex> guard(mMutex);
    std::vector<DazDescriptor> out;
    if (mDb == nullptr) return out;
    Statement(mDb, "BEGIN TRANSACTION", mSelectionTransaction[0]).Done();
    // The selection reads each tile's whole row as it goes: the row its name
    // finds (names are unique) is the row the extent joined, so a second
    // look-up by name per tile only repeated the work. A row without a name
    // is one that no look-up by name would find.
    // The area selection comes nearest centre first. SQLite's sorter copied
    // every whole row to order it; the rows are ordered here instead, by the
    // key the query computes for each, keeping the index's order among equal
    // keys as the sorter does.
    const bool withZoom = zoom != kAnyZoom;
    const bool allWorld = IsAllWorld(rect);
    sqlite3_stmt*& kept = mDazSelections[allWorld ? 2 + withZoom : withZoom];
    std::string sql;  // only to prepare the statement the first time
    if (kept == nullptr) {
        sql = allWorld
                  ? std::string(kDazColumns) + (withZoom ? " WHERE zoom = ?1" : "")
                  : OverlayCacheInternal::OverlapQuery("daz", "daz_extent", withZoom,
                                                       ",daz.size,daz.installation_date", false);
    }
    Statement query(mDb, sql, kept);
    if (withZoom) query.Bind(1, static_cast<int64_t>(zoom));
    const double xmin = rect.lowerLeft.x, ymin = rect.lowerLeft.y;
    const double xmax = rect.upperRight.x, ymax = rect.upperRight.y;
    if (!allWorld) {
        query.Bind(2, xmin).Bind(3, ymin).Bind(4, xmax).Bind(5, ymax);
    }
    const double centreX = (xmin + xmax) / 2, centreY = (ymin + ymax) / 2;
    // Each row's key beside its place in the index's order: sorting the
    // pairs puts equal keys in that order, as a stable sort by key would.
    std::vector<std::pair<double, uint32_t>> keys;
    if (!allWorld) {
        out.reserve(mSelectionSizeHint);
        keys.reserve(mSelectionSizeHint);
    }
    while (query.Row()) {
        if (query.IsNull(1)) continue;
        if (!allWorld) {
            // The key of the ordered query, worked out here from the edges:
            // the R*Tree hands them over as they are stored, while the
            // expression cost the virtual machine more than the rest of the
            // row.
            keys.emplace_back(NearestKey(centreX, centreY, query.Real(5), query.Real(6),
                                         query.Real(7), query.Real(8)),
                              static_cast<uint32_t>(out.size()));
        }
        out.push_back(DazFromRow(query));
    }
    query.Reset();
    if (!Statement(mDb, "COMMIT", mSelectionTransaction[1]).Done())
        sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr);
    if (!allWorld) {
        mSelectionSizeHint = out.size();
        std::sort(keys.begin(), keys.end());
        std::vector<DazDescriptor> sorted;
        sorted.reserve(out.size());
        for (const auto& key : keys) sorted.push_back(std::move(out[key.second]));
        out = std::move(sorted);
    }
    return out;
}

bool OrvTilesOverlayCache::InstallApDescriptor(const ApDescriptor& package) {
    std::lock_guard<std::mutex> guard(mMutex);
    if (mDb == nullptr) return false;
    sqlite3_exec(mDb, "BEGIN TRANSACTION", nullptr, nullptr, nullptr);
    auto rollback = [this] {
        sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    int64_t packageId = InsertApRow(package);
    if (packageId == 0) {
        ApDescriptor existing;
        packageId = SelectApRow(package.name, existing);
        if (packageId == 0) return rollback();
        UpdateApRow(packageId, package);
    }
    for (const DazDescriptor& tile : package.tiles) {
        int64_t tileId = InsertDazRow(tile);
        if (tileId == 0) {
            DazDescriptor existing;
            tileId = SelectDazRow(tile.name, existing);
            if (tileId == 0) return rollback();
            UpdateDazOverlayInfoRow(tileId, tile);
        }
        InsertApDazRow(packageId, tileId);
    }
    return Commit();
}

bool OrvTilesOverlayCache::DeleteApDescriptor(const UNI::String& packageName) {
    std::lock_guard<std::mutex> guard(mMutex);
    ApDescriptor existing;
    const int64_t id = SelectApRow(packageName, existing);
    if (id == 0) return false;
    sqlite3_exec(mDb, "BEGIN TRANSACTION", nullptr, nullptr, nullptr);
    // The links first: the foreign keys are enforced.
    if (DeleteApDazRow(id) && DeleteApRow(id)) return Commit();
    sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

std::vector<DazDescriptor> OrvTilesOverlayCache::GetAllDazDescriptorsToUpdate() {
    std::lock_guard<std::mutex> guard(mMutex);
    std::vector<DazDescriptor> out;
    SelectDazRows(
        "SELECT id , name , edition_date , size , installation_date FROM daz WHERE "
        "installation_date > 0  AND edition_date > installation_date",
        out);
    return out;
}

std::vector<DazDescriptor> OrvTilesOverlayCache::GetAllDazDescriptorsInstalled() {
    std::lock_guard<std::mutex> guard(mMutex);
    std::vector<DazDescriptor> out;
    SelectDazRows(
        "SELECT id , name , edition_date , size , installation_date FROM daz WHERE "
        "installation_date > 0",
        out);
    return out;
}

bool OrvTilesOverlayCache::ExistTpgsInstalled() {
    std::lock_guard<std::mutex> guard(mMutex);
    Statement row(mDb, "SELECT id FROM daz WHERE installation_date > 0");
    return row.Row() && row.Int(0) != 0;
}

bool OrvTilesOverlayCache::InstallDaz(const UNI::String& tileName, int32_t date) {
    std::lock_guard<std::mutex> guard(mMutex);
    return SetInstallationDate(tileName, date);
}

bool OrvTilesOverlayCache::CleanDazInstallationDate(const UNI::String& tileName) {
    std::lock_guard<std::mutex> guard(mMutex);
    return SetInstallationDate(tileName, 0);
}

bool OrvTilesOverlayCache::UpdateDazInstallationDate(const UNI::String& tileName, int32_t date) {
    std::lock_guard<std::mutex> guard(mMutex);
    return SetInstallationDate(tileName, date);
}

}  // namespace Orvane
