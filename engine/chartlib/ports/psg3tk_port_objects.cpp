/*
 * Connects a port's list of chart objects with the features stored in a chart. Each list entry
 * carries a class code, a file name and an id, and the id is looked up only if the file name is
 * that of the chart the query holds for the class. Two of the public functions step through the
 * list one entry per call and differ only in the lookup passed to OneObject; the third fetches one
 * page and searches its ids together. The caller's list holds the current page and position, so it
 * must be kept unchanged between calls, and stepping begins with `first` set.
 */
#include "engine/chartlib/ports/psg3tk_port_objects.h"

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/util/ut_string.h"
#include "engine/chartregistry/orv_chart_cache_bridge.h"

namespace {

// Statuses of a list fetch that end a call.
bool EndsCall(uint32_t status) {
    // Any other status lets the caller go on with the page in the list, which may still be empty.
    return bp_IsError(status) || status == BP_NO_DATA || status == BP_VALUE_UNKNOWN ||
           status == BP_TYPE_NOT_MAPPED || status == BP_NO_MORE_DATA;
}

PortObjectChart_tag* ChartOfClass(PortObjectQuery_tag* query, int32_t cls) {
    // Every class but the panoramic one falls to the poi chart, so callers check the class before
    // asking.
    return cls == kPanoramicPhotoClass ? &query->panoramic : &query->poi;
}

// Advances to the next list entry, fetching pages as needed.
uint32_t NextEntry(tag_BPTable* table, PortObjectQuery_tag* query, int first,
                   BPChartObjectList_tag* list) {
    if (first) {
        const uint32_t status =
            bp_GetXF2ServiceData(table, query->portCode, query->classFilter, 1, list);
        if (EndsCall(status)) {
            return status;
        }
        list->lastIndex = 0;
        return BP_OK;
    }
    // Covers a follow-up call on an empty list, where no entry exists to advance from.
    if (list->count == 0) {
        return BP_NO_DATA;
    }
    // lastIndex is the entry handed out last. With count 3 and lastIndex 2 the page is used up, so
    // the next one is fetched (flag 0) and stepping restarts at its entry 0.
    if (list->lastIndex + 1u >= list->count) {
        const uint32_t status =
            bp_GetXF2ServiceData(table, query->portCode, query->classFilter, 0, list);
        if (EndsCall(status)) {
            return status;
        }
        list->lastIndex = 0;
        return BP_OK;
    }
    ++list->lastIndex;
    return BP_OK;
}

using FindOne = uint32_t (*)(PortObjectChart_tag* chart, CH2_Point c1, CH2_Point c2, int id,
                             PortObject_tag* result);

// Ignores the corners; they are there so that both lookups share the FindOne signature.
uint32_t FindAnywhere(PortObjectChart_tag* chart, CH2_Point, CH2_Point, int id,
                      PortObject_tag* result) {
    return ch2_FindPointByID(chart->chartId, &chart->directory, id, &result->ctx, &result->feature);
}

uint32_t FindInArea(PortObjectChart_tag* chart, CH2_Point c1, CH2_Point c2, int id,
                    PortObject_tag* result) {
    return ch2_FindPointByIDInArea(chart->chartId, c1, c2, &chart->directory, id, &result->ctx,
                                   &result->feature);
}

uint32_t OneObject(tag_BPTable* table, CH2_Point c1, CH2_Point c2, PortObjectQuery_tag* query,
                   int first, BPChartObjectList_tag* list, PortObject_tag* result, FindOne find) {
    // The position advances before the entry is examined. A call that ends with a foreign class,
    // another chart or a failed lookup has therefore used up its entry, and the next call with
    // `first` 0 moves on to the following one.
    const uint32_t fetched = NextEntry(table, query, first, list);
    if (fetched != BP_OK) {
        return fetched;
    }
    // A fetch can pass EndsCall and still bring no entries; without this test entries[0] would be
    // read from an empty page.
    if (list->count == 0) {
        return BP_NO_DATA;
    }
    const BPChartObject_tag& entry = list->entries[list->lastIndex];
    if (entry.objectCode != kPointOfInterestClass && entry.objectCode != kPanoramicPhotoClass) {
        return PSG_FOREIGN_CLASS;
    }
    PortObjectChart_tag* chart = ChartOfClass(query, entry.objectCode);
    if (ut_stricmp(entry.fileName, chart->fileName) != 0) {
        return PSG_OTHER_CHART;
    }
    const uint32_t status = find(chart, c1, c2, static_cast<int>(entry.value), result);
    if (status != 0x80000000u) {
        return status;
    }
    // The class reported is the one from the list entry, replacing whatever the lookup left in the
    // feature.
    result->feature.cls = entry.objectCode;
    // A page with fewer than kBPObjectsPerPage entries is taken as the last one. The last entry of
    // a full page still gives BP_MORE, and only the next call finds out whether another page
    // follows.
    const bool lastOfShortPage = list->lastIndex + 1u >= list->count &&
                                 list->count < static_cast<uint32_t>(kBPObjectsPerPage);
    return lastOfShortPage ? BP_OK : BP_MORE;
}

// Searches the entries of one class that name the chart; *present tells
// whether the list had entries of that class, *matching how many named it.
uint32_t SearchClass(const BPChartObjectList_tag* list, int32_t cls, PortObjectChart_tag* chart,
                     CH2_Point c1, CH2_Point c2, PointMatches_tag* matches, bool* present,
                     unsigned* matching) {
    int ids[kBPObjectsPerPage];
    *present = false;
    *matching = 0;
    // The second bound matches the size of ids, so a larger count in the list cannot write past
    // the array.
    for (uint32_t i = 0; i < list->count && i < static_cast<uint32_t>(kBPObjectsPerPage); ++i) {
        if (list->entries[i].objectCode != cls) {
            continue;
        }
        *present = true;
        if (ut_stricmp(list->entries[i].fileName, chart->fileName) == 0) {
            ids[(*matching)++] = static_cast<int>(list->entries[i].value);
        }
    }
    // Returns without touching matches, which is why the caller must set its count beforehand.
    if (*matching == 0) {
        return BP_OK;
    }
    const uint32_t status = ch2_FindPointByMultipeIDsInArea(
        chart->chartId, c1, c2, &chart->directory, ids, *matching, matches);
    // Outcomes that are no errors all become BP_OK; the caller judges the result by
    // matches->count.
    return bp_IsError(status) ? status : BP_OK;
}

}  // namespace

static uint32_t GetXF2ObjectsByPortOrThrow(tag_BPTable* table, PortObjectQuery_tag* query,
                                           int first, BPChartObjectList_tag* list,
                                           PortObject_tag* result) {
    // The corners are placeholders that FindAnywhere does not look at.
    return OneObject(table, {0, 0}, {0, 0}, query, first, list, result, FindAnywhere);
}

uint32_t psg3tk_GetXF2ObjectsByPort(tag_BPTable* table, PortObjectQuery_tag* query, int first,
                                    BPChartObjectList_tag* list, PortObject_tag* result) {
    return ch2_ReadBoundary(
        BP_ERR_READ, [&] { return GetXF2ObjectsByPortOrThrow(table, query, first, list, result); });
}

static uint32_t GetXF2ObjectsByPortInViewOrThrow(tag_BPTable* table, CH2_Point corner1,
                                                 CH2_Point corner2, PortObjectQuery_tag* query,
                                                 int first, BPChartObjectList_tag* list,
                                                 PortObject_tag* result) {
    return OneObject(table, corner1, corner2, query, first, list, result, FindInArea);
}

uint32_t psg3tk_GetXF2ObjectsByPortInView(tag_BPTable* table, CH2_Point corner1, CH2_Point corner2,
                                          PortObjectQuery_tag* query, int first,
                                          BPChartObjectList_tag* list, PortObject_tag* result) {
    return ch2_ReadBoundary(BP_ERR_READ, [&] {
        return GetXF2ObjectsByPortInViewOrThrow(table, corner1, corner2, query, first, list,
                                                result);
    });
}

uint32_t psg3tk_GetMultipleXF2ObjectsByPortInView(tag_BPTable* table, CH2_Point corner1,
                                                  CH2_Point corner2, PortObjectQuery_tag* query,
                                                  int /*first*/, BPChartObjectList_tag* list,
                                                  PointMatches_tag* matches) {
    {
        // The lock covers only the fetch and is released at the end of this block, before the
        // searches. The fetch flag is fixed at 1, so each call works on the first page.
        ChartCacheLock lock(ch2_ChartCache());
        const uint32_t status =
            bp_GetXF2ServiceData(table, query->portCode, query->classFilter, 1, list);
        if (EndsCall(status)) {
            return status;
        }
    }
    matches->count = 0;
    // Counts the entries of every class and every chart on the page, so the comparisons below
    // measure the matches against the whole page.
    const uint32_t listed = list->count;
    bool present = false;
    unsigned matching = 0;
    if (query->classFilter == kPointOfInterestClass || query->classFilter == kPanoramicPhotoClass) {
        const uint32_t status =
            SearchClass(list, query->classFilter, ChartOfClass(query, query->classFilter), corner1,
                        corner2, matches, &present, &matching);
        if (status != BP_OK) {
            return status;
        }
        // Entries of the class exist but all name other charts. If the class is absent altogether,
        // the count checks at the end decide the status.
        if (present && matching == 0) {
            return query->classFilter == kPointOfInterestClass ? PSG_NO_POI_IN_CHART
                                                               : PSG_NO_PHOTO_IN_CHART;
        }
    } else {
        bool poiPresent = false;
        unsigned poiMatching = 0;
        uint32_t status = SearchClass(list, kPointOfInterestClass, &query->poi, corner1, corner2,
                                      matches, &poiPresent, &poiMatching);
        if (status != BP_OK) {
            return status;
        }
        // These early results need at least one point of interest naming this chart; otherwise the
        // photo search always runs.
        if (poiMatching > 0) {
            // Every listed entry was a point of interest of this chart and none was matched, so no
            // photo entry is left to search.
            if (matches->count == 0 && poiMatching == listed) {
                return PSG_NOTHING_FOUND;
            }
            // With all slots taken the photo search is skipped.
            if (matches->count == kPointMatchSlots) {
                return PSG_TEN_FOUND;
            }
            if (static_cast<uint32_t>(matches->count) == listed) {
                return BP_OK;
            }
        }
        bool photoPresent = false;
        unsigned photoMatching = 0;
        status = SearchClass(list, kPanoramicPhotoClass, &query->panoramic, corner1, corner2,
                             matches, &photoPresent, &photoMatching);
        if (status != BP_OK) {
            return status;
        }
        // Comes before the class-specific statuses, so with no match at all the caller gets
        // PSG_NOTHING_FOUND whatever the reason.
        if (matches->count == 0) {
            return PSG_NOTHING_FOUND;
        }
        if (poiPresent && poiMatching == 0 && photoPresent && photoMatching == 0) {
            return PSG_OTHER_CHART;
        }
        // Reached only with matches present. With 3 points of interest of this chart, 2 of them
        // matched, and 2 photos of another chart, this status is returned while matches still
        // holds the 2 results.
        if (photoPresent && photoMatching == 0) {
            return PSG_NO_PHOTO_IN_CHART;
        }
        if (poiPresent && poiMatching == 0) {
            return PSG_NO_POI_IN_CHART;
        }
    }
    // With 5 entries listed and 3 matched the result is PSG_FEWER_FOUND. This test comes first, so
    // full slots also report it when the list is longer than the slots.
    if (static_cast<uint32_t>(matches->count) < listed) {
        return PSG_FEWER_FOUND;
    }
    return matches->count == kPointMatchSlots ? PSG_TEN_FOUND : BP_OK;
}
