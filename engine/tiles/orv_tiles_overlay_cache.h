#pragma once
// The catalogue of one overlay kind in one overlay data path: an SQLite
// database that lists the installed aerial-photo packages with their extents,
// every DAZ tile some package contains with its extent, zoom, edition date and
// installation date (NULL while its file is not installed), and which package
// contains which tile. Extents live in R*Tree tables, which serve the area
// selections.
//
// Every public operation holds the catalogue's mutex for its whole run; the
// overlays' data mutex comes before it in the lock order. A catalogue whose
// file could not be opened answers empty lists, 0 and false. A write
// transaction whose COMMIT fails is rolled back and answers false.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/tiles/orv_overlay_types.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Orvane {

class OrvTilesOverlayCache {
public:
    // Zoom value meaning "every zoom".
    static constexpr int kAnyZoom = -100;

    // Opens (creating when missing) the catalogue file and its schema.
    explicit OrvTilesOverlayCache(const std::string& path);
    ~OrvTilesOverlayCache();
    OrvTilesOverlayCache(const OrvTilesOverlayCache&) = delete;
    OrvTilesOverlayCache& operator=(const OrvTilesOverlayCache&) = delete;

    bool IsOpen() const { return mDb != nullptr; }
    // SQLite's result code of the text, run without a row callback.
    int SQL_exec(const std::string& text);

    // Packages overlapping the rectangle (positive overlap), nearest centre
    // first; ALL_WORLD lists every package in table order.
    std::vector<OverlayInfo> GetApOverlayInfo(const OrvGeoRect& rect);
    // Name and edition of every package that contains the tile.
    std::vector<OverlayInfo> GetApOverlayInfo(const UNI::String& tileName);
    // Tiles overlapping the rectangle at the zoom (kAnyZoom: all), nearest
    // first.
    std::vector<DazDescriptor> GetDazDescriptors(const OrvGeoRect& rect, int zoom);
    // Catalogues the package and its tiles; a package or tile already there
    // is refreshed (a tile's edition, zoom and size only by a newer edition,
    // its installation date kept). All or nothing.
    bool InstallApDescriptor(const ApDescriptor& package);
    // Removes the package and its links; its tiles stay.
    bool DeleteApDescriptor(const UNI::String& packageName);
    // Installed tiles whose edition is newer than their installation.
    std::vector<DazDescriptor> GetAllDazDescriptorsToUpdate();
    std::vector<DazDescriptor> GetAllDazDescriptorsInstalled();
    bool ExistTpgsInstalled();
    bool InstallDaz(const UNI::String& tileName, int32_t date);
    bool CleanDazInstallationDate(const UNI::String& tileName);
    // Date 0 clears the installation date.
    bool UpdateDazInstallationDate(const UNI::String& tileName, int32_t date);

private:
    std::vector<OverlayInfo> SelectOverlayInfo(const char* table, const char* extent,
                                               const OrvGeoRect& rect, int zoom);
    int64_t SelectDazRow(const UNI::String& name, DazDescriptor& out);
    int64_t SelectApRow(const UNI::String& name, ApDescriptor& out);
    int64_t InsertApRow(const ApDescriptor& package);
    bool UpdateApRow(int64_t id, const ApDescriptor& package);
    int64_t InsertDazRow(const DazDescriptor& tile);
    bool UpdateDazOverlayInfoRow(int64_t id, const DazDescriptor& tile);
    bool InsertApDazRow(int64_t packageId, int64_t tileId);
    bool ReplaceExtentRow(const char* extent, int64_t id, const OrvGeoRect& rect);
    bool DeleteApDazRow(int64_t packageId);
    bool DeleteApRow(int64_t id);
    bool DeleteExtentRow(const char* extent, int64_t id);
    void SelectDazRows(const char* sql, std::vector<DazDescriptor>& out);
    bool SetInstallationDate(const UNI::String& name, int32_t date);
    // COMMIT, or ROLLBACK when it fails; whether it committed.
    bool Commit();

    sqlite3* mDb = nullptr;
    // The tile selections, prepared on first use and kept: preparing the
    // overlap query cost as much as running it over a small view. By area
    // without and with the zoom, then the whole world without and with it.
    sqlite3_stmt* mDazSelections[4] = {nullptr, nullptr, nullptr, nullptr};
    // Its "BEGIN TRANSACTION" and "COMMIT", kept as well: parsing them on
    // every selection cost more than the index search of a small view.
    sqlite3_stmt* mSelectionTransaction[2] = {nullptr, nullptr};
    // The last area selection's size: the next one, usually of a view
    // nearby, reserves as much room instead of growing its lists row by row.
    std::size_t mSelectionSizeHint = 0;
    std::mutex mMutex;
};

}  // namespace Orvane
