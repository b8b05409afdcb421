#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/worker/orv_list.h"
#include "engine/platform/uni/uni_string.h"

namespace Velmarsh::UTL {
class DateTime;
}

namespace Orvane {

// One file offered for copying to a chart plotter's memory card: its kind,
// its local path and its version (seconds after 2010-01-01 00:00:00).
class OrvPlotterLinkTransferItem {
public:
    enum TRANSFER_ITEM_TYPE : int32_t {
        kNone = 0,
        kRegion = 3,
        kUgcTile = 4,
        kChartTile = 5,
        kBasemapBp = 6,
        kBasemapBp2 = 7,
        kBasemapPsg = 8,
        kBasemapTile = 9,
        kS57Tile = 13,
        kRouteGpx = 14,
        kMarkerGpx = 15,
        kAllRoutesGpx = 16,
        kAllMarkersGpx = 17,
        kPreferredRoutes = 18,
    };

    OrvPlotterLinkTransferItem() = default;
    // The version text is read as a base-10 integer.
    OrvPlotterLinkTransferItem(TRANSFER_ITEM_TYPE type, const UNI::String& path,
                               const UNI::String& version);
    OrvPlotterLinkTransferItem(TRANSFER_ITEM_TYPE type, const UNI::String& path, uint32_t version);

    const UNI::String& GetLocalPath() const { return mLocalPath; }
    TRANSFER_ITEM_TYPE GetType() const { return mType; }
    uint32_t GetVersion() const { return mVersion; }
    UNI::String GetVersionStr() const;

    // file name + "@@" + type + "@@" + version, e.g. 0123.qz2@@5@@123456789.
    static UNI::String GenerateTrasferName(const OrvPlotterLinkTransferItem& item);
    // Reads a transfer name back; false (item untouched) unless it has exactly
    // three non-empty pieces and a first piece that is a plain file name (names
    // come from a card, so "/", "\\" and ".." are refused).
    static bool DecodeTransferName(const UNI::String& name, OrvPlotterLinkTransferItem& item);

    // Seconds from 2010-01-01 00:00:00, held to 0 before it and to the largest
    // version after 2146 (the unsigned range).
    static uint32_t GetVersionFromDate(const Velmarsh::UTL::DateTime& date);
    // 2010-01-01 00:00:00 plus the version as an unsigned count of seconds,
    // held to the last instant the engine's dates can hold.
    static Velmarsh::UTL::DateTime GetDateFromVersion(uint32_t version);

    static UNI::String GetOrvaneFolder();
    static UNI::String GetChartsPath();
    static UNI::String GetRootFolder();
    static UNI::String GetArchiveFolder();
    static UNI::String GetArchiveRouteFolder();
    static UNI::String GetArchiveMarkersFolder();
    // The part of path before / after its last dataset marker "mobileLink".
    static UNI::String GetDatasetRootFolder(const UNI::String& path);
    static UNI::String GetDatasetFolder(const UNI::String& path);

    // Transfer order: preferred-route files first, then by ascending type, with
    // user-generated and chart tiles (4 and 5) forming one group ordered by path.
    static void SortItems(OrvList<OrvPlotterLinkTransferItem>& items);
    static void SortNames(std::vector<UNI::String>& names);
    static bool CompareItemsPredicate(const OrvPlotterLinkTransferItem& a,
                                      const OrvPlotterLinkTransferItem& b);
    static bool CompareNamesPredicate(const UNI::String& a, const UNI::String& b);

private:
    UNI::String mLocalPath;
    uint32_t mVersion = 0;
    TRANSFER_ITEM_TYPE mType = kNone;
};

}  // namespace Orvane
