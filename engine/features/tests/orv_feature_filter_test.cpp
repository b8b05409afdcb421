// The quick-info filter built from its mask: which chart layers and which
// port-services configuration entries pass.

#include <gtest/gtest.h>

#include <set>

#include "engine/features/orv_feature_filter.h"

namespace feature_filter {

using Orvane::OrvFeatureFilter;

// Checks which chart layers and port-services entries a filter lets through for a given mask.
// PassingLayers and PassingEntries probe the filter index by index and collect what passes, while
// AllBut builds the expected set from the few codes that are left out. The tests then replace the
// mask as a whole or switch a single layer on top of it.
std::set<unsigned> PassingLayers(const OrvFeatureFilter& filter) {
    std::set<unsigned> out;
    for (unsigned code = 0; code < 256; ++code)
        if (filter.IsLayerActive(code)) out.insert(code);
    return out;
}

std::set<unsigned> PassingEntries(const OrvFeatureFilter& filter) {
    std::set<unsigned> out;
    for (unsigned index = 0; index < 7; ++index)
        if (filter.IsBpConfigIndexActive(index)) out.insert(index);
    return out;
}

std::set<unsigned> AllBut(std::set<unsigned> excluded) {
    std::set<unsigned> out;
    for (unsigned code = 0; code < 256; ++code)
        if (excluded.count(code) == 0) out.insert(code);
    return out;
}

TEST(FeatureFilter, SetsByMask) {
    struct Case {
        unsigned mask;
        bool active;
        std::set<unsigned> layers;
        std::set<unsigned> entries;
    };
    const std::set<unsigned> allEntries{0, 1, 2, 3, 4, 5, 6};
    // Masks 1 and 16 combine as a union: 1 drops 9, 10, 34, 61 and 62, 16 passes 60 to 62, so
    // together only 9, 10 and 34 stay out. Adding 2 to 1 narrows instead, dropping 37 and 38 as
    // well.
    const Case kCases[] = {
        {0, false, AllBut({}), allEntries},
        {1, true, AllBut({9, 10, 34, 61, 62}), allEntries},
        {3, true, AllBut({9, 10, 34, 37, 38, 61, 62}), allEntries},
        {16, true, {60, 61, 62}, {}},
        {64, true, {}, {0}},
        {1 | 16, true, AllBut({9, 10, 34}), allEntries},
        {1 | 64, true, AllBut({9, 10, 34, 61, 62}), allEntries},
        // Bits 2 and 5 are the drawer's: alone they leave the filter open.
        {4, false, AllBut({}), allEntries},
        {32 | 4, false, AllBut({}), allEntries},
    };
    for (const Case& c : kCases) {
        const OrvFeatureFilter filter(c.mask);
        EXPECT_EQ(filter.GetMask(), c.mask);
        EXPECT_EQ(filter.IsFilterActive(), c.active) << c.mask;
        EXPECT_EQ(PassingLayers(filter), c.layers) << c.mask;
        EXPECT_EQ(PassingEntries(filter), c.entries) << c.mask;
        // Beyond the sets everything passes.
        EXPECT_TRUE(filter.IsLayerActive(256u)) << c.mask;
        EXPECT_TRUE(filter.IsLayerActive(1000u)) << c.mask;
        EXPECT_TRUE(filter.IsBpConfigIndexActive(7u)) << c.mask;
    }
}

TEST(FeatureFilter, SetReplacesEverything) {
    OrvFeatureFilter filter(3);
    // Had the sets of mask 3 survived, far more than these three layers would pass.
    filter.Set(16);
    EXPECT_EQ(PassingLayers(filter), (std::set<unsigned>{60, 61, 62}));
    filter.Set(0);
    EXPECT_FALSE(filter.IsFilterActive());
}

TEST(FeatureFilter, SwitchingOneLayerOffNarrowsAnOpenFilter) {
    OrvFeatureFilter filter;
    // A default filter passes everything, so one layer goes missing and the port-services entries
    // are untouched.
    filter.SetLayerActive(88, false);
    EXPECT_EQ(PassingLayers(filter), AllBut({88}));
    EXPECT_EQ(PassingEntries(filter).size(), 7u);
    filter.SetLayerActive(88, true);
    EXPECT_EQ(PassingLayers(filter), AllBut({}));
}

}  // namespace feature_filter
