#pragma once
// Raster overlays of one kind (chosen by its package extension: ".ap",
// ".ap2" ...): aerial-photo packages in D "Overlay/" and their DAZ top-down
// tiles in D "Overlay/topdown<n>/" under every registered overlay data path
// D, with the kind's catalogue (Overlay/overlay_cache<n>.db) kept in step.
//
// Lock order: the overlays' data mutex, then a catalogue's mutex. Names that
// become paths (tile and package names, from download lists and the
// catalogue) must be plain names: no "/", "\" or "..".
//
// Loading packages into a drawing context and installing a package file wait
// for the chart registry's aerial-photo index of every package kind.

#include <cstdint>
#include <vector>

#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/platform/uni/uni_string.h"
#include "engine/tiles/orv_overlay_types.h"

namespace Orvane {

class OrvTilesOverlayCache;

class OrvTileOverlay {
public:
    enum UninstallResult : int { kUninstallInUse = 2, kUninstalled = 3, kUninstallFailed = 4 };
    enum InstallResult : int { kInstalled = 0, kInstallFailed = 1, kInstallInUse = 2 };

    // `extension` as "ap2" or ".ap2".
    explicit OrvTileOverlay(const UNI::String& extension);

    // Creates the folder's "Overlay/" subfolder and registers the normalised
    // folder; false when it is already registered or empty.
    static bool AddDataSet(UNI::String& folder);
    // False when the normalised folder was not registered; its catalogues close.
    static bool RemoveDataSet(UNI::String& folder);
    // The resolved data path + "Overlay/"; empty when not registered.
    static UNI::String OverlayFolder(const UNI::String& path);
    // The normalised path, or the first registered one for an empty path.
    static UNI::String SetDatasetPath(const UNI::String& path);

    const UNI::String& GetExtension() const { return mExtension; }
    // "topdown/" or "topdown<n>/".
    const UNI::String& GetTileFolder() const { return mTileFolder; }
    // "overlay_cache.db" or "overlay_cache<n>.db".
    UNI::String GetCatalogueName() const;

    // The offered packages to download: those not installed or installed in
    // an older edition; `remove` gets the installed packages not offered.
    std::vector<OverlayInfo> UpdateCoverage(const std::vector<OverlayInfo>& offered,
                                            std::vector<UNI::String>& remove,
                                            const UNI::String& dataPath);
    // Moves the tile file into the kind's tile folder and records its
    // installation date: kInstalled, kInstallFailed (also for a file name that
    // is no plain name or a tile the catalogue does not list) or
    // kInstallInUse.
    int InstallDaz(const UNI::String& filePath, int32_t date, const UNI::String& dataPath);
    std::vector<DazDescriptor> SelectTpgs(const OrvGeoRect& rect, int zoom,
                                          const UNI::String& dataPath);
    std::vector<DazDescriptor> SelectAllTpgsToUpdate(const UNI::String& dataPath);
    // Whether the kind has any installed tile: the rectangle and the zoom are
    // not consulted.
    bool AnyTpgsInstalled(const OrvGeoRect& rect, int zoom, const UNI::String& dataPath);
    // Clears the tile's installation date and removes its file.
    int UninstallDaz(const DazDescriptor& tile, const UNI::String& dataPath);
    void UpdateDazInstallationDate(const DazDescriptor& tile, int32_t date,
                                   const UNI::String& dataPath);

    // For tests: whether the normalised folder is registered.
    // Defined in the tiles test-support library (tests/support), which
    // only test programs link.
    static bool IsRegisteredForTests(const UNI::String& folder);

private:
    // The kind's catalogue of a registered, resolved data path; null when the
    // path is not registered. Under the data mutex.
    OrvTilesOverlayCache* CatalogueNoLock(const UNI::String& resolved);

    UNI::String mExtension;
    UNI::String mNumber;  // empty for the first kind
    UNI::String mTileFolder;
};

}  // namespace Orvane
