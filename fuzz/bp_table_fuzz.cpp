// Opens a port-services table made of arbitrary bytes through the read cache,
// in each of its three places (stand-alone file, inside a chart at offset 0,
// ".bp2" file), and runs the port queries, per-port accessors and service
// data readers over it. Every call must end with a status (a read past the
// file's end included), never throw, loop or read past its buffers.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/ports/bp_port_details.h"
#include "engine/chartlib/ports/bp_port_query.h"
#include "engine/chartlib/ports/bp_service_data.h"
#include "engine/chartlib/ports/bp_table.h"
#include "engine/chartlib/ports/ch2_blue_pages_dir.h"
#include "engine/chartlib/reader/ctk2r_map_context.h"
#include "engine/chartregistry/orv_chart_cache_bridge.h"
#include "fuzz/fuzz_chart_input.h"

namespace {

// Gives arbitrary bytes to the port-table readers and looks at statuses mainly to decide how far
// to go. The entry point turns the input into a chart id, and Run opens a table on that id once
// for each origin from 1 to 3. Queries runs on a table that opened, going from table-wide
// questions to the details of the first few ports. Run then tries the directory readers on the
// same id, whether or not a table opened. Many calls run before a ChartCacheLock is taken and
// others under one, so a call's place decides which locking it is tried with.
constexpr int32_t kMaxPorts = 6;
// Caps the loops that continue while a reader asks to be called again, so a damaged file that
// keeps answering BP_MORE costs 40 calls at most in each loop.
constexpr int kMaxIterations = 40;

void Queries(tag_BPTable* t) {
    // Holds 33 ints: one, plus two for each of 16 entries, and 16 is the largest limit passed with
    // this array below. Raising a limit means raising this size too.
    int32_t list[1 + 2 * 16];
    ViewCorners_tag extents{0, 0, 0, 0};
    bp_GetExtents(t, &extents);
    bp_SetLanguageWithLock(t, 1);
    bp_SetGrphMode(t, 1);
    int32_t modes[5];
    bp_GetSupportedGrphMode(t, modes, 4);
    bp_SetFilterQualifier(t, GENERIC_SITE);

    BPAddrRange_tag range{};
    const ViewCorners_tag area{-20038300, -17779936, 20038300, 17779936};
    // The second call passes 0 where the first passed 1 and keeps the same range, so it continues
    // the first query. It runs once at most, and after BP_MORE alone.
    if (bp_GetPortCodesByArea(t, &area, 1, &range, list, 4) == BP_MORE) {
        bp_GetPortCodesByArea(t, &area, 0, &range, list, 4);
    }
    bp_GetPortCodesByName(t, "a", 0, &range, 1, list, 4);
    bp_GetPortCodesByName(t, "", 0, &range, 1, list, 4);
    int32_t main = 0;
    bp_GetMainPort(t, 1, &main);
    bp_GetSecondaryPortCodesByMainPortCode(t, 1, &range, 1, list, 4);
    int32_t count = 0;
    bp_GetPortsNumber(t, &count);
    auto services = std::make_unique<BPServiceNode_tag[]>(16);
    auto attribute = std::make_unique<BPAttribute_tag>();
    {
        // Held to the end of this block, so bp_GetAllPrincipalServices below it is again called
        // without this lock.
        ChartCacheLock lock(ch2_ChartCache());
        uint32_t languages[40];
        bp_GetSupportedLanguage(t, languages, 40);
        const BPPoint_tag point{0, 0};
        bp_GetClosestPortCodes(t, &point, list, 4);
        bp_SmartGetClosestPortCodes(t, &point, list, 4);
        bp_GetPortCodesByService(t, &point, 1, 1, list, 4);
        bp_SmartGetPortCodesByService(t, &point, 0, 1, list, 4);
        bp_CheckSitesForService(t, 1, 1);
        // The four name queries below share this state, so bp_SetSiteFilters has to fill it before
        // them. The later filter call passes a null state instead, and the index queries come
        // after that one.
        BPNameScan_tag state{};
        bp_SetSiteFilters(t, PORT, 3, &state);
        bp_GetSiteCodesByName(t, "b", 0, &state, 0, list, 4);
        bp_GetSiteCodesByName(t, "", 0, &state, 2, list, 4);
        bp_GetSiteCodesByName(t, "", 0, &state, 1, list, 4);
        bp_GetSiteCodesByName(t, "", 0, &state, 3, list, 4);
        bp_SetSiteFilters(t, GENERIC_SITE, 3, nullptr);
        for (int direction = 0; direction < 4; ++direction) {
            bp_GetSiteCodesByNameIdx(t, direction, list, 4);
            bp_GetAllPortCodesByService(t, direction, direction & 1, 1, list, 4);
        }
        bp_GetAllSubServices(t, 0, 1, list, 16);
        double range = 0;
        bp_GetMaxSiteRange(t, &range, 1);
        uint8_t iconData[16];
        // The record carries the buffer together with its size of 16 bytes. It is not reset
        // between the three icon calls, so each later call starts from what the one before left in
        // it.
        BPIcon_tag icon{0, 0, iconData, sizeof(iconData)};
        bp_GetIcon(t, 0, 1, &icon);
        bp_GetIcon(t, 1, 1, &icon);
        bp_GetStandardIcon(t, 1, &icon);
        // Has 4 bytes more than the limit of 16 passed to both calls that fill it. The data buffer
        // for port services further down is sized the same way, as 4 plus 32.
        uint8_t common[4 + 16];
        bp_GetCommonData(t, 0, common, 16);
        bp_GetnCommonData(t, 0, 3, 16, common);
    }
    bp_GetAllPrincipalServices(t, list, 16);
    // Port codes count from 1. The table's own count comes from the input, so both bounds are
    // needed: a count of 3 visits codes 1 to 3, a count of 5000 stops after 6.
    for (int32_t code = 1; code <= kMaxPorts && code <= t->ports.count; ++code) {
        char name[64];
        bp_GetPortName(t, code, name, sizeof(name));
        BPPoint_tag p{};
        bp_GetPortCoord(t, code, &p);
        bp_GetPortIconCoord(t, code, &p);
        bp_GetPortBPServices(t, code, services.get(), 16);
        // Reads the nodes filled by the call above. They were zeroed when allocated, so the first
        // port has defined contents even if that call failed; later ports may still hold nodes of
        // an earlier one.
        bp_GetPortPrincipalServices(&services[0], list, 16);
        bp_GetOtherDataByName(t, code, "Depth", attribute.get());
        BPExternFile_tag file{};
        for (int i = 0;
             i < kMaxIterations && bp_GetExternFileName(t, code, i == 0, &file) == BP_MORE; ++i) {
        }
        // Taken anew for each port and released at the end of the pass, so the name, coordinate
        // and service calls at the top of the next pass run without it.
        ChartCacheLock lock(ch2_ChartCache());
        uint32_t flagsEntry = 0;
        if (bp_GetPortHeaderPos(t, code, &flagsEntry) == BP_OK) {
            int32_t found = 0;
            bp_PortSupportGroup(t, flagsEntry, 1, &found);
        }
        BPChartObjectList_tag objects{};
        for (int i = 0;
             i < kMaxIterations && bp_GetXF2ServiceData(t, code, 0, i == 0, &objects) == BP_MORE;
             ++i) {
        }
        // Asks again with the start flag set, after the loop above has ended or hit its cap, so a
        // restart on an already used object list is exercised too.
        bp_GetXF2ServiceData(t, code, 214, 1, &objects);
        for (int i = 0; i < kMaxIterations; ++i) {
            const uint32_t status = bp_GetOtherData(t, code, i == 0, attribute.get());
            // An unknown or inapplicable value does not end the walk, because further attributes
            // may follow it. Any other status except BP_MORE does.
            if (status != BP_MORE && status != BP_VALUE_UNKNOWN && status != BP_NOT_APPLICABLE) {
                break;
            }
        }
        for (int32_t item = 1; item <= 3; ++item) {
            uint32_t offset = 0;
            // A zero offset counts as no data even when the status is BP_OK, so the two readers
            // below always get a nonzero position.
            if (bp_CheckPortDataService(t, code, item, &offset) == BP_OK && offset != 0) {
                uint16_t first = 0, length = 0, word = 0;
                uint32_t value = 0;
                bp_GetPortServiceDataInfo(t, item, offset, &first, &length, &word, &value);
                uint8_t data[4 + 32];
                uint32_t total = 0;
                bp_GetPortServiceData(t, item, offset, &total, data, 32);
            }
        }
    }
}

void Run(int chartId) {
    for (uint8_t origin = 1; origin <= 3; ++origin) {
        // Declared without initial values, so the reset must come first, then the origin, and then
        // the read that depends on both.
        tag_BPTable table;
        bp_ResetBPTable(&table);
        bp_SetBluePagesStatus(&table, origin, 0);
        if (bp_ReadBPTableAddr(&table, chartId) == BP_OK) {
            Queries(&table);
        }
    }
    BPChartInfo_tag info{};
    bp_ChartInfo(chartId, &info);
    BluePagesDirectory_tag directory{};
    // Exactly this value lets the walk go on, here and for the second directory below; any other
    // status skips the block.
    if (ch2_LoadBluePagesDirectory(chartId, &directory) == 0x80000000u) {
        int address = 0;
        for (int i = 0; i < kMaxIterations &&
                        ch2_GetBluePagesAddress(&directory, &address, i == 0) == 0x80000000u;
             ++i) {
        }
    }
    PSGIIDirectory_tag poi{};
    if (ch2_LoadPSGIIDirectory(chartId, &poi) == 0x80000000u) {
        PSGIICategories_tag categories{};
        ch2_GetAllCategories(&poi, &categories);
        auto page = std::make_unique<PSGIIPage_tag>();
        // Bounded by the directory's own count and by 4, so no entry past the count is used and a
        // large count stays cheap.
        for (int32_t c = 0; c < categories.count && c < 4; ++c) {
            ch2_GetPSGIIByCategory(&poi, categories.categories[c], 1, page.get());
            PSGIINearest_tag nearest[3];
            int found = 0;
            const QZ_MeterPoint origin{0, 0};
            ch2_FindNearestPSGIIByCategory(&poi, &origin, categories.categories[c], 3, &found,
                                           nearest);
        }
        ChartCacheLock lock(ch2_ChartCache());
        ch2_GetPSGIIByMasterID(&poi, 1, 1, page.get());
        PSGIIItem_tag item{};
        ch2_GetMasterPSGIIForSlaveID(&poi, 2, &item);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int chartId = fuzz_chart::RegisterInput("bp_table_fuzz", ".bp2", data, size);
    // A negative id means there is no chart to open, while 0 is accepted as an id.
    if (chartId < 0) {
        return 0;
    }
    Run(chartId);
    return 0;
}
