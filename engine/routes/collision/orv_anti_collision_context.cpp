/*
 * Describes, for each anti-collision category, which chart layers, object classes and attribute
 * values a search must look at, and turns a found object back into a category. The constant tables
 * are built from the bottom up: attribute conditions, object entries, layer entries, then one
 * table for each category. The constructor copies the layer entries into mEntries and points
 * mRecords at them; GetAntiCollisionContext hands out pointers to those records and remembers what
 * was requested. GetACCategory reads that memory where a layer serves several categories, so the
 * request must come before the lookups it is meant to steer.
 */
#include "engine/routes/collision/orv_anti_collision_context.h"

#include <algorithm>
#include <iterator>

#include "engine/chartlib/reader/ch2_layer.h"

namespace Orvane {

namespace {

using System = OrvAntiCollisionSystem;
using Category = OrvAntiCollisionContext::Category;

// ---- attribute conditions (any one of a list suffices)

// A list attribute that holds `value` among its elements.
constexpr ac_search_attribute_tag Contains(uint16_t code, uint8_t value) {
    // Value-initialised, so the fields not set below are zero. The list in the condition has one
    // element, which is why a choice between values is written as several conditions.
    ac_search_attribute_tag c{};
    c.info.code = code;
    c.info.kind = kAttrKindList;
    c.info.value.count = 1;
    c.info.data[0] = value;
    c.op = kAcOpEqual;
    return c;
}

// A single enumerated attribute compared with `value`.
constexpr ac_search_attribute_tag Enumerated(uint16_t code, int32_t op, uint8_t value) {
    ac_search_attribute_tag c{};
    c.info.code = code;
    c.info.kind = kAttrKindEnumerated;
    // The value is stored in the number itself here, not in the data bytes that a list condition
    // uses.
    c.info.value.uinteger = value;
    c.op = op;
    return c;
}

// Attribute codes.
constexpr uint16_t kCATREA = 52;
constexpr uint16_t kCATWRK = 70;
constexpr uint16_t kDRVAL1 = 82;
constexpr uint16_t kRESTRN = 120;
constexpr uint16_t kVALDCO = 138;
constexpr uint16_t kVALSOU = 143;
constexpr uint16_t kSPDARE = 264;
constexpr uint16_t kCATNRZ = 266;
// No such attribute: a sounding's own depth is taken instead.
constexpr uint16_t kOwnDepth = 0;

// Entry prohibited (7) or restricted (8).
constexpr ac_search_attribute_tag sgRestrnAttribInfo[] = {Contains(kRESTRN, 7),
                                                          Contains(kRESTRN, 8)};
// Values 2 to 7, in no order that matters: one match is enough.
constexpr ac_search_attribute_tag sgSpeedLimitedAttribInfo[] = {
    Contains(kSPDARE, 5), Contains(kSPDARE, 4), Contains(kSPDARE, 2),
    Contains(kSPDARE, 3), Contains(kSPDARE, 6), Contains(kSPDARE, 7)};
// The same two conditions as sgRestrnAttribInfo. That one filters whole layers, while this one
// filters single object classes.
constexpr ac_search_attribute_tag sgRestrnAttribArray[] = {Contains(kRESTRN, 7),
                                                           Contains(kRESTRN, 8)};
// Mixes two attributes, and either may match. Value 8 is absent, so an object whose RESTRN holds
// only 8 counts for restricted entry but not for automatic routing.
constexpr ac_search_attribute_tag sgARRestrnAttribArray[] = {
    Contains(kRESTRN, 7), Contains(kRESTRN, 14), Contains(kCATREA, 14)};
// Wrecks that are not dangerous (1) or whose masts show (3) are tested for
// depth; the others are hazards by their presence (the entry after them).
constexpr ac_search_attribute_tag sgARSafetyWreckAttribArray[] = {
    Enumerated(kCATWRK, kAcOpEqual, 1), Enumerated(kCATWRK, kAcOpEqual, 3)};
constexpr ac_search_attribute_tag sgNRZLimitedEntryAttribArray[] = {
    Enumerated(kCATNRZ, kAcOpEqual, 2)};

// ---- object entries

template <size_t N>
constexpr ac_search_feature_info_tag Entry(uint8_t cls, const ac_search_attribute_tag (&c)[N],
                                           int32_t kind, uint16_t attribute = 0) {
    // N comes from the array itself, so the count cannot drift from the conditions. The entry
    // keeps only a pointer, which stays valid because the arrays have static storage.
    return ac_search_feature_info_tag{cls, static_cast<int32_t>(N), c, kind, attribute};
}
// A count of -1 with a null pointer means that no condition is set, so the class alone decides.
// The attribute matters for depth entries; the others leave it 0.
constexpr ac_search_feature_info_tag Entry(uint8_t cls, int32_t kind, uint16_t attribute = 0) {
    return ac_search_feature_info_tag{cls, -1, nullptr, kind, attribute};
}
constexpr ac_search_feature_info_tag Present(uint8_t cls) { return Entry(cls, kAcKindAlways); }
// The attribute names where the depth to be tested is found, so it has to be one that the class
// carries, or kOwnDepth.
constexpr ac_search_feature_info_tag DepthOn(uint8_t cls, uint16_t attribute) {
    return Entry(cls, kAcKindDepth, attribute);
}

constexpr ac_search_feature_info_tag sgLandLandsFeatureInfo[] = {Present(74), Present(132),
                                                                 Present(133)};
constexpr ac_search_feature_info_tag sgLandPortsFeatureInfo[] = {
    Present(23), Present(54), Present(50), Present(66), Present(105), Present(101)};
constexpr ac_search_feature_info_tag sgLandVariousFeatureInfo[] = {Present(67)};
constexpr ac_search_feature_info_tag sgLandWaterLinesFeatureInfo[] = {Present(39), Present(62)};
// Class 46 is also in sgEntryDepthsFeatureInfo, there by its restriction and not by its depth.
// GetACCategory settles which of the two is reported.
constexpr ac_search_feature_info_tag sgDepthsFeatureInfo[] = {DepthOn(41, kDRVAL1),
                                                              DepthOn(46, kDRVAL1)};
constexpr ac_search_feature_info_tag sgEntryCableFeatureInfo[] = {
    Entry(24, sgRestrnAttribArray, kAcKindAlways)};
constexpr ac_search_feature_info_tag sgEntryDepthsFeatureInfo[] = {
    Entry(46, sgRestrnAttribArray, kAcKindAlways)};
constexpr ac_search_feature_info_tag sgEntryFishFeatureInfo[] = {
    Entry(92, sgRestrnAttribArray, kAcKindAlways)};
constexpr ac_search_feature_info_tag sgEntryOffShoreFeatureInfo[] = {
    Entry(99, sgRestrnAttribArray, kAcKindAlways)};
constexpr ac_search_feature_info_tag sgEntryPipeFeatureInfo[] = {
    Entry(102, sgRestrnAttribArray, kAcKindAlways)};
// Classes 148, 149 and 150 are also in sgTrafficSeparationSchemaFeatureInfo, without a condition
// there, so one object can be found through either category.
constexpr ac_search_feature_info_tag sgEntryTrackRoutesFeatureInfo[] = {
    Entry(52, sgRestrnAttribArray, kAcKindAlways),  Entry(69, sgRestrnAttribArray, kAcKindAlways),
    Entry(106, sgRestrnAttribArray, kAcKindAlways), Entry(140, sgRestrnAttribArray, kAcKindAlways),
    Entry(148, sgRestrnAttribArray, kAcKindAlways), Entry(149, sgRestrnAttribArray, kAcKindAlways),
    Entry(150, sgRestrnAttribArray, kAcKindAlways)};
constexpr ac_search_feature_info_tag sgNavaidsCulturalFeatureInfo[] = {Present(108)};
constexpr ac_search_feature_info_tag sgNavaidsPortsFeatureInfo[] = {Present(94)};
constexpr ac_search_feature_info_tag sgSubmObsObstructionsFeatureInfo[] = {DepthOn(96, kVALSOU)};
constexpr ac_search_feature_info_tag sgSubmObsWrecksFeatureInfo[] = {DepthOn(159, kVALSOU),
                                                                     DepthOn(213, kVALSOU)};
constexpr ac_search_feature_info_tag sgOvdObsCablesFeatureInfo[] = {Present(25)};
constexpr ac_search_feature_info_tag sgOvdObsCulturalFeatureInfo[] = {Present(17)};
constexpr ac_search_feature_info_tag sgOvdObsPipeFeatureInfo[] = {Present(103)};
constexpr ac_search_feature_info_tag sgRocksFeatureInfo[] = {DepthOn(154, kVALSOU)};
constexpr ac_search_feature_info_tag sgSeaBedFeatureInfo[] = {DepthOn(42, kVALDCO)};
constexpr ac_search_feature_info_tag sgSeaBedSpotSoundingsInfo[] = {DepthOn(136, kOwnDepth)};
constexpr ac_search_feature_info_tag sgTrafficSeparationSchemaFeatureInfo[] = {
    Present(145), Present(146), Present(148), Present(149), Present(150)};
constexpr ac_search_feature_info_tag sgNRZLimitedEntryFeatureInfo[] = {
    Entry(34, sgNRZLimitedEntryAttribArray, kAcKindAlways)};
// The six classes of sgLandPortsFeatureInfo plus class 94, which otherwise belongs to the
// seamarks. Automatic routing thus needs a single entry for layer 104.
constexpr ac_search_feature_info_tag sgARPortsFeatureInfo[] = {
    Present(94), Present(23), Present(54), Present(50), Present(66), Present(105), Present(101)};
// Class 41 is tested for depth in every case; class 46 only when one of the automatic routing
// conditions holds as well.
constexpr ac_search_feature_info_tag sgARDepthsFeatureInfo[] = {
    DepthOn(41, kDRVAL1), Entry(46, sgARRestrnAttribArray, kAcKindDepth, kDRVAL1)};
// Both the condition and the depth test apply, unlike in sgEntryTrackRoutesFeatureInfo, where
// class 52 counts as soon as its restriction matches.
constexpr ac_search_feature_info_tag sgAREntryTrackRoutesFeatureInfo[] = {
    Entry(52, sgARRestrnAttribArray, kAcKindDepth, kDRVAL1),
    Entry(49, sgARRestrnAttribArray, kAcKindDepth, kDRVAL1)};
constexpr ac_search_feature_info_tag sgARAnchorageAreaFeatureInfo[] = {
    Entry(1, sgARRestrnAttribArray, kAcKindAlways)};
constexpr ac_search_feature_info_tag sgARRestrictedAreaFeatureInfo[] = {
    Entry(120, sgARRestrnAttribArray, kAcKindAlways)};
constexpr ac_search_feature_info_tag sgARPipeFeatureInfo[] = {DepthOn(104, kDRVAL1)};
// The search takes the first entry that applies: a wreck of a safe kind is
// tested for depth, any other wreck is a hazard.
constexpr ac_search_feature_info_tag sgARSubmObsWrecksFeatureInfo[] = {
    Entry(159, sgARSafetyWreckAttribArray, kAcKindDepth, kVALSOU), Present(159),
    DepthOn(213, kVALSOU)};
// A hazard by presence, whatever its depth, whereas sgSubmObsObstructionsFeatureInfo tests the
// same class on VALSOU.
constexpr ac_search_feature_info_tag sgARSubmObsObstructionsFeatureInfo[] = {Present(96)};
constexpr ac_search_feature_info_tag sgARFishFeatureInfo[] = {Present(92)};

// ---- layer entries

template <size_t N>
constexpr ac_search_layer_details_tag Objects(uint8_t layer,
                                              const ac_search_feature_info_tag (&set)[N]) {
    // The second field tells the two forms apart: 0 goes with a list of object entries in the last
    // field, 1 with attribute conditions in the field before it.
    return ac_search_layer_details_tag{layer, 0, static_cast<int32_t>(N), nullptr, set};
}
template <size_t N>
constexpr ac_search_layer_details_tag Conditions(uint8_t layer,
                                                 const ac_search_attribute_tag (&set)[N]) {
    // Applies the conditions to the layer as a whole, without naming object classes.
    return ac_search_layer_details_tag{layer, 1, static_cast<int32_t>(N), set, nullptr};
}
// sgAllAttributes: every object of the layer.
constexpr ac_search_layer_details_tag All(uint8_t layer) {
    // The form of Conditions with count -1 and no list, the same mark for "no condition" that the
    // object entries use.
    return ac_search_layer_details_tag{layer, 1, -1, nullptr, nullptr};
}

// Layer 96 is taken whole here, while kRestrictedEntry takes only its class 99 under a condition.
// GetACCategory therefore needs the request to name the category of an object there.
constexpr ac_search_layer_details_tag kLand[] = {
    Objects(60, sgLandLandsFeatureInfo),    All(96),
    Objects(104, sgLandPortsFeatureInfo),   All(136),
    Objects(160, sgLandVariousFeatureInfo), Objects(172, sgLandWaterLinesFeatureInfo)};
constexpr ac_search_layer_details_tag kDepths[] = {Objects(36, sgDepthsFeatureInfo)};
// Layers 12, 80, 116 and 168 are filtered by condition alone. The others name their classes, since
// layers such as 24, 36, 100 and 148 also hold objects of other categories.
constexpr ac_search_layer_details_tag kRestrictedEntry[] = {
    Conditions(12, sgRestrnAttribInfo),          Objects(24, sgEntryCableFeatureInfo),
    Objects(36, sgEntryDepthsFeatureInfo),       Objects(48, sgEntryFishFeatureInfo),
    Conditions(80, sgRestrnAttribInfo),          Objects(96, sgEntryOffShoreFeatureInfo),
    Objects(100, sgEntryPipeFeatureInfo),        Conditions(116, sgRestrnAttribInfo),
    Objects(148, sgEntryTrackRoutesFeatureInfo), Conditions(168, sgRestrnAttribInfo)};
// Layer 116 is also in kRestrictedEntry with other conditions, so the two searches can meet the
// same object.
constexpr ac_search_layer_details_tag kSpeedLimit[] = {Conditions(116, sgSpeedLimitedAttribInfo)};
constexpr ac_search_layer_details_tag kSeamarks[] = {
    All(88), Objects(32, sgNavaidsCulturalFeatureInfo), Objects(104, sgNavaidsPortsFeatureInfo)};
constexpr ac_search_layer_details_tag kSubmergedObstructions[] = {
    Objects(92, sgSubmObsObstructionsFeatureInfo), Objects(176, sgSubmObsWrecksFeatureInfo)};
constexpr ac_search_layer_details_tag kOverheadObstructions[] = {
    Objects(24, sgOvdObsCablesFeatureInfo), Objects(32, sgOvdObsCulturalFeatureInfo),
    Objects(100, sgOvdObsPipeFeatureInfo)};
constexpr ac_search_layer_details_tag kRocks[] = {Objects(124, sgRocksFeatureInfo)};
// Layer 36 is shared with kDepths, but the classes differ (42 here, 41 and 46 there), so the class
// is enough to tell a seabed object apart.
constexpr ac_search_layer_details_tag kSeabed[] = {Objects(36, sgSeaBedFeatureInfo),
                                                   Objects(140, sgSeaBedSpotSoundingsInfo)};
constexpr ac_search_layer_details_tag kWaterLines[] = {Objects(172, sgLandWaterLinesFeatureInfo)};
constexpr ac_search_layer_details_tag kTrafficSeparation[] = {
    Objects(148, sgTrafficSeparationSchemaFeatureInfo)};
// One category that gathers layers from most of the others, often with stricter or looser entries.
// What it finds is mainly reported under those other categories: class 41 of layer 36, for
// example, comes back as AC_DEPTHS. AC_AUTOROUTING itself is the answer only for class 104 of
// layer 100 and for layer 156.
constexpr ac_search_layer_details_tag kAutoRouting[] = {
    All(136),
    Objects(104, sgARPortsFeatureInfo),
    Objects(36, sgARDepthsFeatureInfo),
    All(60),
    Objects(172, sgLandWaterLinesFeatureInfo),
    Objects(148, sgAREntryTrackRoutesFeatureInfo),
    Objects(12, sgARAnchorageAreaFeatureInfo),
    Objects(116, sgARRestrictedAreaFeatureInfo),
    All(156),
    Objects(100, sgARPipeFeatureInfo),
    Objects(96, sgEntryOffShoreFeatureInfo),
    Objects(32, sgNavaidsCulturalFeatureInfo),
    Objects(176, sgARSubmObsWrecksFeatureInfo),
    Objects(92, sgARSubmObsObstructionsFeatureInfo),
    Objects(124, sgRocksFeatureInfo),
    Objects(48, sgARFishFeatureInfo),
    Objects(160, sgLandVariousFeatureInfo)};
constexpr ac_search_layer_details_tag kNrzLimitedEntry[] = {
    Objects(148, sgNRZLimitedEntryFeatureInfo)};

// Pairs the pointer with the length, as the layer tables differ in size and could not share one
// array type.
struct CategoryTable {
    const ac_search_layer_details_tag* entries;
    size_t count;
};

template <size_t N>
constexpr CategoryTable Table(const ac_search_layer_details_tag (&entries)[N]) {
    return CategoryTable{entries, N};
}

// By category value.
constexpr CategoryTable kCategories[System::kCategoryCount] = {Table(kLand),
                                                               Table(kDepths),
                                                               Table(kRestrictedEntry),
                                                               Table(kSpeedLimit),
                                                               Table(kSeamarks),
                                                               Table(kSubmergedObstructions),
                                                               Table(kOverheadObstructions),
                                                               Table(kRocks),
                                                               Table(kSeabed),
                                                               Table(kWaterLines),
                                                               Table(kTrafficSeparation),
                                                               Table(kAutoRouting),
                                                               Table(kNrzLimitedEntry)};

// Guards the use of a category as an index into the fixed tables; a negative value is refused too.
bool IsCategory(int value) { return value >= 0 && value < System::kCategoryCount; }

}  // namespace

// The vectors get their sizes here, before the first initialisation, because that step copies into
// existing elements and does not grow them.
OrvAntiCollisionContext::OrvAntiCollisionContext() : mEntries(System::kCategoryCount) {
    for (int c = 0; c < System::kCategoryCount; ++c) mEntries[c].resize(kCategories[c].count);
    InitAntiCollisionContext();
}

// Overwrites the entries with the constant tables and rebuilds the records. A further call
// restores the same content at the same addresses, since nothing is resized.
bool OrvAntiCollisionContext::InitAntiCollisionContext() {
    for (int c = 0; c < System::kCategoryCount; ++c) {
        const CategoryTable& table = kCategories[c];
        std::copy(table.entries, table.entries + table.count, mEntries[c].begin());
        // The record points into mEntries, so resizing that vector later would leave the pointer
        // dangling.
        mRecords[c] =
            ac_search_category_tag{1, static_cast<int32_t>(table.count), mEntries[c].data()};
    }
    return true;
}

// Writes one pointer for each valid category, packed from the front: a request of {1, -1, 3} puts
// records 1 and 3 into out[0] and out[1]. Room for requested.size() pointers is always enough. A
// category asked twice is written twice. The pointers lead into this object and must not outlive
// it.
bool OrvAntiCollisionContext::GetAntiCollisionContext(std::vector<Category> requested,
                                                      ac_search_category_tag** out) {
    // Each request replaces the one before, so GetACCategory follows the latest request only.
    mRequested.clear();
    for (Category c : requested) {
        if (!IsCategory(c)) continue;
        *out++ = &mRecords[c];
        mRequested.push_back(c);
    }
    return true;
}

bool OrvAntiCollisionContext::IsRequested(Category c) const {
    return std::find(mRequested.begin(), mRequested.end(), c) != mRequested.end();
}

// Goes from a found object back to its category, by layer first and by class where a layer is
// shared. Where the class cannot decide either, the requested categories do. An answer of false
// leaves category unchanged.
bool OrvAntiCollisionContext::GetACCategory(uint8_t layerCode, uint8_t objectClass,
                                            Category& category) const {
    // The code is turned into a layer ID first; the cases below use the same layer numbers as the
    // tables above.
    switch (ch2_GetLayerIDFromLayerCode(layerCode)) {
        // Apart from automatic routing, only kRestrictedEntry searches these layers, so neither
        // class nor request is looked at.
        case 12:
        case 48:
        case 80:
        case 168:
            category = System::AC_RESTRICTED_ENTRY;
            return true;
        case 24:
            // Class 25 comes from the overhead table and class 24 from the restricted one; no
            // table names another class of this layer.
            if (objectClass == 25)
                category = System::AC_OVERHEAD_OBSTRUCTIONS;
            else if (objectClass == 24)
                category = System::AC_RESTRICTED_ENTRY;
            else
                return false;
            return true;
        case 32:
            if (objectClass == 108)
                category = System::AC_SEAMARKS;
            else if (objectClass == 17)
                category = System::AC_OVERHEAD_OBSTRUCTIONS;
            else
                return false;
            return true;
        case 36:
            // Class 46 can be found by its depth or by its restriction. Depth wins when AC_DEPTHS
            // was requested, even if AC_RESTRICTED_ENTRY was requested too.
            if (objectClass == 41)
                category = System::AC_DEPTHS;
            else if (objectClass == 42)
                category = System::AC_SEABED;
            else if (objectClass == 46)
                category = IsRequested(System::AC_DEPTHS) ? System::AC_DEPTHS
                                                          : System::AC_RESTRICTED_ENTRY;
            return true;
        case 60:
        case 136:
        case 160:
        case 172:
            // Water lines too: a boat cannot pass them.
            category = System::AC_LAND;
            return true;
        case 88:
            category = System::AC_SEAMARKS;
            return true;
        // An obstruction or wreck found through the automatic routing table gets this category as
        // well.
        case 92:
        case 176:
            category = System::AC_SUBMERGED_OBSTRUCTIONS;
            return true;
        case 96:
            // With both categories requested, land wins. With automatic routing alone, the object
            // is reported as restricted entry.
            category = IsRequested(System::AC_LAND) ? System::AC_LAND : System::AC_RESTRICTED_ENTRY;
            return true;
        case 100:
            // The three classes come from three different tables, so the class settles it without
            // the request.
            if (objectClass == 102)
                category = System::AC_RESTRICTED_ENTRY;
            else if (objectClass == 103)
                category = System::AC_OVERHEAD_OBSTRUCTIONS;
            // Submarine pipelines are searched only by automatic routing.
            else if (objectClass == 104)
                category = System::AC_AUTOROUTING;
            else
                return false;
            return true;
        case 104:
            // Class 94 is the only seamark class searched in this layer; the remaining classes
            // listed for it are those of sgLandPortsFeatureInfo.
            category = objectClass == 94 ? System::AC_SEAMARKS : System::AC_LAND;
            return true;
        case 116:
            // Class 120 is a speed limit only if that category was requested; otherwise it is
            // restricted entry, as is every other class here. With both requested, class 120 comes
            // back as AC_SPEED_LIMIT.
            category = objectClass == 120 && IsRequested(System::AC_SPEED_LIMIT)
                           ? System::AC_SPEED_LIMIT
                           : System::AC_RESTRICTED_ENTRY;
            return true;
        case 124:
            category = System::AC_ROCKS;
            return true;
        case 140:
            category = System::AC_SEABED;
            return true;
        case 148:
            // The request decides for the whole layer: class 149 is traffic separation when that
            // was requested and restricted entry when it was not.
            category = IsRequested(System::AC_TRAFFIC_SEPARATION) ? System::AC_TRAFFIC_SEPARATION
                                                                  : System::AC_RESTRICTED_ENTRY;
            return true;
        case 156:
            // Searched only by automatic routing.
            category = System::AC_AUTOROUTING;
            return true;
        default:
            return true;
    }
}

}  // namespace Orvane
