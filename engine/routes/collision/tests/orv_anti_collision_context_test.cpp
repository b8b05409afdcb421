// The collision categories as the chart search takes them: the records a
// request selects, the layer entries of every category, and the category a
// found object is reported under.

#include "engine/routes/collision/orv_anti_collision_context.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Orvane::OrvAntiCollisionContext;
using System = Orvane::OrvAntiCollisionSystem;
using Category = System::orv_ac_category_type_tag;

// 99 lies outside the category range 0 to 12, so a category that was left alone cannot be mistaken
// for AC_LAND, whose value is 0.
constexpr Category kUnset = static_cast<Category>(99);

// Accepts numbers that name no category, such as 13 or -1; the enum's fixed int32_t base keeps
// those casts well defined.
Category C(int value) { return static_cast<Category>(value); }

// Makes the request and returns the selected records in the order the context wrote them. The
// pointers lead into the context's own records, so the context has to outlive the result.
std::vector<const ac_search_category_tag*> Request(OrvAntiCollisionContext& context,
                                                   const std::vector<Category>& request) {
    // One slot per requested value is the upper bound, since unknown values are skipped and leave
    // slots at the end unused.
    std::vector<ac_search_category_tag*> out(request.size(), nullptr);
    EXPECT_TRUE(context.GetAntiCollisionContext(request, out.data()));
    // Requested() holds just the accepted categories, so its size cuts off the unused slots: a
    // request for 3, 13, 1 and -1 starts with four slots and keeps two.
    out.resize(context.Requested().size());
    return {out.begin(), out.end()};
}

TEST(AntiCollisionContext, EveryCategoryHasItsLayerEntriesInOrder) {
    OrvAntiCollisionContext context;
    const int kCounts[System::kCategoryCount] = {6, 1, 10, 1, 3, 2, 3, 1, 2, 1, 1, 17, 1};
    // Rows are indexed by category number. The codes are base codes, with geometry 0 for points;
    // lines and areas add 1 or 2 to them.
    const std::vector<std::vector<int>> kLayers = {
        {60, 96, 104, 136, 160, 172},
        {36},
        {12, 24, 36, 48, 80, 96, 100, 116, 148, 168},
        {116},
        {88, 32, 104},
        {92, 176},
        {24, 32, 100},
        {124},
        {36, 140},
        {172},
        {148},
        {136, 104, 36, 60, 172, 148, 12, 116, 156, 100, 96, 32, 176, 92, 124, 48, 160},
        {148},
    };
    for (int c = 0; c < System::kCategoryCount; ++c) {
        SCOPED_TRACE(c);
        const ac_search_category_tag& record = context.Record(C(c));
        EXPECT_EQ(record.enabled, 1);
        // An assertion rather than an expectation, because the loop below indexes the expected row
        // by the record's own count and would run past its end if the two differed.
        ASSERT_EQ(record.count, kCounts[c]);
        for (int e = 0; e < record.count; ++e)
            EXPECT_EQ(record.entries[e].baseLayer, kLayers[c][e]);
    }
    // Calling it again writes the same records.
    const ac_search_layer_details_tag* before = context.Record(System::AC_LAND).entries;
    // The second call must fill the existing storage: an unchanged entries pointer keeps records
    // already handed out usable, and a count still at 17 shows that nothing was appended.
    EXPECT_TRUE(context.InitAntiCollisionContext());
    EXPECT_EQ(context.Record(System::AC_LAND).entries, before);
    EXPECT_EQ(context.Record(System::AC_AUTOROUTING).count, 17);
}

TEST(AntiCollisionContext, RequestSelectsRecordsInOrderAndSkipsUnknownValues) {
    OrvAntiCollisionContext context;
    auto out = Request(context, {C(4), C(6), C(9), C(10)});
    ASSERT_EQ(out.size(), 4u);
    // Addresses are compared, not contents: a request hands out the context's records themselves.
    EXPECT_EQ(out[0], &context.Record(C(4)));
    EXPECT_EQ(out[1], &context.Record(C(6)));
    EXPECT_EQ(out[2], &context.Record(C(9)));
    EXPECT_EQ(out[3], &context.Record(C(10)));
    EXPECT_EQ(context.Requested(), (std::vector<Category>{C(4), C(6), C(9), C(10)}));

    // 13 is one past the last category and -1 is below the first. The remaining 3 and 1 keep the
    // order of the request instead of being sorted, and they replace the four categories of the
    // earlier request on the same context.
    out = Request(context, {C(3), C(13), C(1), C(-1)});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], &context.Record(C(3)));
    EXPECT_EQ(out[1], &context.Record(C(1)));
    EXPECT_EQ(context.Requested(), (std::vector<Category>{C(3), C(1)}));
    EXPECT_TRUE(Request(context, {}).empty());
}

TEST(AntiCollisionContext, FilterTablesSayWhatEachLayerSearches) {
    OrvAntiCollisionContext context;
    // Whole layers: the attribute-condition kind with no conditions.
    const ac_search_layer_details_tag& shore = context.Record(System::AC_LAND).entries[1];
    EXPECT_EQ(shore.baseLayer, 96);
    EXPECT_EQ(shore.attributeMode, 1);
    // No conditions is written as -1, not 0.
    EXPECT_EQ(shore.count, -1);
    // Speed areas: six list conditions on attribute 264.
    const ac_search_layer_details_tag& speed = context.Record(System::AC_SPEED_LIMIT).entries[0];
    EXPECT_EQ(speed.attributeMode, 1);
    ASSERT_EQ(speed.count, 6);
    const uint8_t kSpeedKinds[] = {5, 4, 2, 3, 6, 7};
    // The six conditions share one attribute and differ in the first data byte; their order is
    // part of the expectation.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(speed.conditions[i].info.code, 264);
        EXPECT_EQ(speed.conditions[i].info.kind, kAttrKindList);
        EXPECT_EQ(speed.conditions[i].info.data[0], kSpeedKinds[i]);
        EXPECT_EQ(speed.conditions[i].op, kAcOpEqual);
    }
    // Depth areas: a depth test on attribute 82.
    const ac_search_layer_details_tag& depths = context.Record(System::AC_DEPTHS).entries[0];
    ASSERT_EQ(depths.count, 2);
    EXPECT_EQ(depths.features[0].cls, 41);
    // The depth kind compares the draught with the charted value: at a draught of 2.0 m, a charted
    // 1.5 m is a hazard and 2.5 m is not.
    EXPECT_EQ(depths.features[0].kind, kAcKindDepth);
    EXPECT_EQ(depths.features[0].valueAttribute, 82);
    EXPECT_EQ(depths.features[1].cls, 46);
}

TEST(AntiCollisionContext, RoutingWrecksOfASafeKindAreTestedForDepthOthersByPresence) {
    OrvAntiCollisionContext context;
    // Index 12 is the thirteenth layer entry of automatic routing; the layer code is asserted
    // first so that a reordered table stops the test here.
    const ac_search_layer_details_tag& wrecks = context.Record(System::AC_AUTOROUTING).entries[12];
    ASSERT_EQ(wrecks.baseLayer, 176);
    ASSERT_EQ(wrecks.count, 3);
    // The search takes the first entry that applies.
    const ac_search_feature_info_tag& safe = wrecks.features[0];
    EXPECT_EQ(safe.cls, 159);
    EXPECT_EQ(safe.kind, kAcKindDepth);
    EXPECT_EQ(safe.valueAttribute, 143);
    // Both conditions test attribute 70, for 1 and for 3. A single enumerated value can equal just
    // one of them, so they are alternatives.
    ASSERT_EQ(safe.conditionCount, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(safe.conditions[i].info.code, 70);
        EXPECT_EQ(safe.conditions[i].info.kind, kAttrKindEnumerated);
        EXPECT_EQ(safe.conditions[i].op, kAcOpEqual);
    }
    EXPECT_EQ(safe.conditions[0].info.value.uinteger, 1u);
    EXPECT_EQ(safe.conditions[1].info.value.uinteger, 3u);
    // The same class again, without conditions, catches the wrecks the first entry does not apply
    // to. Placed first, it would apply to every wreck and the depth test would never be reached.
    EXPECT_EQ(wrecks.features[1].cls, 159);
    EXPECT_EQ(wrecks.features[1].kind, kAcKindAlways);
    EXPECT_EQ(wrecks.features[1].conditionCount, -1);
    EXPECT_EQ(wrecks.features[2].cls, 213);
    EXPECT_EQ(wrecks.features[2].kind, kAcKindDepth);
    EXPECT_EQ(wrecks.features[2].valueAttribute, 143);
}

// The reported category of every row of the mapping. `requested` is the
// request made before; kUnset means the category is left as it was.
TEST(AntiCollisionContext, FoundObjectsAreReportedUnderTheirCategory) {
    struct Case {
        // The full code including geometry: 38 is the area variant of layer 36, and 101 the line
        // variant of layer 100.
        int layerCode;
        int objectClass;
        std::vector<Category> requested;
        // True does not imply that a category was written: layer 20 returns true and leaves it as
        // it was, while class 30 on layer 24 returns false.
        bool result;
        Category reported;
    };
    const std::vector<Category> none;
    // With every category requested, a row that still expects kUnset shows that the request is not
    // what keeps the category from being written.
    const std::vector<Category> all = {C(0), C(1), C(2), C(3),  C(4),  C(5), C(6),
                                       C(7), C(8), C(9), C(10), C(11), C(12)};
    // Some pairs appear twice because the request decides between them: class 46 on layer 38 is
    // reported as 1 or 2, whichever was asked for. The reported category need not be a requested
    // one: class 34 on layer 148 gives 2 for a request of 12.
    const Case kCases[] = {
        {12, 1, none, true, C(2)},
        {14, 1, none, true, C(2)},  // the area variant of the layer
        {24, 25, none, true, C(6)},
        {25, 24, none, true, C(2)},
        {24, 30, none, false, kUnset},
        {32, 108, none, true, C(4)},
        {32, 17, none, true, C(6)},
        {32, 5, none, false, kUnset},
        {36, 41, none, true, C(1)},
        {36, 42, none, true, C(8)},
        {38, 46, {C(1)}, true, C(1)},
        {38, 46, {C(2)}, true, C(2)},
        {36, 7, all, true, kUnset},
        {48, 92, none, true, C(2)},
        {60, 74, none, true, C(0)},
        {80, 3, none, true, C(2)},
        {88, 14, none, true, C(4)},
        {92, 96, none, true, C(5)},
        {96, 99, {C(0)}, true, C(0)},
        {96, 99, {C(2)}, true, C(2)},
        {100, 102, none, true, C(2)},
        {101, 103, none, true, C(6)},
        // Submarine pipelines are searched by automatic routing only.
        {100, 104, {C(11)}, true, C(11)},
        {100, 5, none, false, kUnset},
        {104, 94, none, true, C(4)},
        {104, 23, none, true, C(0)},
        {116, 120, {C(3)}, true, C(3)},
        {116, 120, {C(2)}, true, C(2)},
        {118, 5, {C(3)}, true, C(2)},
        {124, 154, none, true, C(7)},
        {136, 1, none, true, C(0)},
        {140, 136, none, true, C(8)},
        {148, 145, {C(10)}, true, C(10)},
        {148, 34, {C(12)}, true, C(2)},
        {156, 9, {C(11)}, true, C(11)},
        {160, 67, none, true, C(0)},
        {168, 1, none, true, C(2)},
        // Water lines are reported as land.
        {172, 39, {C(9)}, true, C(0)},
        {176, 159, none, true, C(5)},
        {20, 1, all, true, kUnset},
        {44, 1, all, true, kUnset},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "layer " << c.layerCode << " object " << c.objectClass);
        // A context keeps its last request and the lookup depends on it, so each row gets a fresh
        // one.
        OrvAntiCollisionContext context;
        Request(context, c.requested);
        Category reported = kUnset;
        EXPECT_EQ(context.GetACCategory(static_cast<uint8_t>(c.layerCode),
                                        static_cast<uint8_t>(c.objectClass), reported),
                  c.result);
        // Compared for failing rows too, where the category must still be kUnset.
        EXPECT_EQ(reported, c.reported);
    }
}

}  // namespace
