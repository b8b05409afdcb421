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
// Lock order: the overlays' data mutex before the chart registry's mutex.
// An install whose package file is in use (loaded into a context) waits for
// it to be released, at most the in-use wait limit on the host clock; every
// unload and every install that releases its temporary chart wakes it.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/platform/uni/uni_string.h"
#include "engine/tiles/orv_overlay_types.h"

namespace Orvane {

class OrvContext;
class OrvTilesOverlayCache;

class OrvTileOverlay {
public:
    enum UninstallResult : int { kUninstallInUse = 2, kUninstalled = 3, kUninstallFailed = 4 };
    enum InstallResult : int { kInstalled = 0, kInstallFailed = 1, kInstallInUse = 2 };

    // The default bound of an install's wait for its file to be released.
    static constexpr std::chrono::milliseconds kDefaultInUseWait{60000};

    // `extension` as "ap2" or ".ap2". The destructor releases no chart:
    // callers unload first.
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

    // How long an install waits for its package file to be released before
    // it gives up (not installed).
    static void SetInUseWaitLimit(std::chrono::milliseconds limit);
    static std::chrono::milliseconds GetInUseWaitLimit();

    const UNI::String& GetExtension() const { return mExtension; }
    // "topdown/" or "topdown<n>/".
    const UNI::String& GetTileFolder() const { return mTileFolder; }
    // "overlay_cache.db" or "overlay_cache<n>.db".
    UNI::String GetCatalogueName() const;

    // Loads the kind's packages that overlap `rect` from every registered
    // data path into the context, with the kind's tile folder as their image
    // folder; packages are drawn only at zoom levels 0 to 5 of a view of
    // `width` x `height` pixels over `rect`, so a coarser view loads
    // nothing. True when this object holds any loaded package afterwards
    // (loads add to earlier ones; a package loaded again replaces its slot).
    bool Load(OrvContext& context, const OrvGeoRect& rect, int width, int height);
    // Releases every package this object loaded into the context; true.
    bool UnLoad(OrvContext& context);
    // Reads the package file (an aerial-photo index of the kind) and, when
    // its information record reads, moves it to the data path's "Overlay/"
    // folder and catalogues it with its tiles: kInstalled or kInstallFailed
    // (also for a file name that is no plain name, a package that cannot be
    // opened or moved, an unregistered data path, or a file still in use
    // after the wait limit).
    int InstallAp(const UNI::String& filePath, int32_t editionDate, const UNI::String& dataPath);
    // The packages this object holds loaded, by name.
    const std::map<UNI::String, int>& GetLoadedPackages() const { return mLoaded; }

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
    // `observer` is called each time an install starts waiting for its file
    // (empty: nothing is called).
    static void SetInUseWaitObserverForTests(std::function<void()> observer);

private:
    // The kind's catalogue of a registered, resolved data path; null when the
    // path is not registered. Under the data mutex.
    OrvTilesOverlayCache* CatalogueNoLock(const UNI::String& resolved);

    std::map<UNI::String, int> mLoaded;  // package name -> slot in the loading context
    UNI::String mExtension;
    UNI::String mNumber;  // empty for the first kind
    UNI::String mTileFolder;
};

}  // namespace Orvane
