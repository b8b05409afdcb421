#include "engine/chartlib/ports/bp_port_details.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/ports/bp_read.h"
#include "engine/chartlib/util/qz_nav_math.h"

using bpread::Present;
using bpread::RecordAt;
using bpread::S32;
using bpread::U16;
using bpread::U32;

namespace {

// Group (kind 0) and item (kind 1) records: u16 icon index, u16 text
// identifier, u16 parent group.
const BPSection_tag& ServiceSection(const tag_BPTable* t, int32_t kind) {
    return kind == 1 ? t->items : t->groups;
}

uint32_t ServiceRecord(const tag_BPTable* t, int32_t kind, int32_t index, uint32_t* at) {
    const BPSection_tag& s = ServiceSection(t, kind);
    if (index < 1 || index > s.count) {
        return BP_INDEX_RANGE;
    }
    *at = RecordAt(s, index - 1);
    return BP_OK;
}

// The u16 at `offset` in the record.
uint32_t ServiceField(const tag_BPTable* t, int32_t kind, int32_t index, uint32_t offset,
                      int32_t* value) {
    uint32_t at = 0;
    const uint32_t status = ServiceRecord(t, kind, index, &at);
    if (status != BP_OK) {
        return status;
    }
    *value = U16(t, at + offset);
    return BP_OK;
}

uint32_t ParentOf(const tag_BPTable* t, int32_t kind, int32_t index, int32_t* parent) {
    return ServiceField(t, kind, index, 4, parent);
}

// Applies the kind filter after a port accessor has written its output.
uint32_t FilterResult(const tag_BPTable* t, int32_t code) {
    int32_t kind = 0;
    const uint32_t status = bp_GetSiteQualifier(t, code, &kind);
    return status == BP_FILTERED || bp_IsError(status) ? status : BP_OK;
}

// Port record entry of `code`, when the ports and the `needed` section are
// both present.
uint32_t PortEntry(const tag_BPTable* t, const BPSection_tag& needed, int32_t code,
                   uint32_t* entry) {
    if (!Present(t->ports) || !Present(needed)) {
        return BP_ERR_NO_SECTION;
    }
    return bp_GetPortHeaderPos(t, code, entry);
}

uint32_t PortCoord(const tag_BPTable* t, int32_t code, BPPoint_tag* point, bool icon) {
    ChartCacheLock lock(ch2_ChartCache());
    uint32_t entry = 0;
    const uint32_t status = PortEntry(t, t->positions, code, &entry);
    if (status != BP_OK) {
        return status;
    }
    const uint32_t position = static_cast<uint32_t>(t->positions.start) + U32(t, entry + 4);
    // Sums in 64 bits, stopped at the int range's ends: only a damaged table
    // places a port that far out.
    const auto clamped = [](int64_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    };
    int32_t x = S32(t, position);
    int32_t y = S32(t, position + 4);
    if (icon) {
        const uint32_t data = static_cast<uint32_t>(t->ports.start) + U32(t, entry);
        x = clamped(int64_t{x} + static_cast<int16_t>(U16(t, data + 2)));
        y = clamped(int64_t{y} + static_cast<int16_t>(U16(t, data + 4)));
    }
    if (!t->dateLine) {
        x = clamped(int64_t{x} + t->xOffset);
    } else if (t->xOffset == 0) {
        x = qz_AllAround(x);
    }
    point->x = x;
    point->y = y;
    return FilterResult(t, code);
}

void AddPair(int32_t* list, int32_t kind, int32_t index) {
    list[1 + 2 * list[0]] = kind;
    list[2 + 2 * list[0]] = index;
    ++list[0];
}

// Appends {kind, index} for every record of the section whose parent is
// `parent`, until the list holds capacity pairs.
uint32_t AppendChildren(const tag_BPTable* t, int32_t kind, int32_t parent, int32_t* list,
                        int32_t capacity) {
    const BPSection_tag& s = ServiceSection(t, kind);
    for (int32_t i = 0; i < s.count && list[0] < capacity; ++i) {
        if (U16(t, RecordAt(s, i) + 4) == static_cast<uint32_t>(parent)) {
            AddPair(list, kind, i + 1);
        }
    }
    return list[0] >= capacity ? BP_LIST_FULL : BP_OK;
}

// The groups, then the items, whose parent is `parent`, while the list has room.
uint32_t AppendGroupsAndItems(const tag_BPTable* t, int32_t parent, int32_t* list,
                              int32_t capacity) {
    uint32_t status = AppendChildren(t, 0, parent, list, capacity);
    if (status == BP_OK) {
        status = AppendChildren(t, 1, parent, list, capacity);
    }
    return status;
}

uint32_t ListChildren(const BPServiceNode_tag* node, int32_t* list, int32_t capacity) {
    list[0] = 0;
    if (capacity <= 0) {
        return BP_LIST_FULL;
    }
    for (const BPServiceNode_tag* c = node; c != nullptr; c = c->sibling) {
        if (list[0] >= capacity) {
            return BP_LIST_FULL;
        }
        AddPair(list, c->kind, c->index);
    }
    return BP_OK;
}

// *found = 1 when one of the items the port lists satisfies `matches`.
template <typename Matches>
uint32_t FindService(const tag_BPTable* t, uint32_t entry, int32_t* found, Matches matches) {
    *found = 0;
    const uint32_t data = static_cast<uint32_t>(t->ports.start) + U32(t, entry);
    const uint16_t services = U16(t, data + 6);
    if (static_cast<uint64_t>(data) + 8 + 6ull * services > static_cast<uint32_t>(t->ports.end)) {
        return BP_ERR_PAST_END;
    }
    for (uint32_t i = 0; i < services; ++i) {
        if (matches(U16(t, data + 8 + 6 * i))) {
            *found = 1;
            break;
        }
    }
    return BP_OK;
}

uint32_t CopyIcon(const tag_BPTable* t, uint32_t at, BPIcon_tag* icon) {
    const int32_t size = t->iconTable.recordSize;
    if (size < 2) {
        return BP_ERR_PAST_END;
    }
    icon->code = U16(t, at);
    icon->length = static_cast<uint32_t>(size - 2);
    const uint32_t n = icon->length < icon->capacity ? icon->length : icon->capacity;
    if (n > 0 && icon->data == nullptr) {
        return BP_ERR_ARGUMENT;
    }
    ReadPosition_tag pos{static_cast<uint32_t>(t->chartId), at + 2};
    for (uint32_t i = 0; i < n; ++i) {
        icon->data[i] = read_byte(ch2_ChartCache(), &pos);
    }
    return n < icon->length ? BP_MORE : BP_OK;
}

}  // namespace

static uint32_t GetPortNameOrThrow(const tag_BPTable* table, int32_t code, char* buffer,
                                   int32_t length) {
    ChartCacheLock lock(ch2_ChartCache());
    if (buffer == nullptr || length < 1) {
        return BP_ERR_ARGUMENT;
    }
    buffer[0] = '\0';
    uint32_t entry = 0;
    const uint32_t status = PortEntry(table, table->names, code, &entry);
    if (status != BP_OK) {
        return status;
    }
    const uint32_t nameRecord = static_cast<uint32_t>(table->names.start) + U32(table, entry + 8);
    const uint32_t string = static_cast<uint32_t>(table->names.start) + U32(table, nameRecord);
    bpread::CopyString(table->chartId, string, buffer, length, 0);
    return FilterResult(table, code);
}

uint32_t bp_GetPortName(const tag_BPTable* table, int32_t code, char* buffer, int32_t length) {
    return ch2_ReadBoundary(BP_ERR_READ,
                            [&] { return GetPortNameOrThrow(table, code, buffer, length); });
}

static uint32_t GetPortCoordOrThrow(const tag_BPTable* table, int32_t code, BPPoint_tag* point) {
    return PortCoord(table, code, point, false);
}

uint32_t bp_GetPortCoord(const tag_BPTable* table, int32_t code, BPPoint_tag* point) {
    return ch2_ReadBoundary(BP_ERR_READ, [&] { return GetPortCoordOrThrow(table, code, point); });
}

static uint32_t GetPortIconCoordOrThrow(const tag_BPTable* table, int32_t code,
                                        BPPoint_tag* point) {
    return PortCoord(table, code, point, true);
}

uint32_t bp_GetPortIconCoord(const tag_BPTable* table, int32_t code, BPPoint_tag* point) {
    return ch2_ReadBoundary(BP_ERR_READ,
                            [&] { return GetPortIconCoordOrThrow(table, code, point); });
}

uint32_t bp_GetPortNumItems(const tag_BPTable* table, int32_t code, int32_t* count) {
    *count = 0;
    uint32_t data = 0;
    uint16_t services = 0;
    const uint32_t status = bp_GetPortData(table, code, &data, &services);
    if (bp_IsError(status) && status != BP_ERR_PAST_END) {
        return status;
    }
    *count = services;
    return FilterResult(table, code);
}

BPServiceNode_tag* bp_VisitTree(BPServiceNode_tag* node, int32_t kind, int32_t index) {
    for (BPServiceNode_tag* n = node; n != nullptr; n = n->sibling) {
        if (n->kind == kind && n->index == index) {
            return n;
        }
        if (BPServiceNode_tag* found = bp_VisitTree(n->child, kind, index)) {
            return found;
        }
    }
    return nullptr;
}

static int32_t CreateItemPathOrThrow(const tag_BPTable* table, BPServiceNode_tag* root,
                                     BPServiceNode_tag** next, int32_t item, int32_t* used,
                                     int32_t capacity, uint32_t* status) {
    *status = BP_OK;
    int32_t count = *used;
    if (count >= capacity) {
        return 0;
    }
    int32_t group = 0;
    *status = ParentOf(table, 1, item, &group);
    if (*status != BP_OK) {
        return 0;
    }
    BPServiceNode_tag* node = *next;
    *node = {item, 1, nullptr, nullptr};
    BPServiceNode_tag* top = node;
    ++node;
    ++count;
    BPServiceNode_tag* attach = root;
    while (group != 0 && count < capacity) {
        if (BPServiceNode_tag* existing = bp_VisitTree(root->child, 0, group)) {
            attach = existing;
            break;
        }
        *node = {group, 0, top, nullptr};
        top = node;
        ++node;
        ++count;
        *status = ParentOf(table, 0, group, &group);
        if (*status != BP_OK) {
            return 0;
        }
    }
    if (count >= capacity) {
        return 0;
    }
    top->sibling = attach->child;
    attach->child = top;
    *used = count;
    *next = node;
    return 1;
}

int32_t bp_CreateItemPath(const tag_BPTable* table, BPServiceNode_tag* root,
                          BPServiceNode_tag** next, int32_t item, int32_t* used, int32_t capacity,
                          uint32_t* status) {
    return ch2_ReadBoundary(
        0, [&] { return CreateItemPathOrThrow(table, root, next, item, used, capacity, status); });
}

static uint32_t GetPortBPServicesOrThrow(const tag_BPTable* table, int32_t code,
                                         BPServiceNode_tag* nodes, int32_t capacity) {
    ChartCacheLock lock(ch2_ChartCache());
    if (nodes == nullptr || capacity < 1) {
        return BP_ERR_ARGUMENT;
    }
    if (!Present(table->ports) || !Present(table->items) || !Present(table->groups)) {
        return BP_ERR_NO_SECTION;
    }
    if (table->items.count == 0 || table->groups.count == 0) {
        return BP_NO_SERVICE_SECTIONS;
    }
    BPServiceNode_tag* root = &nodes[0];
    *root = {0, 0, nullptr, nullptr};
    uint32_t data = 0;
    uint16_t services = 0;
    uint32_t status = bp_GetPortData(table, code, &data, &services);
    if (status != BP_OK) {
        return status;
    }
    if (services == 0) {
        return BP_NO_SERVICES;
    }
    int32_t used = 1;
    BPServiceNode_tag* next = &nodes[1];
    bool missing = false;
    for (uint32_t i = 0; i < services; ++i) {
        // A service that finds no room left is not in the tree either: the
        // caller learns that the tree is incomplete.
        if (used >= capacity) {
            missing = true;
            break;
        }
        const int32_t item = U16(table, data + 8 + 6 * i);
        if (bp_CreateItemPath(table, root, &next, item, &used, capacity, &status) == 0) {
            if (status != BP_OK) {
                return status;
            }
            missing = true;
        }
    }
    if (missing) {
        return BP_LIST_FULL;
    }
    return FilterResult(table, code);
}

uint32_t bp_GetPortBPServices(const tag_BPTable* table, int32_t code, BPServiceNode_tag* nodes,
                              int32_t capacity) {
    return ch2_ReadBoundary(BP_ERR_READ,
                            [&] { return GetPortBPServicesOrThrow(table, code, nodes, capacity); });
}

uint32_t bp_GetPortPrincipalServices(const BPServiceNode_tag* root, int32_t* list,
                                     int32_t capacity) {
    list[0] = 0;
    if (root == nullptr || root->child == nullptr) {
        return BP_NO_SERVICE_SECTIONS;
    }
    return ListChildren(root->child, list, capacity);
}

uint32_t bp_GetPortSubServices(BPServiceNode_tag* root, int32_t kind, int32_t index, int32_t* list,
                               int32_t capacity) {
    list[0] = 0;
    if (root == nullptr || root->child == nullptr) {
        return BP_NO_SERVICE_SECTIONS;
    }
    const BPServiceNode_tag* node = bp_VisitTree(root->child, kind, index);
    if (node == nullptr || node->child == nullptr) {
        return BP_NO_SERVICE_SECTIONS;
    }
    return ListChildren(node->child, list, capacity);
}

static uint32_t PortSupportItemOrThrow(const tag_BPTable* table, uint32_t entry, int32_t item,
                                       int32_t* found) {
    return FindService(table, entry, found,
                       [&](uint16_t listed) { return listed == static_cast<uint32_t>(item); });
}

uint32_t bp_PortSupportItem(const tag_BPTable* table, uint32_t entry, int32_t item,
                            int32_t* found) {
    return ch2_ReadBoundary(BP_ERR_READ,
                            [&] { return PortSupportItemOrThrow(table, entry, item, found); });
}

static uint32_t PortSupportGroupOrThrow(const tag_BPTable* table, uint32_t entry, int32_t group,
                                        int32_t* found) {
    return FindService(table, entry, found, [&](uint16_t listed) {
        int32_t parent = 0;
        return ParentOf(table, 1, listed, &parent) == BP_OK && parent == group;
    });
}

uint32_t bp_PortSupportGroup(const tag_BPTable* table, uint32_t entry, int32_t group,
                             int32_t* found) {
    return ch2_ReadBoundary(BP_ERR_READ,
                            [&] { return PortSupportGroupOrThrow(table, entry, group, found); });
}

static uint32_t GetPrincipalGroupsOrThrow(const tag_BPTable* table, int32_t* list,
                                          int32_t capacity) {
    return AppendChildren(table, 0, 0, list, capacity);
}

uint32_t bp_GetPrincipalGroups(const tag_BPTable* table, int32_t* list, int32_t capacity) {
    return ch2_ReadBoundary(BP_ERR_READ,
                            [&] { return GetPrincipalGroupsOrThrow(table, list, capacity); });
}

static uint32_t GetPrincipalItemsOrThrow(const tag_BPTable* table, int32_t* list,
                                         int32_t capacity) {
    return AppendChildren(table, 1, 0, list, capacity);
}

uint32_t bp_GetPrincipalItems(const tag_BPTable* table, int32_t* list, int32_t capacity) {
    return ch2_ReadBoundary(BP_ERR_READ,
                            [&] { return GetPrincipalItemsOrThrow(table, list, capacity); });
}

static uint32_t GetGroupsDownOrThrow(const tag_BPTable* table, int32_t parent, int32_t* list,
                                     int32_t capacity) {
    return AppendChildren(table, 0, parent, list, capacity);
}

uint32_t bp_GetGroupsDown(const tag_BPTable* table, int32_t parent, int32_t* list,
                          int32_t capacity) {
    return ch2_ReadBoundary(BP_ERR_READ,
                            [&] { return GetGroupsDownOrThrow(table, parent, list, capacity); });
}

static uint32_t GetItemsDownOrThrow(const tag_BPTable* table, int32_t parent, int32_t* list,
                                    int32_t capacity) {
    return AppendChildren(table, 1, parent, list, capacity);
}

uint32_t bp_GetItemsDown(const tag_BPTable* table, int32_t parent, int32_t* list,
                         int32_t capacity) {
    return ch2_ReadBoundary(BP_ERR_READ,
                            [&] { return GetItemsDownOrThrow(table, parent, list, capacity); });
}

static uint32_t GetAllPrincipalServicesOrThrow(const tag_BPTable* table, int32_t* list,
                                               int32_t capacity) {
    ChartCacheLock lock(ch2_ChartCache());
    list[0] = 0;
    if (!Present(table->items) || !Present(table->groups)) {
        return BP_ERR_NO_SECTION;
    }
    const uint32_t status = AppendGroupsAndItems(table, 0, list, capacity);
    if (list[0] == 0) {
        return BP_NO_SERVICE_SECTIONS;
    }
    return status;
}

uint32_t bp_GetAllPrincipalServices(const tag_BPTable* table, int32_t* list, int32_t capacity) {
    return ch2_ReadBoundary(BP_ERR_READ,
                            [&] { return GetAllPrincipalServicesOrThrow(table, list, capacity); });
}

static uint32_t GetAllSubServicesOrThrow(const tag_BPTable* table, int32_t kind, int32_t group,
                                         int32_t* list, int32_t capacity) {
    list[0] = 0;
    if (kind != 0) {
        return BP_ITEM_HAS_NO_SUBS;
    }
    if (!Present(table->items) || !Present(table->groups)) {
        return BP_ERR_NO_SECTION;
    }
    const uint32_t status = AppendGroupsAndItems(table, group, list, capacity);
    if (list[0] == 0) {
        return BP_NO_SUB_SERVICES;
    }
    return status;
}

uint32_t bp_GetAllSubServices(const tag_BPTable* table, int32_t kind, int32_t group, int32_t* list,
                              int32_t capacity) {
    return ch2_ReadBoundary(
        BP_ERR_READ, [&] { return GetAllSubServicesOrThrow(table, kind, group, list, capacity); });
}

static uint32_t GetTokenCodeOrThrow(const tag_BPTable* table, int32_t kind, int32_t index,
                                    int32_t* textId) {
    return ServiceField(table, kind == 1 ? 1 : 0, index, 2, textId);
}

uint32_t bp_GetTokenCode(const tag_BPTable* table, int32_t kind, int32_t index, int32_t* textId) {
    return ch2_ReadBoundary(BP_ERR_READ,
                            [&] { return GetTokenCodeOrThrow(table, kind, index, textId); });
}

static uint32_t GetIconCodeOrThrow(const tag_BPTable* table, int32_t kind, int32_t index,
                                   int32_t* iconIndex) {
    return ServiceField(table, kind == 1 ? 1 : 0, index, 0, iconIndex);
}

uint32_t bp_GetIconCode(const tag_BPTable* table, int32_t kind, int32_t index, int32_t* iconIndex) {
    return ch2_ReadBoundary(BP_ERR_READ,
                            [&] { return GetIconCodeOrThrow(table, kind, index, iconIndex); });
}

uint32_t bp_GetToken(const tag_BPTable* table, int32_t kind, int32_t index, char* buffer,
                     int32_t length) {
    ChartCacheLock lock(ch2_ChartCache());
    if (buffer == nullptr || length < 1) {
        return BP_ERR_ARGUMENT;
    }
    buffer[0] = '\0';
    if (!Present(table->items) || !Present(table->groups) || !Present(table->textTable)) {
        return BP_ERR_NO_SECTION;
    }
    int32_t textId = 0;
    const uint32_t status = bp_GetTokenCode(table, kind, index, &textId);
    if (status != BP_OK) {
        return status;
    }
    return bp_GetTokenStringById(table, textId, buffer, length);
}

static uint32_t GetIconOrThrow(const tag_BPTable* table, int32_t kind, int32_t index,
                               BPIcon_tag* icon) {
    if (icon == nullptr) {
        return BP_ERR_ARGUMENT;
    }
    if (!Present(table->items) || !Present(table->groups) || !Present(table->iconTable)) {
        return BP_ERR_NO_SECTION;
    }
    int32_t iconIndex = 0;
    const uint32_t status = bp_GetIconCode(table, kind, index, &iconIndex);
    if (status != BP_OK) {
        return status;
    }
    // The icon index comes from the file: it must name a record of the
    // current icon table.
    if (iconIndex < 1 || iconIndex > table->iconTable.count) {
        return BP_INDEX_RANGE;
    }
    return CopyIcon(table, RecordAt(table->iconTable, iconIndex - 1), icon);
}

uint32_t bp_GetIcon(const tag_BPTable* table, int32_t kind, int32_t index, BPIcon_tag* icon) {
    return ch2_ReadBoundary(BP_ERR_READ, [&] { return GetIconOrThrow(table, kind, index, icon); });
}

static uint32_t GetStandardIconOrThrow(const tag_BPTable* table, uint32_t iconCode,
                                       BPIcon_tag* icon) {
    if (icon == nullptr) {
        return BP_ERR_ARGUMENT;
    }
    if (!Present(table->iconTable)) {
        return BP_ERR_NO_SECTION;
    }
    for (int32_t i = 0; i < table->iconTable.count; ++i) {
        const uint32_t at = RecordAt(table->iconTable, i);
        if (U16(table, at) == iconCode) {
            return CopyIcon(table, at, icon);
        }
    }
    return BP_NO_STANDARD_ICON;
}

uint32_t bp_GetStandardIcon(const tag_BPTable* table, uint32_t iconCode, BPIcon_tag* icon) {
    return ch2_ReadBoundary(BP_ERR_READ,
                            [&] { return GetStandardIconOrThrow(table, iconCode, icon); });
}

static uint32_t GetMaxSiteRangeOrThrow(const tag_BPTable* table, double* range, int32_t allSites) {
    *range = 0;
    if (!Present(table->ports)) {
        return BP_ERR_NO_SECTION;
    }
    for (int32_t code = 1; code <= table->ports.count; ++code) {
        uint32_t entry = 0;
        bp_GetPortHeaderPos(table, code, &entry);
        const uint16_t flags =
            U16(table, static_cast<uint32_t>(table->ports.start) + U32(table, entry));
        int32_t kind = 0;
        if (bp_ConvertSiteQualifier(flags, &kind) != BP_OK) {
            return BP_ERR_SITE_KIND;
        }
        if (!allSites && table->filter != GENERIC_SITE && table->filter != kind) {
            continue;
        }
        const int r = flags & 0x1F;
        if (r != 0) {
            const double candidate = std::ldexp(1.0, r - 4);
            *range = candidate > *range ? candidate : *range;
        }
    }
    return BP_OK;
}

uint32_t bp_GetMaxSiteRange(const tag_BPTable* table, double* range, int32_t allSites) {
    return ch2_ReadBoundary(BP_ERR_READ,
                            [&] { return GetMaxSiteRangeOrThrow(table, range, allSites); });
}

uint32_t bp_GetMaxIconsRange(const tag_BPTable* table, double* range) {
    return bp_GetMaxSiteRange(table, range, 0);
}
