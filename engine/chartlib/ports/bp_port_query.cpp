/*
 * Answers queries on a chart's port table, where a port is known by its 1-based code: by area,
 * name, distance, service or main port. The queries walk the positions or names section, turn the
 * port offset in a record into a code and test it against the kind filter and, in some walks, the
 * main or secondary selection kept in the table. Accepted codes go to a list whose element 0 is
 * their number. Long results come in pages, tracked by a caller's address range or by name
 * markers, which must first be set through a filter call.
 */
#include "engine/chartlib/ports/bp_port_query.h"

#include <cstring>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/ports/bp_port_details.h"
#include "engine/chartlib/ports/bp_read.h"
#include "engine/chartlib/reader/ctk2r_map_context.h"
#include "engine/chartlib/util/qz_nav_math.h"
#include "engine/chartlib/util/ut_string.h"

using bpread::Present;
using bpread::RecordAt;
using bpread::S32;
using bpread::U16;
using bpread::U32;

namespace {

// The record buffer of the name search is sized from this limit, and a longer search name is
// answered with BP_NAME_NOT_FOUND before any record is read into that buffer.
constexpr int32_t kMaxNameLength = 50;
// Start value of the empty slots in the nearest-port table. A port enters only when its distance
// is strictly below a slot's value, so one at or beyond the sentinel is not listed.
constexpr double kLinearSentinelNm = 10800.0;
// A square, because the planar walk compares it directly with the squared distances of
// bp_PlanarSquaredDistance.
constexpr double kPlanarSentinel = 40076600.0 * 40076600.0;

// Appends to a counted list: with list[0] == 2 the code goes to list[3] and the count becomes 3.
// Capacity is not checked here, so callers compare list[0] with it themselves, and the array needs
// capacity + 1 elements. The constant true lets a caller set its flag in the same statement.
bool Appended(int32_t* list, int32_t code) {
    list[1 + list[0]] = code;
    ++list[0];
    return true;
}

// Kind filter of one port: *pass when the filter is GENERIC_SITE or the
// port's kind.
uint32_t KindPasses(const tag_BPTable* t, int32_t code, bool* pass) {
    int32_t kind = 0;
    // The lookup applies table->filter itself, so BP_OK means the kind matches. A status that is
    // neither BP_OK nor an error, such as BP_FILTERED, becomes pass = false while this function
    // still returns BP_OK.
    const uint32_t status = bp_GetSiteQualifier(t, code, &kind);
    if (bp_IsError(status)) {
        return status;
    }
    *pass = status == BP_OK;
    return BP_OK;
}

// Both filters.
uint32_t Accepted(const tag_BPTable* t, int32_t code, bool* accepted) {
    bool pass = false;
    uint32_t status = KindPasses(t, code, &pass);
    if (bp_IsError(status)) {
        return status;
    }
    // The selection test may have to look up the port's name record, so it runs only for ports
    // whose kind has passed; otherwise selected stays 0 and the port is refused.
    int32_t selected = 0;
    if (pass) {
        status = bp_SelectSiteByType(t, code, &selected);
        if (bp_IsError(status)) {
            return status;
        }
    }
    *accepted = pass && selected != 0;
    return BP_OK;
}

// Port code of name record i.
int32_t NameCode(const tag_BPTable* t, int32_t i) {
    // A name record holds the offset of its string at +0, of the main port's record at +4 and of
    // the port's own record at +8. The two port offsets count from the start of the ports section.
    return bp_CalcPortCode(t, U32(t, RecordAt(t->names, i) + 8));
}

uint32_t NameAccepted(const tag_BPTable* t, int32_t i, bool* accepted) {
    return Accepted(t, NameCode(t, i), accepted);
}

// Offers the service: by item (the port lists it) or by group (one of its
// items hangs directly under it).
uint32_t OffersService(const tag_BPTable* t, int32_t code, int32_t itemFlag, int32_t service,
                       bool* offers) {
    uint32_t entry = 0;
    uint32_t status = bp_GetPortHeaderPos(t, code, &entry);
    if (status != BP_OK) {
        return status;
    }
    // Any itemFlag other than 1 means a group here. *offers is written only on success, so callers
    // look at the status first.
    int32_t found = 0;
    status = itemFlag == 1 ? bp_PortSupportItem(t, entry, service, &found)
                           : bp_PortSupportGroup(t, entry, service, &found);
    if (bp_IsError(status)) {
        return status;
    }
    *offers = found != 0;
    return BP_OK;
}

// Reads up to `length` characters of the name of the names record at `at`.
void NameAt(const tag_BPTable* t, uint32_t at, char* buffer, int32_t length) {
    // The string offset counts from the start of the names section, not from the record.
    const uint32_t string = static_cast<uint32_t>(t->names.start) + U32(t, at);
    bpread::CopyString(t->chartId, string, buffer, length + 1, 0);
}

// Turns the address of a name record back into its index. With 12-byte records, an address 36
// bytes past the section header gives 3, and the address just past the last record gives
// names.count. recordSize must not be 0, which bp_GetSiteCodesByName checks before it gets here.
int32_t NameIndexOf(const tag_BPTable* t, int32_t address) {
    return static_cast<int32_t>(
        (static_cast<int64_t>(address) - t->names.start - kBPSectionHeaderBytes) /
        t->names.recordSize);
}

using NearestFilter = uint32_t (*)(const tag_BPTable*, int32_t code, int32_t itemFlag,
                                   int32_t service, bool*);

// This and the next two adapters give the kind, service and selection tests one signature, so that
// Nearest can use any of them as its early or its late filter.
uint32_t KindFilter(const tag_BPTable* t, int32_t code, int32_t, int32_t, bool* pass) {
    return KindPasses(t, code, pass);
}
uint32_t ServiceFilter(const tag_BPTable* t, int32_t code, int32_t itemFlag, int32_t service,
                       bool* pass) {
    return OffersService(t, code, itemFlag, service, pass);
}
uint32_t SelectionFilter(const tag_BPTable* t, int32_t code, int32_t, int32_t, bool* pass) {
    int32_t selected = 0;
    const uint32_t status = bp_SelectSiteByType(t, code, &selected);
    *pass = selected != 0;
    return bp_IsError(status) ? status : BP_OK;
}

// One slot of the sorted result table. Code and distance sit together so that they move as one
// when a nearer port pushes entries down.
struct NearestEntry {
    double distance;
    int32_t code;
};

// The nearest-port walk shared by the four variants.
uint32_t Nearest(const tag_BPTable* t, const BPPoint_tag* point, bool planar, NearestFilter before,
                 NearestFilter atInsertion, int32_t itemFlag, int32_t service, int32_t* list,
                 int32_t capacity) {
    if (list == nullptr || point == nullptr) {
        return BP_ERR_ARGUMENT;
    }
    list[0] = 0;
    if (!Present(t->ports) || !Present(t->positions)) {
        return BP_NO_PORTS_SECTION;
    }
    // The work table has a fixed size on the stack, so a larger capacity still gives at most
    // kBPNearestMax ports. A zero or negative capacity skips the walk and ends in BP_NO_PORT.
    const int32_t slots = capacity < kBPNearestMax ? (capacity < 0 ? 0 : capacity) : kBPNearestMax;
    NearestEntry work[kBPNearestMax];
    for (int32_t i = 0; i < slots; ++i) {
        work[i] = {planar ? kPlanarSentinel : kLinearSentinelNm, 0};
    }
    // Counts insertions, not filled slots, because a port later pushed off the end stays counted.
    // With 3 slots, 7 insertions give n = 3 below and 2 insertions give n = 2.
    int32_t inserted = 0;
    const BPSection_tag& p = t->positions;
    for (int32_t r = 0; r < p.count && slots > 0; ++r) {
        const uint32_t at = RecordAt(p, r);
        const int32_t code = bp_CalcPortCode(t, U32(t, at + 8));
        bool pass = false;
        // The early filter runs for each position record before its distance is known; the late
        // one runs only for a port near enough to enter the table. The plain variants test kind
        // early and selection late. The service variants test service early and kind late, and do
        // not apply the selection.
        uint32_t status = before(t, code, itemFlag, service, &pass);
        if (bp_IsError(status)) {
            return status;
        }
        if (!pass) {
            continue;
        }
        const BPPoint_tag port{S32(t, at), S32(t, at + 4)};
        double distance = 0;
        if (planar) {
            distance = bp_PlanarSquaredDistance(point, &port);
        } else {
            status = bp_LinearDistance(point, &port, &distance);
            if (bp_IsError(status)) {
                return status;
            }
        }
        int32_t slot = 0;
        // Finds the first slot that is strictly farther, which keeps the table sorted and leaves
        // ports at equal distance in record order. With distances 2, 5, 9 and a new 5, slot 2 is
        // chosen and the 9 drops out. Written as a negation, the test also keeps out a distance
        // that is not a number.
        while (slot < slots && !(work[slot].distance > distance)) {
            ++slot;
        }
        if (slot == slots) {
            continue;
        }
        status = atInsertion(t, code, itemFlag, service, &pass);
        if (bp_IsError(status)) {
            return status;
        }
        if (!pass) {
            continue;
        }
        // Moves entries from the far end inwards so that none is overwritten before it has been
        // copied.
        for (int32_t k = slots - 1; k > slot; --k) {
            work[k] = work[k - 1];
        }
        work[slot] = {distance, code};
        ++inserted;
    }
    if (inserted == 0) {
        return BP_NO_PORT;
    }
    const int32_t n = inserted < slots ? inserted : slots;
    for (int32_t i = 0; i < n; ++i) {
        list[1 + i] = work[i].code;
    }
    list[0] = n;
    return BP_OK;
}

// Moves the codes stored at the end of a list (count of them) to 1..count.
void MoveToFront(int32_t* list, int32_t capacity, int32_t count) {
    // Backward walks fill the list from its last element down, which leaves the codes in ascending
    // name order. With capacity 5 and 2 codes, they sit in list[4] and list[5] and move to list[1]
    // and list[2]. Source and target may overlap, hence memmove.
    std::memmove(list + 1, list + 1 + (capacity - count),
                 sizeof(int32_t) * static_cast<size_t>(count));
    list[0] = count;
}

// Filters of the name walks for name record i: both site filters, then the
// service when itemFlag is not -1.
uint32_t ScanAccepted(const tag_BPTable* t, int32_t i, int32_t itemFlag, int32_t service,
                      bool* accepted) {
    uint32_t status = NameAccepted(t, i, accepted);
    if (bp_IsError(status)) {
        return status;
    }
    if (*accepted && itemFlag != -1) {
        // The service answer replaces the result of the site filters, which is known to be true at
        // this point.
        status = OffersService(t, NameCode(t, i), itemFlag, service, accepted);
        if (bp_IsError(status)) {
            return status;
        }
    }
    return BP_OK;
}

// Forward and backward name walks without a name; `service` filters when
// itemFlag is not -1.
uint32_t ScanForward(tag_BPTable* t, int32_t direction, int32_t itemFlag, int32_t service,
                     int32_t* list, int32_t capacity) {
    list[0] = 0;
    capacity = capacity < 0 ? 0 : capacity;
    BPNameScan_tag& s = t->nameScan;
    if (!Present(t->names) || !Present(t->ports)) {
        return BP_NO_PORTS_SECTION;
    }
    int32_t start = s.firstIdx;
    // Direction 2 goes on at nextIdx. prevIdx is set first, while nextIdx still marks the start of
    // this page, so that a later backward scan resumes with the accepted name just before it. Any
    // other direction starts at firstIdx and leaves prevIdx alone.
    if (direction == 2) {
        const uint32_t status = bp_SetNamePrevIdx(t, s.nextIdx, &s);
        if (bp_IsError(status)) {
            return status;
        }
        start = s.nextIdx;
    }
    int32_t last = start;
    bool full = false;
    for (int32_t i = start < 0 ? 0 : start; i < t->names.count; ++i) {
        // Recorded before the capacity test: when the list is full, last is the first name not yet
        // examined, and after a complete walk it is the final record.
        last = i;
        if (list[0] >= capacity) {
            full = true;
            break;
        }
        bool accepted = false;
        const uint32_t status = ScanAccepted(t, i, itemFlag, service, &accepted);
        if (bp_IsError(status)) {
            return status;
        }
        if (accepted) {
            Appended(list, NameCode(t, i));
        }
    }
    // bp_SetNameNextIdx searches from index + 1. If the list was full on reaching name 7, it gets
    // 6 and the search starts at 7 itself. After a complete walk the search starts past the end,
    // finds nothing and puts nextIdx back on firstIdx, so the next continued scan begins again at
    // the front.
    const uint32_t status = bp_SetNameNextIdx(t, full ? last - 1 : last, &s);
    if (bp_IsError(status)) {
        return status;
    }
    if (list[0] == 0) {
        return BP_NAME_NOT_FOUND;
    }
    // BP_MORE says that names are left unexamined, not that one of them will be accepted. A list
    // filled by the very last record returns BP_OK, and a capacity of 0 has already ended in
    // BP_NAME_NOT_FOUND.
    return full ? BP_MORE : BP_OK;
}

uint32_t ScanBackward(tag_BPTable* t, int32_t direction, int32_t itemFlag, int32_t service,
                      int32_t* list, int32_t capacity) {
    list[0] = 0;
    capacity = capacity < 0 ? 0 : capacity;
    BPNameScan_tag& s = t->nameScan;
    if (!Present(t->names) || !Present(t->ports)) {
        return BP_NO_PORTS_SECTION;
    }
    int32_t start = s.lastIdx;
    // Mirror of the forward case: direction 3 goes on at prevIdx, after nextIdx has been set to
    // the accepted name that follows it, so that the scan can turn round.
    if (direction == 3) {
        const uint32_t status = bp_SetNameNextIdx(t, s.prevIdx, &s);
        if (bp_IsError(status)) {
            return status;
        }
        start = s.prevIdx;
    }
    int32_t stored = 0;
    int32_t last = start;
    bool full = false;
    for (int32_t i = start >= t->names.count ? t->names.count - 1 : start; i >= 0; --i) {
        last = i;
        if (stored >= capacity) {
            full = true;
            break;
        }
        bool accepted = false;
        const uint32_t status = ScanAccepted(t, i, itemFlag, service, &accepted);
        if (bp_IsError(status)) {
            return status;
        }
        if (accepted) {
            // Names arrive in descending order and are written from list[capacity] downwards. The
            // array therefore needs its full capacity + 1 elements even when few codes are found.
            list[capacity - stored] = NameCode(t, i);
            ++stored;
        }
    }
    // Done before the marker update, so that the list and its count already agree if that update
    // fails.
    MoveToFront(list, capacity, stored);
    // bp_SetNamePrevIdx searches from index - 1, so last + 1 starts it at the unexamined name
    // itself. After a complete walk last is 0, nothing is found and prevIdx goes back to lastIdx.
    const uint32_t status = bp_SetNamePrevIdx(t, full ? last + 1 : last, &s);
    if (bp_IsError(status)) {
        return status;
    }
    if (stored == 0) {
        return BP_NAME_NOT_FOUND;
    }
    return full ? BP_MORE : BP_OK;
}

}  // namespace

// Maps a code from 1 to ports.count to the address of its record by arithmetic alone, without
// reading the record. Other codes give BP_ERR_OFFSET and leave *entry unset; this also catches the
// 0 that bp_CalcPortCode returns for an unusable offset.
uint32_t bp_GetPortHeaderPos(const tag_BPTable* table, int32_t code, uint32_t* entry) {
    if (!Present(table->ports)) {
        return BP_ERR_NO_SECTION;
    }
    if (code < 1 || code > table->ports.count) {
        return BP_ERR_OFFSET;
    }
    *entry = RecordAt(table->ports, code - 1);
    return BP_OK;
}

// The reverse mapping, from an offset in the ports section, header included, to a code. With
// 12-byte records an offset of header + 24 gives 24 / 12 + 1 = 3, and an offset inside a record
// gives that record's code. An offset within the header gives 0. There is no upper limit here;
// bp_GetPortHeaderPos applies it when the code is used.
int32_t bp_CalcPortCode(const tag_BPTable* table, uint32_t entryOffset) {
    if (table->ports.recordSize <= 0 || entryOffset < kBPSectionHeaderBytes) {
        return 0;
    }
    return static_cast<int32_t>((entryOffset - kBPSectionHeaderBytes) /
                                static_cast<uint32_t>(table->ports.recordSize)) +
           1;
}

// Follows the offset in the first word of the port's record to its data block, which has the
// number of services at +6 and 6-byte service entries from +8. Both outputs are already written
// when the size check fails, so callers must go by the status.
static uint32_t GetPortDataOrThrow(const tag_BPTable* table, int32_t code, uint32_t* data,
                                   uint16_t* services) {
    uint32_t entry = 0;
    const uint32_t status = bp_GetPortHeaderPos(table, code, &entry);
    if (status != BP_OK) {
        return status;
    }
    *data = static_cast<uint32_t>(table->ports.start) + U32(table, entry);
    *services = U16(table, *data + 6);
    // With 3 services the block needs 8 + 18 = 26 bytes before the section's end. The sum is
    // formed in 64 bits so that an address near the top of the 32-bit range cannot wrap round and
    // pass.
    if (static_cast<uint64_t>(*data) + 8 + 6ull * *services >
        static_cast<uint32_t>(table->ports.end)) {
        return BP_ERR_PAST_END;
    }
    return BP_OK;
}

// The body that reads chart bytes is a separate function, run through ch2_ReadBoundary with
// BP_ERR_READ as the status for a failed read. The other pairs with an OrThrow body work the same
// way.
uint32_t bp_GetPortData(const tag_BPTable* table, int32_t code, uint32_t* data,
                        uint16_t* services) {
    return ch2_ReadBoundary(BP_ERR_READ,
                            [&] { return GetPortDataOrThrow(table, code, data, services); });
}

namespace {

// The flag word of the port's data record.
uint32_t PortFlags(const tag_BPTable* t, int32_t code, uint16_t* flags) {
    // The flags are the first 16-bit word of the same data block that GetPortDataOrThrow locates.
    uint32_t entry = 0;
    const uint32_t status = bp_GetPortHeaderPos(t, code, &entry);
    if (status != BP_OK) {
        return status;
    }
    *flags = U16(t, static_cast<uint32_t>(t->ports.start) + U32(t, entry));
    return BP_OK;
}

}  // namespace

// Bits 5 to 11 of the flag word give the site kind and the rest are masked off: 0x0123 becomes
// 0x120, LAKE_POND. The whole masked value has to match, so 0x060 ends in BP_ERR_SITE_KIND with
// *kind set to VOID_QUALIFIER.
uint32_t bp_ConvertSiteQualifier(uint32_t flags, int32_t* kind) {
    switch (flags & 0xFE0u) {
        case 0x000:
            *kind = PORT;
            return BP_OK;
        case 0x020:
            *kind = POINT_OF_INTEREST;
            return BP_OK;
        case 0x040:
            *kind = TOWN;
            return BP_OK;
        case 0x120:
            *kind = LAKE_POND;
            return BP_OK;
        case 0x220:
            *kind = TIDE;
            return BP_OK;
        case 0x320:
            *kind = CURRENT;
            return BP_OK;
        case 0x420:
            *kind = HUT;
            return BP_OK;
        case 0x520:
            *kind = STARTING_POINT;
            return BP_OK;
        case 0x620:
            *kind = RESORT;
            return BP_OK;
        case 0x720:
            *kind = PARK;
            return BP_OK;
        default:
            *kind = VOID_QUALIFIER;
            return BP_ERR_SITE_KIND;
    }
}

// Reads the kind and applies table->filter in one step. After a failure *kind is VOID_QUALIFIER,
// but with BP_FILTERED it holds the port's real kind.
static uint32_t GetSiteQualifierOrThrow(const tag_BPTable* table, int32_t code, int32_t* kind) {
    *kind = VOID_QUALIFIER;
    uint16_t flags = 0;
    const uint32_t status = PortFlags(table, code, &flags);
    if (status != BP_OK) {
        return status;
    }
    const uint32_t converted = bp_ConvertSiteQualifier(flags, kind);
    if (converted != BP_OK) {
        return converted;
    }
    return table->filter == GENERIC_SITE || table->filter == *kind ? BP_OK : BP_FILTERED;
}

uint32_t bp_GetSiteQualifier(const tag_BPTable* table, int32_t code, int32_t* kind) {
    return ch2_ReadBoundary(BP_ERR_READ,
                            [&] { return GetSiteQualifierOrThrow(table, code, kind); });
}

// The lock is taken inside the body, so it is released by the time the boundary returns, even if a
// read throws. *flags is filled in for BP_FILTERED too.
static uint32_t GetPortFlagOrThrow(tag_BPTable* table, int32_t code, uint32_t* flags) {
    ChartCacheLock lock(ch2_ChartCache());
    *flags = 0;
    if (!Present(table->ports)) {
        return BP_NO_PORTS_SECTION;
    }
    uint16_t portFlags = 0;
    const uint32_t status = PortFlags(table, code, &portFlags);
    if (status != BP_OK) {
        return status;
    }
    *flags = portFlags;
    // Compares the raw kind bits instead of converting them, so a port of an unknown kind does not
    // lead to BP_ERR_SITE_KIND here.
    const uint32_t kindBits = *flags & 0xFE0u;
    if ((table->filter == PORT && kindBits != 0) ||
        (table->filter == POINT_OF_INTEREST && kindBits != 0x020) ||
        (table->filter == TOWN && kindBits != 0x040)) {
        return BP_FILTERED;
    }
    return BP_OK;
}

uint32_t bp_GetPortFlag(tag_BPTable* table, int32_t code, uint32_t* flags) {
    return ch2_ReadBoundary(BP_ERR_READ, [&] { return GetPortFlagOrThrow(table, code, flags); });
}

// Applies the table's selection: 3 accepts a port without any lookup, 1 accepts ports that have no
// main port, 2 accepts those that have one, and another value accepts none.
uint32_t bp_SelectSiteByType(const tag_BPTable* table, int32_t code, int32_t* accepted) {
    *accepted = 0;
    if (table->selection == 3) {
        *accepted = 1;
        return BP_OK;
    }
    int32_t mainCode = 0;
    const uint32_t status = bp_GetMainPortNoLock(table, code, &mainCode);
    if (bp_IsError(status)) {
        return status;
    }
    // BP_NO_MAIN_PORT is the one status that marks a main port. Any other non-error status counts
    // as secondary, BP_FILTERED included, so the kind filter does not change the outcome of this
    // test.
    const bool isMain = status == BP_NO_MAIN_PORT;
    *accepted = (table->selection == 1 && isMain) || (table->selection == 2 && !isMain) ? 1 : 0;
    return BP_OK;
}

namespace {

// Sets *marker to the first accepted name from index i on, walking by step,
// or to `none` when there is none.
uint32_t MarkAccepted(const tag_BPTable* t, int32_t i, int32_t step, int32_t none,
                      int32_t* marker) {
    // The start may lie just outside the section, at -1 or names.count. The loop then does not run
    // and the marker takes the fallback value.
    for (; i >= 0 && i < t->names.count; i += step) {
        bool accepted = false;
        const uint32_t status = NameAccepted(t, i, &accepted);
        if (bp_IsError(status)) {
            return status;
        }
        if (accepted) {
            *marker = i;
            return BP_OK;
        }
    }
    *marker = none;
    return BP_OK;
}

}  // namespace

// Sets prevIdx to the closest accepted name before index, which acts as an exclusive end:
// names.count or more searches from the last name, 0 finds nothing. The fallback is lastIdx, so
// paging back beyond the first name starts again at the end.
static uint32_t SetNamePrevIdxOrThrow(const tag_BPTable* table, int32_t index,
                                      BPNameScan_tag* state) {
    const int32_t start = (index > table->names.count ? table->names.count : index) - 1;
    return MarkAccepted(table, start, -1, state->lastIdx, &state->prevIdx);
}

uint32_t bp_SetNamePrevIdx(const tag_BPTable* table, int32_t index, BPNameScan_tag* state) {
    return ch2_ReadBoundary(BP_ERR_READ,
                            [&] { return SetNamePrevIdxOrThrow(table, index, state); });
}

// Sets nextIdx to the closest accepted name after index; -1 or less searches from the first name.
// The fallback is firstIdx, so paging beyond the last name starts again at the front.
static uint32_t SetNameNextIdxOrThrow(const tag_BPTable* table, int32_t index,
                                      BPNameScan_tag* state) {
    return MarkAccepted(table, index < -1 ? 0 : index + 1, 1, state->firstIdx, &state->nextIdx);
}

uint32_t bp_SetNameNextIdx(const tag_BPTable* table, int32_t index, BPNameScan_tag* state) {
    return ch2_ReadBoundary(BP_ERR_READ,
                            [&] { return SetNameNextIdxOrThrow(table, index, state); });
}

namespace {

// Markers of the accepted names after a filter change.
uint32_t ResetMarkers(const tag_BPTable* table, BPNameScan_tag* state) {
    *state = {};
    // The cleared state makes the fallback of this search 0. Searching back from names.count finds
    // the last accepted name, which then serves as both prevIdx and lastIdx.
    uint32_t status = bp_SetNamePrevIdx(table, table->names.count, state);
    if (bp_IsError(status)) {
        return status;
    }
    state->lastIdx = state->prevIdx;
    // If the last accepted name is 0, or none is accepted, the first can only be 0 as well. The
    // cleared state already holds that, so the second search is not needed.
    if (state->lastIdx > 0) {
        status = bp_SetNameNextIdx(table, -1, state);
        if (bp_IsError(status)) {
            return status;
        }
        state->firstIdx = state->nextIdx;
    }
    return BP_OK;
}

}  // namespace

// Changes the kind filter under the lock and recomputes the table's own markers. Setting the same
// non-zero filter again returns early and leaves the markers where they are, so a scan in progress
// is not thrown back; a filter of 0 is recomputed on each call.
uint32_t bp_SetFilterQualifier(tag_BPTable* table, int32_t kind) {
    ChartCacheLock lock(ch2_ChartCache());
    if (!Present(table->ports) || !Present(table->names)) {
        return BP_NO_PORTS_SECTION;
    }
    if (table->filter != 0 && table->filter == kind) {
        return BP_OK;
    }
    // Has to be stored before the markers are recomputed, since that search tests the names
    // against table->filter.
    table->filter = kind;
    return ResetMarkers(table, &table->nameScan);
}

// The markers go to the caller's state when one is given, and the table's own then keep their
// values; with a null state the table's are recomputed. It takes no lock itself, unlike
// bp_SetFilterQualifier.
uint32_t bp_SetSiteFilters(tag_BPTable* table, int32_t kind, int32_t selection,
                           BPNameScan_tag* state) {
    if (!Present(table->ports) || !Present(table->names)) {
        return BP_NO_PORTS_SECTION;
    }
    if (table->filter != 0 && table->filter == kind) {
        return BP_OK;
    }
    // Both filters are stored before the marker search, which reads them from the table.
    table->filter = kind;
    table->selection = selection;
    return ResetMarkers(table, state != nullptr ? state : &table->nameScan);
}

// Finds the run of position records whose x lies in the area. Such a record has x at +0, y at +4
// and the offset of the port's record at +8, and the search relies on the records being sorted by
// x. range->last becomes the address of the last record in the run, so it is inclusive, while in
// name ranges it lies one past the end.
static uint32_t FindRangeAddrForLonOrThrow(tag_BPTable* table, const ViewCorners_tag* area,
                                           BPAddrRange_tag* range) {
    const BPSection_tag& p = table->positions;
    if (p.count <= 0) {
        return BP_NO_X_IN_RANGE;
    }
    const int32_t firstX = S32(table, RecordAt(p, 0));
    const int32_t lastX = S32(table, RecordAt(p, p.count - 1));
    table->xOffset = area->x2 < firstX || area->x1 > lastX ? QZ_WORLD_M : 0;
    // Held in 64 bits so that x plus the shift cannot overflow.
    const int64_t offset = table->xOffset;
    auto xAt = [&](int32_t i) { return static_cast<int64_t>(S32(table, RecordAt(p, i))) + offset; };
    int32_t lo = 0;
    int32_t hi = p.count - 1;
    int32_t hit = -1;
    // Stops at any record inside the area; the loops below widen the hit to the whole run. With x
    // values 10, 20, 20, 30, 50, an area from 15 to 30 and no shift, middle is (0 + 4 + 1) / 2 =
    // 2, which is a hit, and the run becomes records 1 to 3.
    while (lo <= hi) {
        const int32_t middle = (lo + hi + 1) / 2;
        const int64_t x = xAt(middle);
        if (x > area->x2) {
            hi = middle - 1;
        } else if (x < area->x1) {
            lo = middle + 1;
        } else {
            hit = middle;
            break;
        }
    }
    if (hit < 0) {
        return BP_NO_X_IN_RANGE;
    }
    int32_t first = hit;
    while (first > 0 && xAt(first - 1) >= area->x1) {
        --first;
    }
    int32_t last = hit;
    while (last + 1 < p.count && xAt(last + 1) <= area->x2) {
        ++last;
    }
    range->first = static_cast<int32_t>(RecordAt(p, first));
    range->last = static_cast<int32_t>(RecordAt(p, last));
    return BP_OK;
}

uint32_t bp_FindRangeAddrForLon(tag_BPTable* table, const ViewCorners_tag* area,
                                BPAddrRange_tag* range) {
    return ch2_ReadBoundary(BP_ERR_READ,
                            [&] { return FindRangeAddrForLonOrThrow(table, area, range); });
}

namespace {

// Shared collection step of the area queries for a position record that lies
// in the area.
uint32_t CollectPosition(const tag_BPTable* t, uint32_t at, int32_t* list, bool* added) {
    *added = false;
    const int32_t code = bp_CalcPortCode(t, U32(t, at + 8));
    bool accepted = false;
    const uint32_t status = Accepted(t, code, &accepted);
    if (bp_IsError(status)) {
        return status;
    }
    if (accepted) {
        *added = Appended(list, code);
    }
    return BP_OK;
}

// The walk of the area queries over the position records of the range;
// `none` is the status when no accepted port lies in the area.
template <typename InArea>
uint32_t CollectArea(const tag_BPTable* t, BPAddrRange_tag* range, int32_t* list, int32_t capacity,
                     uint32_t none, InArea inArea) {
    list[0] = 0;
    const uint32_t step = static_cast<uint32_t>(t->positions.recordSize);
    // A completed walk leaves first one record past last, so another call with the same range ends
    // here at once.
    if (step == 0 || range->first > range->last) {
        return none;
    }
    const uint64_t last = static_cast<uint32_t>(range->last);
    // The address runs in 64 bits so that adding the record size cannot wrap round and keep the
    // loop going.
    for (uint64_t next = static_cast<uint32_t>(range->first); next <= last; next += step) {
        const uint32_t at = static_cast<uint32_t>(next);
        if (!inArea(at)) {
            continue;
        }
        // Reached only with a capacity of 0 or less, because the check after adding returns as
        // soon as the list is full. first stays on this record, so it is not lost.
        if (list[0] >= capacity) {
            range->first = static_cast<int32_t>(at);
            return BP_MORE;
        }
        bool added = false;
        const uint32_t status = CollectPosition(t, at, list, &added);
        if (bp_IsError(status)) {
            return status;
        }
        // Returns without looking for another match, so the page after a BP_MORE can turn out
        // empty and give `none`. first already points past the record just stored.
        if (added && list[0] >= capacity) {
            range->first = static_cast<int32_t>(at + step);
            return BP_MORE;
        }
    }
    range->first = range->last + static_cast<int32_t>(step);
    return list[0] > 0 ? BP_OK : none;
}

}  // namespace

// The range has already limited x, so only y is tested, with both limits included.
static uint32_t ReadPortsForLatOrThrow(const tag_BPTable* table, const ViewCorners_tag* area,
                                       BPAddrRange_tag* range, int32_t* list, int32_t capacity) {
    return CollectArea(table, range, list, capacity, BP_NO_Y_IN_RANGE, [&](uint32_t at) {
        const int32_t y = S32(table, at + 4);
        return !(y < area->y1 || y > area->y2);
    });
}

uint32_t bp_ReadPortsForLat(const tag_BPTable* table, const ViewCorners_tag* area,
                            BPAddrRange_tag* range, int32_t* list, int32_t capacity) {
    return ch2_ReadBoundary(
        BP_ERR_READ, [&] { return ReadPortsForLatOrThrow(table, area, range, list, capacity); });
}

// The range is not narrowed by x here, so both coordinates are tested. An x outside the area gets
// a second try after qz_AllAround, and the port counts if either value falls inside.
static uint32_t ReadPortsCrossingDateLineOrThrow(const tag_BPTable* table,
                                                 const ViewCorners_tag* area,
                                                 BPAddrRange_tag* range, int32_t* list,
                                                 int32_t capacity) {
    return CollectArea(table, range, list, capacity, BP_NO_X_IN_RANGE, [&](uint32_t at) {
        int32_t x = S32(table, at);
        const int32_t y = S32(table, at + 4);
        if (x < area->x1 || x > area->x2) {
            x = qz_AllAround(x);
        }
        return !(x < area->x1 || x > area->x2 || y < area->y1 || y > area->y2);
    });
}

uint32_t bp_ReadPortsCrossingDateLine(const tag_BPTable* table, const ViewCorners_tag* area,
                                      BPAddrRange_tag* range, int32_t* list, int32_t capacity) {
    return ch2_ReadBoundary(BP_ERR_READ, [&] {
        return ReadPortsCrossingDateLineOrThrow(table, area, range, list, capacity);
    });
}

// Serves one page of an area query under the lock. The caller sets first for the opening page,
// then passes the same range with first at 0 while BP_MORE comes back; range->first carries the
// progress. table->xOffset is set only on the opening page and kept for the later ones.
uint32_t bp_GetPortCodesByArea(tag_BPTable* table, const ViewCorners_tag* area, int32_t first,
                               BPAddrRange_tag* range, int32_t* list, int32_t capacity) {
    ChartCacheLock lock(ch2_ChartCache());
    list[0] = 0;
    if (!Present(table->ports) || !Present(table->positions)) {
        return BP_NO_PORTS_SECTION;
    }
    const BPSection_tag& p = table->positions;
    if (!table->dateLine) {
        if (first) {
            const uint32_t status = bp_FindRangeAddrForLon(table, area, range);
            if (status != BP_OK) {
                return status;
            }
        }
        // The range search may have shifted the table; the shifted x is what
        // the range was found for.
        return bp_ReadPortsForLat(table, area, range, list, capacity);
    }
    // On a date-line table there is no search by x: the range spans all position records, with
    // last on the final record because area ranges are inclusive.
    if (first) {
        if (p.count <= 0) {
            return BP_NO_X_IN_RANGE;
        }
        range->first = static_cast<int32_t>(RecordAt(p, 0));
        range->last = static_cast<int32_t>(RecordAt(p, p.count - 1));
        // Only recorded in the table. The walk below compares the stored x and does its own
        // wrapping.
        table->xOffset = area->x2 < 0 ? -QZ_WORLD_M : 0;
    }
    return bp_ReadPortsCrossingDateLine(table, area, range, list, capacity);
}

// Looks through the name records from range->first up to, not including, range->last for names
// that begin with the given one. A null or empty name matches every record. BP_NAME_NOT_FOUND
// means that no name matched; BP_FILTERED means that names matched but the site filters accepted
// none.
static uint32_t ReadPortsForNameOrThrow(const tag_BPTable* table, const char* name,
                                        int32_t matchMode, BPAddrRange_tag* range,
                                        int32_t* firstMatch, int32_t backwards, int32_t* list,
                                        int32_t capacity) {
    list[0] = 0;
    if (capacity < 1) {
        return BP_ERR_ARGUMENT;
    }
    const int32_t length = name == nullptr ? 0 : ut_strlen(name);
    if (length > kMaxNameLength) {
        return BP_NAME_NOT_FOUND;
    }
    const int32_t rs = table->names.recordSize;
    if (rs <= 0) {
        return BP_NAME_NOT_FOUND;
    }
    // last is exclusive, so this is the number of records still to be searched. A range used up by
    // earlier pages gives 0 and ends here.
    const int32_t records = (range->last - range->first) / rs;
    if (records <= 0) {
        return BP_NAME_NOT_FOUND;
    }
    auto addressOf = [&](int32_t i) {
        return static_cast<uint32_t>(range->first) + static_cast<uint32_t>(i * rs);
    };
    char record[kMaxNameLength + 1];
    auto matches = [&](int32_t i) {
        if (length == 0) {
            return true;
        }
        // Reading only as many characters as the search name has turns the comparison into a
        // prefix test.
        NameAt(table, addressOf(i), record, length);
        return ut_strnicmp(name, record, length) == 0;
    };
    int32_t start = backwards ? records - 1 : 0;
    if (length > 0) {
        int32_t lo = 0;
        int32_t hi = records - 1;
        int32_t hit = -1;
        while (lo <= hi) {
            const int32_t middle = (lo + hi + 1) / 2;
            NameAt(table, addressOf(middle), record, length);
            const int c = ut_strnicmp(name, record, length);
            if (c == 0) {
                hit = middle;
                break;
            }
            if (c < 0) {
                hi = middle - 1;
            } else {
                lo = middle + 1;
            }
        }
        if (hit < 0) {
            return BP_NAME_NOT_FOUND;
        }
        // Names are sorted ignoring case, so every name with the prefix, in
        // whatever case, lies next to the hit.
        start = hit;
        // The binary search may land anywhere in the block of matching names. A forward walk has
        // to begin at its first record, a backward walk at its last. Records delivered by earlier
        // pages lie outside the range, so on a later page this stops at the next undelivered one.
        if (!backwards) {
            while (start > 0 && matches(start - 1)) {
                --start;
            }
        } else {
            while (start + 1 < records && matches(start + 1)) {
                ++start;
            }
        }
    }
    int32_t stored = 0;
    int32_t i = start;
    const int32_t step = backwards ? -1 : 1;
    for (; i >= 0 && i < records; i += step) {
        if (!matches(i)) {
            break;
        }
        const uint32_t at = addressOf(i);
        bool accepted = false;
        const int32_t code = bp_CalcPortCode(table, U32(table, at + 8));
        const uint32_t status = Accepted(table, code, &accepted);
        if (bp_IsError(status)) {
            return status;
        }
        if (accepted) {
            // The first accepted record in walking order, so in a backward walk it is the highest
            // in name order.
            if (stored == 0 && firstMatch != nullptr) {
                *firstMatch = static_cast<int32_t>(at);
            }
            if (backwards) {
                list[capacity - stored] = code;
            } else {
                list[1 + stored] = code;
            }
            ++stored;
            if (stored >= capacity) {
                // i moves past the stored record first, so that the remaining range leaves it out.
                // Going backwards with capacity 3 and records 9, 8 and 7 stored, i becomes 6 and
                // last the address of record 7, which leaves records 0 to 6.
                i += step;
                if (backwards) {
                    MoveToFront(list, capacity, stored);
                    range->last = static_cast<int32_t>(addressOf(i + 1));
                } else {
                    list[0] = stored;
                    range->first = static_cast<int32_t>(addressOf(i));
                }
                return BP_MORE;
            }
        }
        // matchMode 1 looks at a single matching record and then stops, whether or not the filters
        // accepted it. The comparison is by prefix in this mode too.
        if (matchMode == 1) {
            i += step;
            break;
        }
    }
    if (backwards) {
        MoveToFront(list, capacity, stored);
        range->last = static_cast<int32_t>(addressOf(i + 1));
    } else {
        list[0] = stored;
        range->first = static_cast<int32_t>(addressOf(i));
    }
    return stored > 0 ? BP_OK : BP_FILTERED;
}

uint32_t bp_ReadPortsForName(const tag_BPTable* table, const char* name, int32_t matchMode,
                             BPAddrRange_tag* range, int32_t* firstMatch, int32_t backwards,
                             int32_t* list, int32_t capacity) {
    return ch2_ReadBoundary(BP_ERR_READ, [&] {
        return ReadPortsForNameOrThrow(table, name, matchMode, range, firstMatch, backwards, list,
                                       capacity);
    });
}

namespace {

// Both name-range walks start over the whole names section when `first` is set.
uint32_t StartNameRange(const tag_BPTable* t, int32_t first, BPAddrRange_tag* range) {
    if (!Present(t->ports) || !Present(t->names)) {
        return BP_NO_PORTS_SECTION;
    }
    if (first) {
        range->first = static_cast<int32_t>(RecordAt(t->names, 0));
        // The address just past the final record, as the name walks treat last as exclusive.
        range->last = static_cast<int32_t>(RecordAt(t->names, t->names.count));
    }
    return BP_OK;
}

}  // namespace

// Serves one page of a forward name search under the lock. After the opening page the caller
// passes the range back unchanged with first at 0, so that the search covers only the records not
// yet read.
uint32_t bp_GetPortCodesByName(tag_BPTable* table, const char* name, int32_t matchMode,
                               BPAddrRange_tag* range, int32_t first, int32_t* list,
                               int32_t capacity) {
    ChartCacheLock lock(ch2_ChartCache());
    list[0] = 0;
    const uint32_t status = StartNameRange(table, first, range);
    if (status != BP_OK) {
        return status;
    }
    int32_t firstMatch = 0;
    return bp_ReadPortsForName(table, name, matchMode, range, &firstMatch, 0, list, capacity);
}

// Name search paged by markers instead of addresses: direction 0 starts at the first accepted
// name, 1 at the last, 2 gives the next page and 3 the previous one. The markers live in state, or
// in the table when state is null, and must have been set by a filter call. No lock is taken here.
uint32_t bp_GetSiteCodesByName(tag_BPTable* table, const char* name, int32_t matchMode,
                               BPNameScan_tag* state, int32_t direction, int32_t* list,
                               int32_t capacity) {
    list[0] = 0;
    if (!Present(table->ports) || !Present(table->names)) {
        return BP_NO_PORTS_SECTION;
    }
    BPNameScan_tag& s = state != nullptr ? *state : table->nameScan;
    const BPSection_tag& n = table->names;
    if (n.recordSize <= 0) {
        return BP_NAME_NOT_FOUND;
    }
    BPAddrRange_tag range{static_cast<int32_t>(RecordAt(n, 0)),
                          static_cast<int32_t>(RecordAt(n, n.count))};
    bool backwards = false;
    uint32_t status = BP_OK;
    switch (direction) {
        case 0:
            s.nextIdx = s.firstIdx;
            range.first = static_cast<int32_t>(RecordAt(n, s.firstIdx));
            break;
        case 1:
            s.prevIdx = s.lastIdx;
            backwards = true;
            break;
        case 2:
            // Before moving on, prevIdx is set to the accepted name in front of this page, so that
            // direction 3 can turn back from here.
            status = bp_SetNamePrevIdx(table, s.nextIdx, &s);
            range.first = static_cast<int32_t>(RecordAt(n, s.nextIdx));
            break;
        case 3:
            // nextIdx is set to the accepted name after prevIdx, where direction 2 would go on.
            // The + 1 below keeps the prevIdx record itself inside the exclusive range.
            status = bp_SetNameNextIdx(table, s.prevIdx, &s);
            range.last = static_cast<int32_t>(RecordAt(n, s.prevIdx + 1));
            backwards = true;
            break;
        default:
            return BP_ERR_ARGUMENT;
    }
    if (bp_IsError(status)) {
        return status;
    }
    int32_t firstMatch = range.first;
    const uint32_t result = bp_ReadPortsForName(table, name, matchMode, &range, &firstMatch,
                                                backwards ? 1 : 0, list, capacity);
    // When nothing is found, the markers changed in the switch stay changed.
    if (result != BP_OK && result != BP_MORE) {
        return result;
    }
    if (!backwards) {
        // range.first is now the first record not yet examined. One is subtracted because
        // bp_SetNameNextIdx begins its search at index + 1.
        status = bp_SetNameNextIdx(table, NameIndexOf(table, range.first) - 1, &s);
        // Direction 2 set prevIdx before the search; direction 0 can do it only now, from the
        // first name it delivered.
        if (status == BP_OK && direction == 0 && list[0] > 0) {
            status = bp_SetNamePrevIdx(table, NameIndexOf(table, firstMatch), &s);
        }
    } else {
        // range.last and the index of bp_SetNamePrevIdx are both exclusive ends, so no adjustment
        // is needed.
        status = bp_SetNamePrevIdx(table, NameIndexOf(table, range.last), &s);
    }
    return bp_IsError(status) ? status : result;
}

static uint32_t ScanNamesForwardOrThrow(tag_BPTable* table, int32_t direction, int32_t* list,
                                        int32_t capacity) {
    // The -1 turns the service test off, so only the site filters apply.
    return ScanForward(table, direction, -1, 0, list, capacity);
}

uint32_t bp_ScanNamesForward(tag_BPTable* table, int32_t direction, int32_t* list,
                             int32_t capacity) {
    return ch2_ReadBoundary(
        BP_ERR_READ, [&] { return ScanNamesForwardOrThrow(table, direction, list, capacity); });
}

static uint32_t ScanNamesBackwardOrThrow(tag_BPTable* table, int32_t direction, int32_t* list,
                                         int32_t capacity) {
    return ScanBackward(table, direction, -1, 0, list, capacity);
}

uint32_t bp_ScanNamesBackward(tag_BPTable* table, int32_t direction, int32_t* list,
                              int32_t capacity) {
    return ch2_ReadBoundary(
        BP_ERR_READ, [&] { return ScanNamesBackwardOrThrow(table, direction, list, capacity); });
}

// Pages through all accepted names with the table's own markers: 0 and 2 go forward, 1 and 3
// backward. An unknown direction returns BP_OK with an empty list.
uint32_t bp_GetSiteCodesByNameIdx(tag_BPTable* table, int32_t direction, int32_t* list,
                                  int32_t capacity) {
    list[0] = 0;
    switch (direction) {
        case 0:
        case 2:
            return bp_ScanNamesForward(table, direction, list, capacity);
        case 1:
        case 3:
            return bp_ScanNamesBackward(table, direction, list, capacity);
        default:
            return BP_OK;
    }
}

static uint32_t ScanNamesForwardByServiceOrThrow(tag_BPTable* table, int32_t direction,
                                                 int32_t itemFlag, int32_t service, int32_t* list,
                                                 int32_t capacity) {
    // Folds the flag to 1 or 0, because a caller's -1 would otherwise switch the service test off
    // in ScanAccepted.
    return ScanForward(table, direction, itemFlag == 1 ? 1 : 0, service, list, capacity);
}

uint32_t bp_ScanNamesForwardByService(tag_BPTable* table, int32_t direction, int32_t itemFlag,
                                      int32_t service, int32_t* list, int32_t capacity) {
    return ch2_ReadBoundary(BP_ERR_READ, [&] {
        return ScanNamesForwardByServiceOrThrow(table, direction, itemFlag, service, list,
                                                capacity);
    });
}

static uint32_t ScanNamesBackwardByServiceOrThrow(tag_BPTable* table, int32_t direction,
                                                  int32_t itemFlag, int32_t service, int32_t* list,
                                                  int32_t capacity) {
    // Folded to 1 or 0 for the same reason as in the forward scan.
    return ScanBackward(table, direction, itemFlag == 1 ? 1 : 0, service, list, capacity);
}

uint32_t bp_ScanNamesBackwardByService(tag_BPTable* table, int32_t direction, int32_t itemFlag,
                                       int32_t service, int32_t* list, int32_t capacity) {
    return ch2_ReadBoundary(BP_ERR_READ, [&] {
        return ScanNamesBackwardByServiceOrThrow(table, direction, itemFlag, service, list,
                                                 capacity);
    });
}

// Uses the same directions and table markers as bp_GetSiteCodesByNameIdx, so the two move each
// other's position. The markers follow the site filters only; the name they point to need not
// offer the service, which is tested during the walk.
uint32_t bp_GetAllPortCodesByService(tag_BPTable* table, int32_t direction, int32_t itemFlag,
                                     int32_t service, int32_t* list, int32_t capacity) {
    list[0] = 0;
    switch (direction) {
        case 0:
        case 2:
            return bp_ScanNamesForwardByService(table, direction, itemFlag, service, list,
                                                capacity);
        case 1:
        case 3:
            return bp_ScanNamesBackwardByService(table, direction, itemFlag, service, list,
                                                 capacity);
        default:
            return BP_OK;
    }
}

// Tells whether at least one port that passes the kind filter offers the service, stopping at the
// first. BP_OK means yes and BP_NO_PORT no. The main or secondary selection plays no part.
static uint32_t CheckSitesForServiceOrThrow(const tag_BPTable* table, int32_t itemFlag,
                                            int32_t service) {
    if (!Present(table->ports) || !Present(table->positions)) {
        return BP_NO_PORTS_SECTION;
    }
    for (int32_t r = 0; r < table->positions.count; ++r) {
        const int32_t code = bp_CalcPortCode(table, U32(table, RecordAt(table->positions, r) + 8));
        bool pass = false;
        uint32_t status = KindPasses(table, code, &pass);
        if (bp_IsError(status)) {
            return status;
        }
        if (!pass) {
            continue;
        }
        status = OffersService(table, code, itemFlag, service, &pass);
        if (bp_IsError(status)) {
            return status;
        }
        if (pass) {
            return BP_OK;
        }
    }
    return BP_NO_PORT;
}

uint32_t bp_CheckSitesForService(const tag_BPTable* table, int32_t itemFlag, int32_t service) {
    return ch2_ReadBoundary(BP_ERR_READ,
                            [&] { return CheckSitesForServiceOrThrow(table, itemFlag, service); });
}

// Works on points in metres, which are converted to degrees for the distance itself. The bearing
// is computed first because qz_CalcDistance needs it as an input. After a failure *distance is 0.
uint32_t bp_LinearDistance(const BPPoint_tag* p, const BPPoint_tag* q, double* distance) {
    *distance = 0;
    if (p == nullptr || q == nullptr) {
        return BP_ERR_ARGUMENT;
    }
    const QZ_MeterPoint from{p->x, p->y};
    const QZ_MeterPoint to{q->x, q->y};
    float bearing = 0;
    uint32_t status = qz_RouteAngle(&from, &to, &bearing);
    if (bp_IsError(status)) {
        return status;
    }
    QZ_GeoPoint a{};
    QZ_GeoPoint b{};
    status = qz_MeterToDegr(&from, &a);
    if (bp_IsError(status)) {
        return status;
    }
    status = qz_MeterToDegr(&to, &b);
    if (bp_IsError(status)) {
        return status;
    }
    float range = 0;
    status = qz_CalcDistance(&a, &b, &range, bearing);
    if (bp_IsError(status)) {
        return status;
    }
    *distance = range;
    return BP_OK;
}

// Left as a square because the callers need only the order of distances, not their size. The
// coordinates are widened to double before subtracting, so far-apart points cannot overflow 32
// bits.
double bp_PlanarSquaredDistance(const BPPoint_tag* p, const BPPoint_tag* q) {
    const double dy = static_cast<double>(q->y) - p->y;
    double dx = static_cast<double>(p->x) - q->x;
    const bool oppositeSigns = (p->x < 0) != (q->x < 0);
    // Points on either side of the date line are measured the short way round: a dx of QZ_WORLD_M
    // - 2000 becomes 2000. The sign is lost, which does not matter once dx is squared.
    if ((dx > QZ_HALF_WORLD_M || dx < -QZ_HALF_WORLD_M) && oppositeSigns) {
        dx = QZ_WORLD_M - (dx < 0 ? -dx : dx);
    }
    return dx * dx + dy * dy;
}

static uint32_t GetClosestPortCodesOrThrow(const tag_BPTable* table, const BPPoint_tag* point,
                                           int32_t* list, int32_t capacity) {
    return Nearest(table, point, false, KindFilter, SelectionFilter, 0, 0, list, capacity);
}

uint32_t bp_GetClosestPortCodes(const tag_BPTable* table, const BPPoint_tag* point, int32_t* list,
                                int32_t capacity) {
    return ch2_ReadBoundary(
        BP_ERR_READ, [&] { return GetClosestPortCodesOrThrow(table, point, list, capacity); });
}

// Differs from bp_GetClosestPortCodes only in the planar flag: a few multiplications for each port
// instead of the four qz_ calls of bp_LinearDistance. The two measures need not rank ports in the
// same order.
static uint32_t SmartGetClosestPortCodesOrThrow(const tag_BPTable* table, const BPPoint_tag* point,
                                                int32_t* list, int32_t capacity) {
    return Nearest(table, point, true, KindFilter, SelectionFilter, 0, 0, list, capacity);
}

uint32_t bp_SmartGetClosestPortCodes(const tag_BPTable* table, const BPPoint_tag* point,
                                     int32_t* list, int32_t capacity) {
    return ch2_ReadBoundary(
        BP_ERR_READ, [&] { return SmartGetClosestPortCodesOrThrow(table, point, list, capacity); });
}

// The service test comes first here, so a port that does not offer the service costs no distance
// calculation.
static uint32_t GetPortCodesByServiceOrThrow(const tag_BPTable* table, const BPPoint_tag* point,
                                             int32_t itemFlag, int32_t service, int32_t* list,
                                             int32_t capacity) {
    return Nearest(table, point, false, ServiceFilter, KindFilter, itemFlag, service, list,
                   capacity);
}

uint32_t bp_GetPortCodesByService(const tag_BPTable* table, const BPPoint_tag* point,
                                  int32_t itemFlag, int32_t service, int32_t* list,
                                  int32_t capacity) {
    return ch2_ReadBoundary(BP_ERR_READ, [&] {
        return GetPortCodesByServiceOrThrow(table, point, itemFlag, service, list, capacity);
    });
}

static uint32_t SmartGetPortCodesByServiceOrThrow(const tag_BPTable* table,
                                                  const BPPoint_tag* point, int32_t itemFlag,
                                                  int32_t service, int32_t* list,
                                                  int32_t capacity) {
    return Nearest(table, point, true, ServiceFilter, KindFilter, itemFlag, service, list,
                   capacity);
}

uint32_t bp_SmartGetPortCodesByService(const tag_BPTable* table, const BPPoint_tag* point,
                                       int32_t itemFlag, int32_t service, int32_t* list,
                                       int32_t capacity) {
    return ch2_ReadBoundary(BP_ERR_READ, [&] {
        return SmartGetPortCodesByServiceOrThrow(table, point, itemFlag, service, list, capacity);
    });
}

// Lists the ports whose name record refers to mainCode at +4. Only the kind filter is applied, not
// the selection. The range is exclusive at its end, and range->first moves on with each page.
static uint32_t ReadPortsForMainPortCodeOrThrow(const tag_BPTable* table, int32_t mainCode,
                                                BPAddrRange_tag* range, int32_t* list,
                                                int32_t capacity) {
    list[0] = 0;
    const uint32_t step = static_cast<uint32_t>(table->names.recordSize);
    if (step == 0) {
        return BP_NO_PORT;
    }
    const uint64_t end = static_cast<uint32_t>(range->last);
    for (uint64_t next = static_cast<uint32_t>(range->first); next < end; next += step) {
        const uint32_t at = static_cast<uint32_t>(next);
        const uint32_t mainEntry = U32(table, at + 4);
        // An offset of 0 means that the port has no main port. It is tested separately, before the
        // conversion to a code.
        if (mainEntry == 0 || bp_CalcPortCode(table, mainEntry) != mainCode) {
            continue;
        }
        const int32_t code = bp_CalcPortCode(table, U32(table, at + 8));
        bool pass = false;
        const uint32_t status = KindPasses(table, code, &pass);
        if (bp_IsError(status)) {
            return status;
        }
        if (!pass) {
            continue;
        }
        // As in the area walk, this is reached only with a capacity of 0 or less; the check after
        // appending ends a full page.
        if (list[0] >= capacity) {
            range->first = static_cast<int32_t>(at);
            return BP_MORE;
        }
        Appended(list, code);
        if (list[0] >= capacity) {
            range->first = static_cast<int32_t>(at + step);
            return BP_MORE;
        }
    }
    // Marks the range as used up, so that a further call returns BP_NO_PORT with an empty list.
    range->first = range->last;
    return list[0] > 0 ? BP_OK : BP_NO_PORT;
}

uint32_t bp_ReadPortsForMainPortCode(const tag_BPTable* table, int32_t mainCode,
                                     BPAddrRange_tag* range, int32_t* list, int32_t capacity) {
    return ch2_ReadBoundary(BP_ERR_READ, [&] {
        return ReadPortsForMainPortCodeOrThrow(table, mainCode, range, list, capacity);
    });
}

// Pages like bp_GetPortCodesByName: first set for the opening page, then the same range again
// while BP_MORE is returned.
uint32_t bp_GetSecondaryPortCodesByMainPortCode(tag_BPTable* table, int32_t mainCode,
                                                BPAddrRange_tag* range, int32_t first,
                                                int32_t* list, int32_t capacity) {
    ChartCacheLock lock(ch2_ChartCache());
    list[0] = 0;
    const uint32_t status = StartNameRange(table, first, range);
    if (status != BP_OK) {
        return status;
    }
    return bp_ReadPortsForMainPortCode(table, mainCode, range, list, capacity);
}

// Goes from the port's record to its name record and reads the main port's offset there.
// BP_NO_MAIN_PORT is returned before the port's kind is looked at, so a main port gets that status
// whatever the filter is.
static uint32_t GetMainPortNoLockOrThrow(const tag_BPTable* table, int32_t code,
                                         int32_t* mainCode) {
    *mainCode = 0;
    if (!Present(table->ports) || !Present(table->names)) {
        return BP_ERR_NO_SECTION;
    }
    uint32_t entry = 0;
    const uint32_t status = bp_GetPortHeaderPos(table, code, &entry);
    if (status != BP_OK) {
        return status;
    }
    // The port's record holds the offset of its name record at +8, counted from the start of the
    // names section.
    const uint32_t nameRecord = static_cast<uint32_t>(table->names.start) + U32(table, entry + 8);
    const uint32_t mainEntry = U32(table, nameRecord + 4);
    if (mainEntry == 0) {
        return BP_NO_MAIN_PORT;
    }
    *mainCode = bp_CalcPortCode(table, mainEntry);
    int32_t kind = 0;
    // The filter is applied to the port itself, not to its main port. *mainCode is already set, so
    // it stays valid when the status is BP_FILTERED.
    const uint32_t kindStatus = bp_GetSiteQualifier(table, code, &kind);
    return kindStatus == BP_FILTERED || bp_IsError(kindStatus) ? kindStatus : BP_OK;
}

uint32_t bp_GetMainPortNoLock(const tag_BPTable* table, int32_t code, int32_t* mainCode) {
    return ch2_ReadBoundary(BP_ERR_READ,
                            [&] { return GetMainPortNoLockOrThrow(table, code, mainCode); });
}

// The locking form for outside callers. Code that runs with the lock held, such as the selection
// test inside the queries, calls bp_GetMainPortNoLock.
uint32_t bp_GetMainPort(const tag_BPTable* table, int32_t code, int32_t* mainCode) {
    ChartCacheLock lock(ch2_ChartCache());
    return bp_GetMainPortNoLock(table, code, mainCode);
}

// Counts the ports that pass both site filters. The number is not stored, so each call tests every
// port again; after an error *count holds the part counted so far.
uint32_t bp_GetPortsNumber(const tag_BPTable* table, int32_t* count) {
    ChartCacheLock lock(ch2_ChartCache());
    *count = 0;
    if (!Present(table->ports)) {
        return BP_NO_PORTS_SECTION;
    }
    for (int32_t code = 1; code <= table->ports.count; ++code) {
        bool accepted = false;
        const uint32_t status = Accepted(table, code, &accepted);
        if (bp_IsError(status)) {
            return status;
        }
        *count += accepted ? 1 : 0;
    }
    return BP_OK;
}
