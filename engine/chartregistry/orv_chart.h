#pragma once
// The process-wide chart registry: the data set of chart files in use, the
// chart slots loaded into drawing contexts, and the chart library's read
// cache, which the registry owns for the life of the process.
//
// Lock order: a context's owner locks its context first; then the registry's
// mutex; then the read cache's lock (taken briefly to register and drop
// files, and by the chart library while it reads map directories); last the
// imagery-folder table's own lock, which ap_CheckFile takes while the cache
// lock is held. Nothing here calls out to a listener, save the watcher of
// orv_chart_internal.h (installed only by tests), which is called with the
// registry's mutex held so that its record follows the registry's own order;
// it takes no lock of the registry.
//
// Identities: a slot handle (0 or more) names a chart loaded into one
// context and is what AddChart answers; a chart id is the read cache's id of
// one opened file, the same in every context. Map directories and map
// selections carry chart ids ("chart keys"), and the lookups below that do
// not take a context take chart ids.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/chartregistry/orv_chart_types.h"
#include "engine/chartregistry/orv_data_origin.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class OrvContext;
struct OrvLoadedChart;
struct OrvChartSlot;

class OrvChart {
public:
    // Classes of chart data, as load-set bits.
    enum ChartDataFilter : unsigned {
        kDataVector = 0x01,
        kDataPanoramic = 0x02,
        kDataPortObjects = 0x04,
        kDataPortSection = 0x08,
        kDataPortFile = 0x10,
        kDataImagery = 0x20,
        kDataCommunityDepth = 0x40,
        kDataS57 = 0x80,
        kDataAll = 0xFF,
    };

    // Created on first use, destroyed at exit.
    static OrvChart& GetInstance();

    // Stores the flag when it differs from the stored one; every data set's
    // source list follows it.
    void EnableDataPriority(bool enable);
    bool IsDataPriorityEnabled() const;

    // Loads the chart file into a new slot of the context and answers its
    // handle (0 or more), or a negative value (-1) when the file cannot be
    // loaded; a file entered into the data set by this call is then taken
    // out again. The file itself is always opened: a vector chart tile must
    // carry the chart presence mark, any other file must exist. The load set
    // opens the files of the same name beside it (see kFileTypeLoadBits;
    // 0x08 and 0x10 also open the tile of that name when there is one);
    // missing ones are left out. A file already in the data set is not read
    // again: the new slot clones the loaded chart, with the maps marked
    // invalid, whatever `clone` says.
    int AddChart(OrvContext& context, const UNI::String& path, unsigned loadFlags,
                 DataOrigin origin, bool clone);
    // Releases the slot; a handle that holds no chart is left alone. The
    // chart's files are closed with its last slot; the chart stays in the
    // data set.
    void ReleaseChart(OrvContext& context, int handle);
    // The chart's south-west and north-east corners (whole Mercator metres);
    // false, nothing written, when the slot has no chart with extents.
    bool ChartExtents(OrvContext& context, int handle, OrvGeoPoint& southWest,
                      OrvGeoPoint& northEast);

    struct ChartTypeInfo {
        uint32_t type = 0;  // 1: fishing-map chart
    };
    // Type 1 for "qz3"/"QZ3" files and for other files whose byte 8 is a
    // blank; 0 for "ugd"/"UGD" files and all others. False, type untouched,
    // when a file that has to be read cannot be opened or is shorter.
    bool getChartType(const UNI::String& path, ChartTypeInfo& type);

    // The plain header of a chart file, read without the read cache.
    struct ChartHeader {
        OrvGeoPoint lowerLeft;  // Mercator metres
        OrvGeoPoint upperRight;
        uint8_t product = 0;      // low byte of the chart's product code
        UNI::String editionDate;  // yyyymmdd
    };
    // False when the file cannot be read or is no chart file.
    static bool ReadChartHeader(const UNI::String& path, ChartHeader& header);

    // The file type of a name's extension (letter case ignored): 0 ".qz2",
    // ".qz3", ".qz4"; 1 ".pp"; 2 ".psg"; 3 ".ugd"; 4 ".s57"; 6 ".bp2"; 7 ".ap"
    // and ".ap2" to ".ap5"; -1 for any other name.
    static int FileTypeFromFileName(const UNI::String& name);

    // The chart id of the slot's file of that type; -1 when the slot is
    // unknown, did not ask for the type or has no such file.
    int GetChartHandle(OrvContext& context, int slot, int fileType) const;
    // The chart id itself when a loaded chart has a file of that id open;
    // -1 otherwise.
    int GetChartId(int chartKey) const;
    // The path of the opened file of that chart id; empty when unknown.
    UNI::String GetFileName(int chartId) const;
    // True while a chart file of that path (or, for a bare name, of that
    // file name) is loaded into a slot or open.
    bool IsLockedFile(const UNI::String& name) const;
    // After a read error: marks entry `mapIndex` of the chart's directory of
    // that type invalid in the context and in the loaded chart, so slots
    // loaded later leave it out as well.
    void InvalidateMap(OrvContext& context, int chartId, int fileType, int mapIndex);

    // Aerial-photo overlays: a layer's index files lie in `folder`, its
    // image files in `folder` + `subFolder`. Adding a name again replaces the
    // layer. False for an empty name or folder.
    bool AddImageryLayer(const UNI::String& name, const UNI::String& folder,
                         const UNI::String& subFolder, DataOrigin origin);
    // False when no layer of that name and folder is registered.
    bool RemoveImageryLayer(const UNI::String& name, const UNI::String& folder);
    // The context uses `folder` for the image files of layer `name`.
    void SetImageryFolder(OrvContext& context, const UNI::String& name, const UNI::String& folder);
    // The folder (ending in "/") that holds the image files of the aerial-photo
    // charts in `chartFolder`: the context's folder for the layer of that
    // folder, else the layer's image folder, else the chart folder itself.
    UNI::String GetImageryFolder(OrvContext& context, const UNI::String& chartFolder) const;

    // Folders whose chart files may be opened from a feature's address. A
    // folder is kept in its normalised absolute form; adding it again
    // counts nothing more. False for an empty or relative folder.
    bool AddChartFolder(const UNI::String& folder);
    bool RemoveChartFolder(const UNI::String& folder);
    // Whether a chart file named by outside text (an address from a record,
    // a link or community data) may be opened: the data set holds it, or
    // its normalised absolute path (links resolved as far as they exist)
    // lies inside a registered chart folder.
    bool IsChartFileAllowed(const UNI::String& path) const;

    // Closes the files the read cache holds open (they reopen on the next
    // read); answers how many were closed.
    int CloseOpenedFiles();

    // For tests. The next add of the path (in that context, or in any when
    // null) fails with `result`; the chart's corners as the registry would
    // read them; the calls made; whether a file is in the data set.
    // ClearForTests forgets all of it, and the data set's charts that no slot
    // holds. Defined in the chartregistry test-support library
    // (tests/support), which only test programs link: it watches the
    // registry through orv_chart_internal.h from before main.
    void FailAddChartForTests(const UNI::String& path, const OrvContext* onlyIn = nullptr,
                              int result = -1);
    void SetChartExtentsForTests(const UNI::String& path, int32_t westX, int32_t southY,
                                 int32_t eastX, int32_t northY);
    struct CallForTests {
        enum Kind { Add, Release } kind;
        const OrvContext* context;
        UNI::String path;  // for a release: the slot's chart, empty when it held none
        unsigned loadFlags;
        DataOrigin origin;
        int handle;  // for an add: its result
    };
    std::vector<CallForTests> GetCallsForTests() const;
    bool IsInDataSetForTests(const UNI::String& path) const;
    void ClearForTests();
    // Closes the charts no slot holds, whose files the read cache still
    // knows by id: for a test about to replace the read cache.
    void CloseParkedChartsForTests();

    OrvChart(const OrvChart&) = delete;
    OrvChart& operator=(const OrvChart&) = delete;

private:
    friend class OrvContext;

    struct Extents {
        int32_t westX, southY, eastX, northY;
    };
    struct OpenFile {
        UNI::String path;
        int refs = 0;
        int parkedRefs = 0;  // of `refs`, those of parked charts
        bool InUse() const { return refs > parkedRefs; }
    };
    struct ImageryLayer {
        UNI::String folder;       // ends in "/"
        UNI::String imageFolder;  // ends in "/"
        DataOrigin origin;
    };

    OrvChart();
    ~OrvChart();

    // All of these run under mMutex.
    int OpenFileNoLock(const UNI::String& path);
    void CloseFileNoLock(int chartId);
    void LoadTypeNoLock(OrvLoadedChart& chart, int fileType, OrvContext& context);
    void CloseChartNoLock(OrvLoadedChart& chart);
    void ParkChartNoLock(OrvLoadedChart& chart);
    // Takes the chart out of the parked ones: true when its files are as
    // they were read, else it is closed (false).
    bool UnparkChartNoLock(OrvLoadedChart& chart);
    void StampChartNoLock(OrvLoadedChart& chart) const;
    std::unique_ptr<OrvChartSlot> MakeSlotNoLock(OrvLoadedChart& chart, unsigned loadFlags,
                                                 DataOrigin origin);
    UNI::String ImageryFolderNoLock(const OrvContext& context,
                                    const UNI::String& chartFolder) const;
    void ReleaseSlotNoLock(OrvContext& context, int handle);
    void ReleaseAllSlots(OrvContext& context);

    mutable std::mutex mMutex;
    std::unique_ptr<uint8_t[]> mCacheBuffer;
    bool mOwnsCache = false;
    bool mDataPriority = false;
    std::map<UNI::String, std::unique_ptr<OrvLoadedChart>> mDataSet;  // by path
    std::map<int, OpenFile> mOpenFiles;                               // by chart id
    std::list<OrvLoadedChart*> mParked;                               // oldest first
    std::map<UNI::String, ImageryLayer> mImageryLayers;               // by name
    std::vector<std::string> mChartFolders;                           // normalised, ending in "/"
};

}  // namespace Orvane
