#pragma once
// Per-port accessors of a port-services table (name, position, icon position,
// services) and the catalogue of service groups and items with their texts
// and icons in the current language and graphic mode.
//
// Services form a tree built in caller memory: node 0 is the root (index 0,
// kind 0); its children are principal groups, or items whose parent is 0; a
// group's children are its sub-groups and items. Lists of services are
// arrays of 32-bit values: element 0 the number of {kind, index} pairs, then
// the pairs (kind 0 group, 1 item); `capacity` counts pairs.
//
// Functions marked (L) take the read cache's lock; the others need it held,
// except the tree walkers, which touch caller memory only.

#include <cstdint>

#include "engine/chartlib/ports/bp_port_query.h"
#include "engine/chartlib/ports/bp_table.h"

struct BPServiceNode_tag {
    int32_t index;
    int32_t kind;  // 0 group, 1 item
    BPServiceNode_tag* child;
    BPServiceNode_tag* sibling;
};

// Icon output: code, data length (icon record size - 2), then the data. The
// caller gives the bytes it has for the data.
struct BPIcon_tag {
    uint32_t code;
    uint32_t length;
    uint8_t* data;
    uint32_t capacity;
};

uint32_t bp_GetPortName(const tag_BPTable* table, int32_t code, char* buffer,
                        int32_t length);                                                   // (L)
uint32_t bp_GetPortCoord(const tag_BPTable* table, int32_t code, BPPoint_tag* point);      // (L)
uint32_t bp_GetPortIconCoord(const tag_BPTable* table, int32_t code, BPPoint_tag* point);  // (L)
uint32_t bp_GetPortNumItems(const tag_BPTable* table, int32_t code, int32_t* count);

// (L) Builds the port's service tree in nodes[0 .. capacity). 0x10010005 when
// a service did not fit (also when not even one path fits).
uint32_t bp_GetPortBPServices(const tag_BPTable* table, int32_t code, BPServiceNode_tag* nodes,
                              int32_t capacity);
// Adds the path of an item below the root: 1 added, 0 not added (the path
// would use up the capacity; nothing is linked then).
int32_t bp_CreateItemPath(const tag_BPTable* table, BPServiceNode_tag* root,
                          BPServiceNode_tag** next, int32_t item, int32_t* used, int32_t capacity,
                          uint32_t* status);
BPServiceNode_tag* bp_VisitTree(BPServiceNode_tag* node, int32_t kind, int32_t index);
uint32_t bp_GetPortPrincipalServices(const BPServiceNode_tag* root, int32_t* list,
                                     int32_t capacity);
uint32_t bp_GetPortSubServices(BPServiceNode_tag* root, int32_t kind, int32_t index, int32_t* list,
                               int32_t capacity);

// `entry` is the address of the port's record in the ports section.
uint32_t bp_PortSupportItem(const tag_BPTable* table, uint32_t entry, int32_t item, int32_t* found);
uint32_t bp_PortSupportGroup(const tag_BPTable* table, uint32_t entry, int32_t group,
                             int32_t* found);

uint32_t bp_GetPrincipalGroups(const tag_BPTable* table, int32_t* list, int32_t capacity);
uint32_t bp_GetPrincipalItems(const tag_BPTable* table, int32_t* list, int32_t capacity);
uint32_t bp_GetGroupsDown(const tag_BPTable* table, int32_t parent, int32_t* list,
                          int32_t capacity);
uint32_t bp_GetItemsDown(const tag_BPTable* table, int32_t parent, int32_t* list, int32_t capacity);
uint32_t bp_GetAllPrincipalServices(const tag_BPTable* table, int32_t* list,
                                    int32_t capacity);  // (L)
uint32_t bp_GetAllSubServices(const tag_BPTable* table, int32_t kind, int32_t group, int32_t* list,
                              int32_t capacity);

// Kind 1 an item, anything else a group.
uint32_t bp_GetTokenCode(const tag_BPTable* table, int32_t kind, int32_t index, int32_t* textId);
uint32_t bp_GetIconCode(const tag_BPTable* table, int32_t kind, int32_t index, int32_t* iconIndex);
uint32_t bp_GetToken(const tag_BPTable* table, int32_t kind, int32_t index, char* buffer,
                     int32_t length);  // (L)
// The icon data is copied up to icon->capacity bytes; 0x10010010 when it was
// cut (length still gives the full size).
uint32_t bp_GetIcon(const tag_BPTable* table, int32_t kind, int32_t index, BPIcon_tag* icon);
uint32_t bp_GetStandardIcon(const tag_BPTable* table, uint32_t iconCode, BPIcon_tag* icon);

uint32_t bp_GetMaxSiteRange(const tag_BPTable* table, double* range, int32_t allSites);
uint32_t bp_GetMaxIconsRange(const tag_BPTable* table, double* range);
