#pragma once
// The drawing context of the chart registry: the chart slots loaded into it,
// the chart library's map context, and the lists of map directories,
// port-services and aerial-photo slots that drawing and searches take from
// it. Its slots are read and changed only under the registry's mutex (the
// context's methods take it); the context itself adds no lock. Pointers it
// hands out (directories, lists, the map context) stay valid until the slot
// they come from is released or the same list is asked for again; a context
// is used by one thread at a time (its owner's lock sees to that).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/chartlib/reader/ch2_map_directory.h"
#include "engine/chartlib/reader/ctk2r_map_context.h"
#include "engine/chartregistry/orv_chart_types.h"
#include "engine/chartregistry/orv_data_origin.h"
#include "engine/platform/uni/uni_string.h"

struct ResourceContext2_tag;
struct tag_BPTable;

namespace Orvane {

class OrvBPContext;
class OrvChart;
struct OrvChartSlot;

class OrvContext {
public:
    static constexpr int kDefaultSidePx = 512;

    // A port-services slot: the contexts of the tile's own table (file type 5)
    // and of the chart's ".bp2" file (type 6), each null when absent or
    // outside the corners asked for, and the slot handle (-1 when both are
    // null). The contexts belong to the slot.
    struct BpContextSlotT {
        OrvBPContext* tileContext = nullptr;
        OrvBPContext* fileContext = nullptr;
        int slot = -1;
    };
    // An aerial-photo slot: the slot handle, the read-cache chart id of its
    // ".ap" index and the index's extents (map metres).
    struct ApContextSlotT {
        int slot = -1;
        int chartId = -1;
        ViewCorners_tag extents{};

        // Every photo the slot's index lists, by its stored image name, with
        // the photo record's value A as its edition date and value G as its
        // size: out is emptied first. False (out then holds the photos read
        // before) when the index is no aerial-photo index or cannot be read;
        // an index without photos is true and empty.
        bool GetTopDownInfo(std::map<UNI::String, ApItemInfo>& out) const;
    };

    OrvContext();
    OrvContext(int widthPx, int heightPx);
    // Releases every slot still loaded (through the registry).
    virtual ~OrvContext();

    OrvContext(const OrvContext&) = delete;
    OrvContext& operator=(const OrvContext&) = delete;

    // The view size the context was made for.
    int GetWidth() const { return mWidthPx; }
    int GetHeight() const { return mHeightPx; }
    // The drawing size, written by whoever draws through the context.
    int GetDrawingWidth() const { return mDrawingWidthPx; }
    int GetDrawingHeight() const { return mDrawingHeightPx; }
    void SetDrawingSize(int widthPx, int heightPx) {
        mDrawingWidthPx = widthPx;
        mDrawingHeightPx = heightPx;
    }
    // Flags shared by everything that draws through the context.
    uint8_t GetFishingDataFlag() const { return mFishingData; }
    void SetFishingDataFlag(uint8_t flag) { mFishingData = flag; }
    uint8_t GetS57DataFlag() const { return mS57Data; }
    void SetS57DataFlag(uint8_t flag) { mS57Data = flag; }

    // The chart library's map context, set up for the view size on first use;
    // null when it cannot be allocated.
    MapContext2_tag* GetMapContext();

    // The map directory of file type `fileType` of the context's chart whose
    // file of that type has read-cache chart id `chartId`; null when none.
    MapDirectory2_tag* GetMapDirectory(int chartId, int fileType);

    // The map directories of the context's charts of `fileType` that meet
    // `corners` (null: no limit; ch2_IntersectRects) and reach `level` (0: any
    // level; otherwise the directory's highest upper level bound is at least
    // `level`, as map selection asks of a map). Each gets its 16-bit key: bit 8
    // the chart type 1, bits 4..7 the slot's data origin, bits 0..3 the
    // chart's product code. The list is ordered by key, highest first, and
    // slots of equal key keep their handle order. `productFilter` 0 leaves no
    // product out (no other value is defined); `flag` is accepted for the
    // callers that pass it and changes nothing. The list (owned by the
    // context, one per file type) and its length are written; false, with
    // null and 0, when no directory qualifies.
    bool GetMapDirectoryList(int fileType, const ViewCorners_tag* corners, int level,
                             int productFilter, MapDirectory2_tag** list, int* count, bool flag);

    // Marks entry `mapIndex` of the directory of that chart id and file type
    // with map index 0xFFFF, so that map selection leaves it out. Nothing for
    // an unknown chart id or an index outside the directory.
    void InvalidateMap(int chartId, int fileType, int mapIndex);

    // The text resources of a chart of the context (read-cache chart id)
    // in a language (its two-letter code; null is English), loaded on first
    // ask and kept until the context's last slot of that chart is released;
    // null for a chart the context holds no slot of or whose resources
    // cannot be read.
    ResourceContext2_tag* GetResourceContext(int chartId, const char* language);
    // The UTF-8 text (at most 1024 bytes) of a resource id of the chart's
    // English resources; empty when missing.
    UNI::String GetResourceText(int chartId, int textId);

    // The port-services slots of the context's charts (every slot that
    // loaded the section of a tile or a ".bp2" file), in handle order, with
    // the contexts that meet `corners` (null: no limit). `level` is not used.
    void GetBpContextList(const ViewCorners_tag* corners, int level,
                          std::vector<BpContextSlotT>& out);
    // The port-services table of a slot (type 5 or 6). The chart library has
    // no table reader yet: always null.
    tag_BPTable* GetBPTable(int slot, int fileType);

    // The aerial-photo slots of the context whose index meets `corners`
    // (null: no limit), in handle order. Level and zoom type are left to the
    // photo reader, which filters every photo by its own levels.
    void GetApContextList(const ViewCorners_tag* corners, int level, int zoomType,
                          std::vector<ApContextSlotT>& out);

private:
    friend class OrvChart;

    OrvChartSlot* FindSlotNoLock(int handle) const;

    int mWidthPx;
    int mHeightPx;
    int mDrawingWidthPx;
    int mDrawingHeightPx;
    uint8_t mFishingData = 0;
    uint8_t mS57Data = 0;
    std::unique_ptr<MapContext2_tag> mMapContext;
    std::map<int, std::unique_ptr<OrvChartSlot>> mSlots;  // by slot handle
    std::map<UNI::String, UNI::String> mImageryFolders;   // imagery layer name -> folder
    std::vector<MapDirectory2_tag> mDirectoryLists[kFileTypeCount];
    // By chart id and language code; entries are made and dropped under the
    // registry's mutex.
    std::map<std::pair<int, std::string>, std::unique_ptr<ResourceContext2_tag>> mResources;
};

}  // namespace Orvane
