#pragma once
// Port queries over a loaded port-services table: by area, by name prefix
// (with paging both ways), nearest to a point, offering a service, and the
// secondary ports of a main port. Every query honours the context's site-kind
// filter (GENERIC_SITE = every kind) and its site-type selection (1 main
// ports, 2 secondary ports, 3 all).
//
// Result lists are arrays of 32-bit values: element 0 the number of port
// codes, then the codes; `capacity` is the number of codes, so the array
// holds capacity + 1 values. A port code is the 1-based record index of the
// port in the ports section.
//
// Address ranges: for the positions section {first record, last record},
// both included; for the names section {first record, address just past the
// last}. Queries advance the range so that a call that returned 0x10010010
// can be continued.
//
// Functions marked (L) take the read cache's lock; the others need it held.

#include <cstdint>

#include "engine/chartlib/ports/bp_table.h"

struct ViewCorners_tag;

struct BPAddrRange_tag {
    int32_t first;
    int32_t last;
};

struct BPPoint_tag {
    int32_t x;
    int32_t y;
};

// Most ports a nearest-port query returns; larger capacities are cut to it.
inline constexpr int32_t kBPNearestMax = 128;

// Port records. The code is checked against the ports section (0x10009).
uint32_t bp_GetPortHeaderPos(const tag_BPTable* table, int32_t code, uint32_t* entry);
// Code of the port whose entry lies at `entryOffset` from the ports section.
int32_t bp_CalcPortCode(const tag_BPTable* table, uint32_t entryOffset);
// Address of the port's data and its service count; 0x1000C when the service
// entries run past the ports section.
uint32_t bp_GetPortData(const tag_BPTable* table, int32_t code, uint32_t* data, uint16_t* services);

uint32_t bp_GetPortFlag(tag_BPTable* table, int32_t code, uint32_t* flags);  // (L)
uint32_t bp_GetSiteQualifier(const tag_BPTable* table, int32_t code, int32_t* kind);
uint32_t bp_ConvertSiteQualifier(uint32_t flags, int32_t* kind);
uint32_t bp_SetFilterQualifier(tag_BPTable* table, int32_t kind);  // (L)
uint32_t bp_SetSiteFilters(tag_BPTable* table, int32_t kind, int32_t selection,
                           BPNameScan_tag* state);
uint32_t bp_SelectSiteByType(const tag_BPTable* table, int32_t code, int32_t* accepted);

uint32_t bp_GetPortCodesByArea(tag_BPTable* table, const ViewCorners_tag* area, int32_t first,
                               BPAddrRange_tag* range, int32_t* list, int32_t capacity);  // (L)
uint32_t bp_FindRangeAddrForLon(tag_BPTable* table, const ViewCorners_tag* area,
                                BPAddrRange_tag* range);
uint32_t bp_ReadPortsForLat(const tag_BPTable* table, const ViewCorners_tag* area,
                            BPAddrRange_tag* range, int32_t* list, int32_t capacity);
uint32_t bp_ReadPortsCrossingDateLine(const tag_BPTable* table, const ViewCorners_tag* area,
                                      BPAddrRange_tag* range, int32_t* list, int32_t capacity);

uint32_t bp_GetPortCodesByName(tag_BPTable* table, const char* name, int32_t matchMode,
                               BPAddrRange_tag* range, int32_t first, int32_t* list,
                               int32_t capacity);  // (L)
uint32_t bp_ReadPortsForName(const tag_BPTable* table, const char* name, int32_t matchMode,
                             BPAddrRange_tag* range, int32_t* firstMatch, int32_t backwards,
                             int32_t* list, int32_t capacity);
// Direction: 0 first page, 1 last page, 2 next page, 3 previous page.
uint32_t bp_GetSiteCodesByName(tag_BPTable* table, const char* name, int32_t matchMode,
                               BPNameScan_tag* state, int32_t direction, int32_t* list,
                               int32_t capacity);
uint32_t bp_GetSiteCodesByNameIdx(tag_BPTable* table, int32_t direction, int32_t* list,
                                  int32_t capacity);
uint32_t bp_ScanNamesForward(tag_BPTable* table, int32_t direction, int32_t* list,
                             int32_t capacity);
uint32_t bp_ScanNamesBackward(tag_BPTable* table, int32_t direction, int32_t* list,
                              int32_t capacity);
uint32_t bp_SetNamePrevIdx(const tag_BPTable* table, int32_t index, BPNameScan_tag* state);
uint32_t bp_SetNameNextIdx(const tag_BPTable* table, int32_t index, BPNameScan_tag* state);

// Item-or-group flag: 1 a service item, anything else a service group.
uint32_t bp_GetAllPortCodesByService(tag_BPTable* table, int32_t direction, int32_t itemFlag,
                                     int32_t service, int32_t* list, int32_t capacity);
uint32_t bp_ScanNamesForwardByService(tag_BPTable* table, int32_t direction, int32_t itemFlag,
                                      int32_t service, int32_t* list, int32_t capacity);
uint32_t bp_ScanNamesBackwardByService(tag_BPTable* table, int32_t direction, int32_t itemFlag,
                                       int32_t service, int32_t* list, int32_t capacity);
uint32_t bp_CheckSitesForService(const tag_BPTable* table, int32_t itemFlag, int32_t service);

uint32_t bp_GetPortCodesByService(const tag_BPTable* table, const BPPoint_tag* point,
                                  int32_t itemFlag, int32_t service, int32_t* list,
                                  int32_t capacity);
uint32_t bp_SmartGetPortCodesByService(const tag_BPTable* table, const BPPoint_tag* point,
                                       int32_t itemFlag, int32_t service, int32_t* list,
                                       int32_t capacity);
uint32_t bp_GetClosestPortCodes(const tag_BPTable* table, const BPPoint_tag* point, int32_t* list,
                                int32_t capacity);
uint32_t bp_SmartGetClosestPortCodes(const tag_BPTable* table, const BPPoint_tag* point,
                                     int32_t* list, int32_t capacity);
// Rhumb-line distance in nautical miles; 0x10001 and 0 for a missing point.
uint32_t bp_LinearDistance(const BPPoint_tag* p, const BPPoint_tag* q, double* distance);
// Squared planar distance taken across the 180-degree meridian when shorter.
double bp_PlanarSquaredDistance(const BPPoint_tag* p, const BPPoint_tag* q);

uint32_t bp_GetSecondaryPortCodesByMainPortCode(tag_BPTable* table, int32_t mainCode,
                                                BPAddrRange_tag* range, int32_t first,
                                                int32_t* list, int32_t capacity);  // (L)
uint32_t bp_ReadPortsForMainPortCode(const tag_BPTable* table, int32_t mainCode,
                                     BPAddrRange_tag* range, int32_t* list, int32_t capacity);
uint32_t bp_GetMainPort(const tag_BPTable* table, int32_t code, int32_t* mainCode);  // (L)
uint32_t bp_GetMainPortNoLock(const tag_BPTable* table, int32_t code, int32_t* mainCode);
uint32_t bp_GetPortsNumber(const tag_BPTable* table, int32_t* count);  // (L)
