/*
 * Holds the constant tables of the default hazard search and runs the general search with them.
 * The tables nest: a category points to layers, a layer to either attribute conditions or a
 * feature list, and a feature to its own conditions. For each search a local Categories object
 * copies the category records, sets the caller's flags and hands over an array of pointers to
 * them, while the layers and features stay shared and are not modified. The same step also stores
 * the flags in the process-wide records under a lock. The one-map search first fits its map
 * context to the corridor.
 */
#include "engine/chartlib/search/ac_default_categories.h"

#include <mutex>

#include "engine/chartlib/reader/ch2_status.h"
#include "engine/chartlib/search/ac_map_polygon.h"
#include "engine/chartlib/view/ch2_map_coords.h"

namespace {

// Object codes.
constexpr uint8_t BRIDGE = 17, CAUSWY = 23, CBLARE = 24, CBLOHD = 25, DAMCON = 39, DEPARE = 41,
                  DRGARE = 46, DYKCON = 50, FAIRWY = 52, FLODOC = 54, GATCON = 62, HULKES = 66,
                  ICEARE = 67, ISTZNE = 69, LNDARE = 74, MARCUL = 92, OBSTRN = 96, OSPARE = 99,
                  PILPNT = 101, PIPARE = 102, PIPOHD = 103, PONTON = 105, PRCARE = 106,
                  PYLONS = 108, SLOGRD = 132, SLOTOP = 133, SUBTLN = 140, TSSCRS = 148,
                  TSSLPT = 149, TSSRON = 150, WRECKS = 159, poiwrk = 213;
// Attribute codes.
constexpr uint16_t DRVAL1 = 82, RESTRN = 120, VALSOU = 143, VERCCL = 145, VERCLR = 146,
                   VERCSA = 148;

constexpr uint8_t kListKind = 2;
constexpr uint8_t kUnitMetres = 2;

// Builds a condition that holds for one value of RESTRN, stored as a list of length 1. Members not
// set here stay zero from the empty initialiser.
constexpr ac_search_attribute_tag Restriction(uint8_t value) {
    ac_search_attribute_tag c{};
    c.info.code = RESTRN;
    c.info.kind = kListKind;
    c.info.value.count = 1;
    c.info.data[0] = value;
    c.info.unit = kUnitMetres;
    c.op = kAcOpEqual;
    return c;
}

// "Any feature": a list of count -1.
const ac_search_attribute_tag sgAllAttributes[1] = {};
// The count, not the pointer, says that no condition applies: the list still points to one zeroed
// element, which is not a condition to match.
constexpr int32_t kAny = -1;
// RESTRN 7 (entry prohibited) or 8 (entry restricted).
const ac_search_attribute_tag sgRestrnAttribInfo[2] = {Restriction(7), Restriction(8)};

constexpr ac_search_feature_info_tag Always(uint8_t cls) {
    return {cls, kAny, sgAllAttributes, kAcKindAlways, 0};
}
// The 2 is written by hand and must stay equal to the size of sgRestrnAttribInfo; a row added
// there is not picked up here by itself.
constexpr ac_search_feature_info_tag Restricted(uint8_t cls) {
    return {cls, 2, sgRestrnAttribInfo, kAcKindAlways, 0};
}
// Carries the attribute to compare with the safety depth, since it differs by class: DRVAL1 for
// areas, VALSOU for obstructions and wrecks.
constexpr ac_search_feature_info_tag Depth(uint8_t cls, uint16_t attr) {
    return {cls, kAny, sgAllAttributes, kAcKindDepth, attr};
}
// Same idea for the safety height, with a different clearance attribute for cables, bridges and
// pipes.
constexpr ac_search_feature_info_tag Height(uint8_t cls, uint16_t attr) {
    return {cls, kAny, sgAllAttributes, kAcKindHeight, attr};
}

const ac_search_feature_info_tag sgLandLandsFeatureInfo[] = {Always(LNDARE), Always(SLOGRD),
                                                             Always(SLOTOP)};
const ac_search_feature_info_tag sgLandPortsFeatureInfo[] = {
    Always(CAUSWY), Always(FLODOC), Always(DYKCON), Always(HULKES), Always(PONTON), Always(PILPNT)};
const ac_search_feature_info_tag sgLandVariousFeatureInfo[] = {Always(ICEARE)};
const ac_search_feature_info_tag sgLandWaterLinesFeatureInfo[] = {Always(DAMCON), Always(GATCON)};
const ac_search_feature_info_tag sgDepthsFeatureInfo[] = {Depth(DEPARE, DRVAL1),
                                                          Depth(DRGARE, DRVAL1)};
const ac_search_feature_info_tag sgEntryCableFeatureInfo[] = {Restricted(CBLARE)};
// DRGARE is also in the depth list above. There its depth decides, here its entry restriction, so
// one dredged area can matter to two categories.
const ac_search_feature_info_tag sgEntryDepthsFeatureInfo[] = {Restricted(DRGARE)};
const ac_search_feature_info_tag sgEntryFishFeatureInfo[] = {Restricted(MARCUL)};
const ac_search_feature_info_tag sgEntryOffShoreFeatureInfo[] = {Restricted(OSPARE)};
const ac_search_feature_info_tag sgEntryPipeFeatureInfo[] = {Restricted(PIPARE)};
const ac_search_feature_info_tag sgEntryTrackRoutesFeatureInfo[] = {
    Restricted(FAIRWY), Restricted(ISTZNE), Restricted(PRCARE), Restricted(SUBTLN),
    Restricted(TSSCRS), Restricted(TSSLPT), Restricted(TSSRON)};
const ac_search_feature_info_tag sgNavaidsCulturalFeatureInfo[] = {Always(PYLONS)};
const ac_search_feature_info_tag sgSubmObsObstructionsFeatureInfo[] = {Depth(OBSTRN, VALSOU)};
const ac_search_feature_info_tag sgSubmObsWrecksFeatureInfo[] = {Depth(WRECKS, VALSOU),
                                                                 Depth(poiwrk, VALSOU)};
const ac_search_feature_info_tag sgOvdObsCablesFeatureInfo[] = {Height(CBLOHD, VERCSA)};
const ac_search_feature_info_tag sgOvdObsCulturalFeatureInfo[] = {Height(BRIDGE, VERCCL)};
const ac_search_feature_info_tag sgOvdObsPipeFeatureInfo[] = {Height(PIPOHD, VERCLR)};

// Taking the array by reference lets the compiler supply its length, so adding a row to a feature
// list needs no change to a count. The 0 goes with a feature list and a null attribute list; the
// two helpers below use 1 and the reverse.
template <size_t N>
constexpr ac_search_layer_details_tag Features(uint8_t layer,
                                               const ac_search_feature_info_tag (&list)[N]) {
    return {layer, 0, static_cast<int32_t>(N), nullptr, list};
}
constexpr ac_search_layer_details_tag AnyFeature(uint8_t layer) {
    return {layer, 1, kAny, sgAllAttributes, nullptr};
}
// Applies the two restriction conditions to the layer as a whole, without naming feature classes.
// The count of 2 must match the condition list.
constexpr ac_search_layer_details_tag EntryRestricted(uint8_t layer) {
    return {layer, 1, 2, sgRestrnAttribInfo, nullptr};
}

const ac_search_layer_details_tag sgLandLayers[] = {Features(60, sgLandLandsFeatureInfo),
                                                    AnyFeature(124),
                                                    AnyFeature(96),
                                                    Features(104, sgLandPortsFeatureInfo),
                                                    AnyFeature(136),
                                                    Features(160, sgLandVariousFeatureInfo),
                                                    Features(172, sgLandWaterLinesFeatureInfo)};
const ac_search_layer_details_tag sgDepthLayers[] = {Features(36, sgDepthsFeatureInfo)};
// Some layers occur in several categories with other conditions: 36 is also a depth layer, 96 a
// land layer, and 24 and 100 overhead layers. Changing a row here leaves those others as they are.
const ac_search_layer_details_tag sgEntryLayers[] = {EntryRestricted(12),
                                                     Features(24, sgEntryCableFeatureInfo),
                                                     Features(36, sgEntryDepthsFeatureInfo),
                                                     Features(48, sgEntryFishFeatureInfo),
                                                     EntryRestricted(80),
                                                     Features(96, sgEntryOffShoreFeatureInfo),
                                                     Features(100, sgEntryPipeFeatureInfo),
                                                     EntryRestricted(116),
                                                     Features(148, sgEntryTrackRoutesFeatureInfo),
                                                     EntryRestricted(168)};
const ac_search_layer_details_tag sgNavaidLayers[] = {AnyFeature(88),
                                                      Features(32, sgNavaidsCulturalFeatureInfo)};
const ac_search_layer_details_tag sgSubmergedLayers[] = {
    Features(92, sgSubmObsObstructionsFeatureInfo), Features(176, sgSubmObsWrecksFeatureInfo)};
const ac_search_layer_details_tag sgOverheadLayers[] = {Features(24, sgOvdObsCablesFeatureInfo),
                                                        Features(32, sgOvdObsCulturalFeatureInfo),
                                                        Features(100, sgOvdObsPipeFeatureInfo)};

// The enabled flag starts at 0, so a category stays off until a caller's flags are copied in.
template <size_t N>
constexpr ac_search_category_tag Category(const ac_search_layer_details_tag (&entries)[N]) {
    return {0, static_cast<int32_t>(N), entries};
}

// The position in this array is the index into the caller's flags: enabled[2] controls the entry
// category. Reordering the rows would silently switch the meaning of every caller's flags.
constexpr ac_search_category_tag kDefaultCategories[kAcDefaultCategories] = {
    Category(sgLandLayers),   Category(sgDepthLayers),     Category(sgEntryLayers),
    Category(sgNavaidLayers), Category(sgSubmergedLayers), Category(sgOverheadLayers)};

std::mutex gDefaultLock;
// The only table here that changes after start-up, and only in its enabled flags, which
// gDefaultLock guards.
ac_search_category_tag gDefaultCategories[kAcDefaultCategories] = {
    kDefaultCategories[0], kDefaultCategories[1], kDefaultCategories[2],
    kDefaultCategories[3], kDefaultCategories[4], kDefaultCategories[5]};

// Holds the records and the pointers to them together for the length of one search. The pointers
// refer to this very object, so a copy would still point into the original; keep it as a local
// variable.
struct Categories {
    explicit Categories(const int enabled[kAcDefaultCategories]) {
        // A side effect on the process-wide flags only. The records used by the search are filled
        // by the next call, so another thread changing the shared flags can't affect it.
        ac_InitializeDefaultCategories(enabled);
        ac_GetDefaultCategories(enabled, records);
        for (int i = 0; i < kAcDefaultCategories; ++i) pointers[i] = &records[i];
    }
    ac_search_category_tag records[kAcDefaultCategories];
    ac_search_category_tag* pointers[kAcDefaultCategories];
};

}  // namespace

void ac_InitializeDefaultCategories(const int enabled[kAcDefaultCategories]) {
    // Held over the whole loop, so two callers can't leave a mixture of their flags behind.
    const std::lock_guard<std::mutex> lock(gDefaultLock);
    for (int i = 0; i < kAcDefaultCategories; ++i) gDefaultCategories[i].enabled = enabled[i];
}

// Copies from the constant table and not from the process-wide records, so it needs no lock. Flags
// of 1, 0, 0, 0, 0, 1 give land and overhead enabled and the rest off.
void ac_GetDefaultCategories(const int enabled[kAcDefaultCategories],
                             ac_search_category_tag out[kAcDefaultCategories]) {
    for (int i = 0; i < kAcDefaultCategories; ++i) {
        out[i] = kDefaultCategories[i];
        out[i].enabled = enabled[i];
    }
}

uint32_t ac_SearchInDefaultCategories(MapDirectory2_tag* directory,
                                      const int enabled[kAcDefaultCategories],
                                      const SafetyValues* safety, const ac_polygon_tag* corridor,
                                      ac_search_result_tag* results, int* found) {
    // Must outlive the search call, which works through pointers into it.
    Categories categories(enabled);
    return ac_SearchProcess(directory, kAcDefaultCategories, categories.pointers, safety, corridor,
                            results, found);
}

uint32_t ac_SearchInDefaultCategoriesInMap(MapContext2_tag* ctx,
                                           const int enabled[kAcDefaultCategories],
                                           const SafetyValues* safety,
                                           const ac_polygon_tag* corridor,
                                           ac_search_result_tag* results, int* found) {
    // Both outputs are emptied before any step that can fail, so an early return leaves no results
    // from a previous search. Neither pointer may be null.
    results->count = 0;
    *found = 0;
    Categories categories(enabled);
    CH2_Point box[2];
    CH2_Point middle{};
    // The corners and the middle point of the corridor are needed to fit the context, and the fit
    // has to succeed before the objects are searched; either error is returned as it is.
    uint32_t status = ch2_CalcCorners(corridor->points, corridor->count, &box[0], &box[1], &middle);
    if (ch2_IsError(status)) return status;
    status = ac_CalcAndFillMapContext(ctx, corridor, &middle, box);
    if (ch2_IsError(status)) return status;
    return ac_SearchXF2Objects(ctx, kAcDefaultCategories, categories.pointers, safety, corridor,
                               results, found);
}
