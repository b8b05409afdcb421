#pragma once
// Replacement of the installed DAZ overlay images (".ap", ".ap2", ".ap3")
// by tile-data files of the chart-files service (content 4 replaces ".ap"
// and ".ap2", content 16 ".ap3"): finds the files that replace the
// installed images, removes an old image once installed files of the
// replacing content cover its whole extent, and tells the DAZ downloader
// which images it need not download any more.
//
// Searches run one at a time on the planner's own executor thread; each
// waits there for the coverage fetches it needs. Abort ends the search that
// is queued or running then: the fetch waited for answers aborted at once,
// and no further fetch starts. The callback of a search is called exactly
// once, on the executor thread, and no lock of the planner is held then.
//
// Locks: the planner's locks are leaves; it calls the library, the store
// and the overlay sets without holding one, except that Abort aborts the
// current fetch under the lock that guards it (the library's Abort only
// marks).

#include <functional>
#include <memory>
#include <vector>

#include "engine/downloads/orv_daz_downloader.h"
#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/platform/uni/uni_string.h"
#include "engine/products/tiles_coverage.h"
#include "engine/tiles/orv_overlay_types.h"

namespace OrvNetwork {
class RegionsTileCoverage;
}

namespace Orvane {

class TilesDataInstaller;
class TilesDataLibrary;

class TPGsToUpdate : public OrvDAZDownloader::IDazApFilter {
public:
    struct ReturnedList {
        int result = 0;                                            // 0 done, 1 failed, 2 aborted
        std::vector<TilesDataDownloader::CoverageTileInfo> tiles;  // each once
    };
    using Callback = std::function<void(ReturnedList)>;

    // The whole world in engine Mercator metres.
    static const OrvGeoRect kWholeWorld;

    TPGsToUpdate(std::shared_ptr<TilesDataInstaller> installer,
                 std::shared_ptr<TilesDataLibrary> library);
    // Aborts the running search, then runs what is queued (each answering
    // aborted before it would fetch) and ends the thread.
    ~TPGsToUpdate() override;
    TPGsToUpdate(const TPGsToUpdate&) = delete;
    TPGsToUpdate& operator=(const TPGsToUpdate&) = delete;

    void SetRegionTilesCoverage(std::shared_ptr<OrvNetwork::RegionsTileCoverage> coverage);

    // Queues a search for the files of the content that replace installed
    // images; returns at once.
    void GetNewTpgsFromOld(TilesDataDownloader::DownloadContentType content, Callback callback);
    // Uninstalls the installed images of the rectangle that the content
    // replaces, each only where installed files of that content cover its
    // whole extent; on the caller's thread.
    void DeleteOldTpgs(const OrvGeoRect& rect, TilesDataDownloader::DownloadContentType content);
    void Abort();
    // Aborts, runs what is queued and ends the thread, so that no callback
    // comes afterwards; later searches are dropped unanswered. For an owner
    // that goes while the planner's callbacks still reach it.
    void Shutdown();
    // True without a regions tile coverage; else whether every region of
    // the rectangle has full "ap4" coverage.
    bool AllPremiumRegionsHasSPSLCoverage(const OrvGeoRect& rect);
    // True when the image need not be downloaded: its regions have full
    // "ap4" coverage, or installed and downloadable content-4 files cover
    // its whole extent.
    bool IsTileToFilter(const DazDescriptor& descriptor) override;

    class Impl;

private:
    std::unique_ptr<Impl> mImpl;
};

// The images of one kind (".ap", ".ap2", ".ap3") that are installed.
std::vector<DazDescriptor> GetInstalledTpgs(const UNI::String& extension);
// The extents worth searching: those of the images of the highest zoom
// level (the coarsest tiles), then each other one, level by level, that no
// extent already taken contains. Sorts the list, highest level first.
std::vector<OrvGeoRect> FilterBBox(std::vector<DazDescriptor>& descriptors);
// The extents grouped by zoom level, in the order of the list's levels.
std::vector<std::vector<OrvGeoRect>> GroupByDAZZoomLevel(std::vector<DazDescriptor>& descriptors);
std::vector<OrvGeoRect> DazDescriptorToOrvGeoRect(const std::vector<DazDescriptor>& descriptors);
// Appends to `to` each entry of `from` that it does not hold yet.
void MergeList(const std::vector<TilesDataDownloader::CoverageTileInfo>& from,
               std::vector<TilesDataDownloader::CoverageTileInfo>& to);
// Whether the rectangles, taken in order, leave nothing of the extent (both
// rounded toward zero to whole metres).
bool IsExtentCovered(const OrvGeoRect& extent, const std::vector<OrvGeoRect>& covers);

}  // namespace Orvane
