#pragma once
// The process-wide table of loaded regions (orv_region.h) with its named
// subsets, and the queries on a subset. The tables are static: an
// OrvRegionsDataSet object only carries the name of its current subset
// ("ALL" after construction), which the queries look through. An object
// belongs to one thread; the tables are shared.
//
// Subsets are filters by region code: seven built-in ones ("EMPTY", "ALL",
// "STANDARD", "BASIC", "PREMIUM", "HIDDEN", "DOWNLOAD_NOT_ALLOWED") and any
// number of custom ones. "ALL" holds every loaded region; "EMPTY" never
// holds any, and the point and rectangle tests answer outside for it.
// A region is in a subset only while it is loaded; loading a code again
// replaces the region in place and keeps its memberships.
//
// Region files (".erpd", the region's KML) live in "Regions/" of a data
// folder, with their ".brpd" caches beside them.
//
// Locking: one region data lock guards both tables, for every operation
// that reads or changes them; it is taken after the tile registry's lock
// and after a region filler's lock, never before. Nothing is called out
// while it is held.

#include <vector>

#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/foundation/worker/orv_list.h"
#include "engine/platform/uni/uni_string.h"
#include "engine/tiles/orv_region.h"

namespace Velmarsh::Daz::Image {
class Image;
}

namespace Orvane {

class OrvRegionsDataSet {
public:
    enum OrvRegionsSubset : int {
        kEmpty = 0,
        kAll = 1,
        kStandard = 2,
        kBasic = 3,
        kPremium = 4,
        kHidden = 5,
        kDownloadNotAllowed = 6,
        kCustom = 7,
    };
    // What the region lists of a point ask for.
    enum OrvRegionIntersectionType : int {
        kRegionsOutside = 1,
        kRegionsNone = 2,
        kRegionsInside = 3,
    };

    OrvRegionsDataSet();
    ~OrvRegionsDataSet();

    // The current subset: only an existing one can become current.
    bool SetRegionSubSet(OrvRegionsSubset subset);
    OrvRegionsSubset GetRegionSubSet() const;
    bool SetCustomRegionSubSet(const UNI::String& name);
    UNI::String GetCustomRegionSubset() const;

    // Loading. The one-folder form reads "<folder>Regions/" (the other the
    // engine's embedded data folder) and lists the codes loaded; true when
    // at least one region was.
    static bool LoadInstalledRegions(std::vector<UNI::String>& codes);
    static bool LoadInstalledRegions(const UNI::String& folder, std::vector<UNI::String>& codes);
    // Reads one region file and enters its region; false for a missing,
    // empty or unreadable file or an invalid region.
    static bool LoadRegion(const UNI::String& path, UNI::String& code);
    // Moves a ".erpd" file into the embedded data folder's "Regions/" and
    // enters its region; true when the move succeeded.
    static bool InstallRegion(const UNI::String& path);
    // Moves any file into "<folder>Regions/" without reading it.
    static bool RawInstallRegion(const UNI::String& path, const UNI::String& folder);
    static bool GetRegionCodeFromFile(const UNI::String& path, UNI::String& code);
    static bool CheckRegionFile(const UNI::String& path);
    // Forgets every region and custom subset; files stay.
    static void UninstallAllRegions();

    // Built-in subsets (0 to 6).
    static bool AddRegionToSet(const UNI::String& code, OrvRegionsSubset subset);
    static bool RemoveRegionFromSet(const UNI::String& code, OrvRegionsSubset subset);
    static bool IsSetContainsRegion(const UNI::String& code, OrvRegionsSubset subset);
    // Custom subsets: names that are none of the built-in ones.
    static bool AddCustomDataset(const UNI::String& name);
    static bool AddRegionToCustomSet(const UNI::String& code, const UNI::String& name);
    static bool RemoveRegionFromCustomSet(const UNI::String& code, const UNI::String& name);
    static bool IsCustomSetContainsRegion(const UNI::String& code, const UNI::String& name);
    static bool GetCenterForRegion(const UNI::String& code, OrvGeoPoint& point);

    // Queries on the current subset; an empty code means every region of it.
    int CheckPoint(const OrvGeoPoint& point, const UNI::String& code) const;
    int CheckRect(const OrvGeoRect& rect, const UNI::String& code) const;
    int CheckRegion(const UNI::String& code, const UNI::String& within) const;
    int GetPolygonsListForPoint(const OrvGeoPoint& point, OrvGeoIntersectionType request,
                                OrvRegionPolygonList& list) const;
    int GetPolygonsListForRect(const OrvGeoRect& rect, OrvGeoIntersectionType request,
                               OrvRegionPolygonList& list) const;
    // The lists are appended to, never cleared.
    void GetRegionsListForPoint(const OrvGeoPoint& point, OrvRegionIntersectionType type,
                                OrvList<UNI::String>& codes) const;
    void GetRegionsListForRect(const OrvGeoRect& rect, OrvRegionIntersectionType type,
                               OrvList<UNI::String>& codes) const;
    void GetRegionsList(OrvList<UNI::String>& codes) const;
    void GetRegionsListSortedByDistance(const OrvGeoPoint& point,
                                        OrvList<UNI::String>& codes) const;
    bool GetRegionBoundingBoxes(const UNI::String& code, std::vector<OrvGeoRect>& boxes) const;
    // An 8-bit two-colour image of the view: index 0 (0xFFFFFFFF) where a
    // region of the subset covers the pixel, 1 (0xFF000000) elsewhere; `type`
    // tells how the view lies against the regions. A view that cannot be set
    // gives an all-outside image and type 1. False only for a size the image
    // cannot take.
    bool DrawRegionsMask(const OrvGeoPoint& lowerLeft, const OrvGeoPoint& upperRight, int widthPx,
                         int heightPx, Velmarsh::Daz::Image::Image& image,
                         OrvGeoIntersectionType& type) const;

private:
    UNI::String mSubset;
};

OrvRegionsDataSet::OrvRegionsSubset StringToSubset(const UNI::String& name);
UNI::String SubsetToString(const OrvRegionsDataSet::OrvRegionsSubset& subset);

}  // namespace Orvane
