#pragma once
// The registry's records of loaded charts, shared by OrvChart and OrvContext
// and read or changed only under the registry's mutex.

#include <cstdint>
#include <ctime>
#include <list>
#include <memory>

#include "engine/chartlib/reader/ch2_chart_info.h"
#include "engine/chartlib/reader/ch2_map_directory.h"
#include "engine/chartregistry/orv_chart_types.h"
#include "engine/chartregistry/orv_data_origin.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class OrvBPContext;

// A map directory the owner frees: the entries are malloc'ed by the chart
// library and copied whole, so every copy can be marked on its own.
struct OrvOwnedDirectory {
    MapDirectory2_tag dir;

    OrvOwnedDirectory();
    ~OrvOwnedDirectory();
    OrvOwnedDirectory(const OrvOwnedDirectory&) = delete;
    OrvOwnedDirectory& operator=(const OrvOwnedDirectory&) = delete;

    bool Empty() const { return dir.count <= 0 || dir.entries == nullptr; }
    void Reset();
    // A deep copy of `other`; false (and empty) when memory runs out.
    bool CopyFrom(const OrvOwnedDirectory& other);
};

// What a file's attributes say about its bytes: a file replaced, rewritten
// or gone no longer matches, nor does a folder a file was added to or
// removed from. `known` is false when the attributes could not be read.
struct OrvFileStamp {
    bool known = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    timespec modified{};
    timespec changed{};

    static OrvFileStamp Of(const UNI::String& path);
    bool operator==(const OrvFileStamp& other) const;
};

// One chart file of the data set with the files opened beside it. Shared by
// every slot that loads the file, in whatever context; closed with its last
// slot.
struct OrvLoadedChart {
    UNI::String path;
    DataOrigin origin = DataOrigin::Basemap;
    int fileType = kFileTypeNone;  // of `path`
    int slots = 0;                 // context slots holding it
    unsigned tried = 0;            // load bits already tried (opened or absent)
    int chartIds[kFileTypeCount];  // read-cache chart ids; -1 none. Type 5 is the tile's id.
    // Master map directories: loaded once, cloned into every slot, and kept
    // with the maps marked invalid so later slots leave them out too.
    OrvOwnedDirectory directories[kFileTypeCount];
    bool hasInfo = false;  // `info` read from the chart information record
    EChartInfo2_tag info{};
    uint32_t chartType = 0;         // 1: fishing-map chart
    bool hasAerialExtents = false;  // the ".ap" index's own information record
    ViewCorners_tag aerialExtents{};
    // With no slot left the files stay registered with the read cache and
    // what was read of them is kept ("parked"), so loading the chart again
    // costs a look at the attributes instead of opening and reading every
    // file. The stamps are those of the files opened and of their folder
    // when they were read.
    bool parked = false;
    // A map of the chart was marked invalid after a read error: the chart is
    // closed, not parked, at its last release, so that it is read afresh next
    // time, as a chart whose files did not change would not be.
    bool mapInvalidated = false;
    std::list<OrvLoadedChart*>::iterator parkedAt;
    OrvFileStamp folderStamp;
    OrvFileStamp fileStamps[kFileTypeCount];

    OrvLoadedChart() {
        for (int& id : chartIds) id = -1;
    }
};

// A chart loaded into one context slot.
struct OrvChartSlot {
    OrvLoadedChart* chart = nullptr;  // owned by the registry's data set
    DataOrigin origin = DataOrigin::Basemap;
    unsigned loadFlags = 0;
    OrvOwnedDirectory directories[kFileTypeCount];  // this slot's copies
    std::unique_ptr<OrvBPContext> portContexts[2];  // file types 5 and 6

    OrvChartSlot();
    ~OrvChartSlot();

    // Whether the slot asked for the file type and the chart has that file.
    bool Has(int fileType) const;
    int ChartId(int fileType) const { return Has(fileType) ? chart->chartIds[fileType] : -1; }
};

}  // namespace Orvane
