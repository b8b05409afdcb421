#include "engine/products/tm_product_priority.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/products/tm_power.h"

namespace Velmarsh::TileManager {

// Puts the one instance back to its state at program start.
class ProductPreferenceTestAccess {
public:
    static void Reset() {
        ProductPreference& preference = ProductPreference::GetInstance();
        const std::lock_guard<std::mutex> lock(preference.mMutex);
        preference.mPreference = PrefProdCategory::None;
        preference.mInlandLoaded = false;
        preference.mOffshoreLoaded = false;
    }
};

}  // namespace Velmarsh::TileManager

namespace {

using Velmarsh::TileManager::PrefProdCategory;
using Velmarsh::TileManager::ProductPreference;
using Velmarsh::TileManager::ProductPreferenceTestAccess;
using Velmarsh::TileManager::ProductPriorityKey;

ProductPriorityKey Key(uint16_t line, uint16_t vintage = 2020, uint8_t step = 0, uint8_t last = 0) {
    return ProductPriorityKey(UNI::String("7"), line, vintage, step, last);
}

TEST(ProductPriorityKey, LinesRankByTheTable) {
    const std::vector<uint16_t> byRank = {0,  7,  10, 14, 1,  2,  13, 11, 25, 26, 27, 28,
                                          29, 30, 31, 32, 33, 34, 9,  8,  12, 15, 5,  3,
                                          16, 6,  4,  23, 21, 22, 24, 19, 17, 20, 18, 35};
    for (size_t rank = 0; rank < byRank.size(); ++rank) {
        EXPECT_EQ(ProductPriorityKey::GetProductLineRank(byRank[rank]), static_cast<int>(rank));
        if (rank > 0) {
            EXPECT_GT(Key(byRank[rank], 1990), Key(byRank[rank - 1], 2030)) << byRank[rank];
            EXPECT_LT(Key(byRank[rank - 1], 2030), Key(byRank[rank], 1990)) << byRank[rank];
        }
    }
    EXPECT_EQ(ProductPriorityKey::GetProductLineRank(36), -1);
    EXPECT_GT(Key(8), Key(14));
    for (uint16_t line = 0; line < 35; ++line) EXPECT_GT(Key(35), Key(line)) << line;
}

TEST(ProductPriorityKey, TheSameLineOrdersByVintageThenStep) {
    EXPECT_GT(Key(12, 2020), Key(12, 2019));
    EXPECT_LT(Key(12, 2019), Key(12, 2020));
    EXPECT_GT(Key(12, 2020, 3), Key(12, 2020, 2));
    EXPECT_GT(Key(12, 2020, 0), Key(12, 2019, 255));
    // The last vintage byte and the text take no part.
    const ProductPriorityKey a = Key(12, 2020, 3, 1);
    const ProductPriorityKey b(UNI::String("other"), 12, 2020, 3, 9);
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a > b);
    EXPECT_FALSE(a < b);
    EXPECT_NE(a, Key(12, 2020, 4, 1));
}

TEST(ProductPriorityKey, LinesOutsideTheTableRankLowestAndStayStrictlyOrdered) {
    EXPECT_LT(Key(36), Key(0));
    EXPECT_GT(Key(0), Key(40));
    // Two lines without rank: one order, not both.
    EXPECT_NE(Key(36) < Key(40), Key(40) < Key(36));
    EXPECT_NE(Key(36) > Key(40), Key(40) > Key(36));
    // A sort over mixed keys is a strict weak ordering.
    std::vector<ProductPriorityKey> keys;
    for (uint16_t line : {40, 3, 36, 35, 0, 12, 41}) keys.push_back(Key(line));
    std::sort(keys.begin(), keys.end());
    std::vector<uint16_t> lines;
    for (const ProductPriorityKey& key : keys) lines.push_back(key.GetProductLine());
    EXPECT_EQ(lines, (std::vector<uint16_t>{36, 40, 41, 0, 12, 3, 35}));
}

TEST(ProductPriorityKey, KindsAreFixedSetsOfLines) {
    std::vector<uint16_t> inland;
    std::vector<uint16_t> offshore;
    for (uint16_t line = 0; line < 64; ++line) {
        EXPECT_FALSE(ProductPriorityKey::IsInlandProduct(line) &&
                     ProductPriorityKey::IsOffshoreProduct(line));
        if (ProductPriorityKey::IsInlandProduct(line)) inland.push_back(line);
        if (ProductPriorityKey::IsOffshoreProduct(line)) offshore.push_back(line);
    }
    EXPECT_EQ(inland,
              (std::vector<uint16_t>{5, 6, 9, 19, 20, 23, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34}));
    EXPECT_EQ(offshore, (std::vector<uint16_t>{3, 4, 8, 15, 16, 17, 18, 21, 22}));
}

TEST(ProductPriorityKey, TheUsersCategoryDecidesBetweenInlandAndOffshore) {
    const ProductPriorityKey inland = Key(5);     // rank 22
    const ProductPriorityKey offshore = Key(18);  // rank 34
    const ProductPriorityKey neither = Key(35);
    struct Case {
        ProductPriorityKey a;
        ProductPriorityKey b;
        PrefProdCategory category;
        bool higher;
    };
    const Case kCases[] = {
        {inland, offshore, PrefProdCategory::InlandFirst, true},
        {offshore, inland, PrefProdCategory::InlandFirst, false},
        {inland, offshore, PrefProdCategory::OffshoreFirst, false},
        {offshore, inland, PrefProdCategory::OffshoreFirst, true},
        {inland, offshore, PrefProdCategory::None, false},  // the rank decides
        {offshore, inland, PrefProdCategory::None, true},
        {inland, neither, PrefProdCategory::InlandFirst, false},
        {neither, offshore, PrefProdCategory::OffshoreFirst, true},
        {Key(5, 2021), Key(5, 2020), PrefProdCategory::OffshoreFirst, true},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(c.a.HasHigherRunTimePriority(c.b, c.category), c.higher)
            << c.a.GetProductLine() << " over " << c.b.GetProductLine() << " with "
            << static_cast<int>(c.category);
    }
}

class ProductPreferenceTest : public ::testing::Test {
protected:
    static void Heard(const TM_notification_type* message, void* context) {
        static_cast<std::vector<int>*>(context)->push_back(message->type * 256 + message->value);
    }
    void SetUp() override {
        ProductPreferenceTestAccess::Reset();
        TM_notification_register(&Heard, &heard);
    }
    void TearDown() override {
        TM_notification_unregister(&Heard, &heard);
        ProductPreferenceTestAccess::Reset();
    }

    std::vector<int> heard;
};

TEST_F(ProductPreferenceTest, TheSecondKindOfProductOffersTheChoiceOnceBetweenResets) {
    ProductPreference& preference = ProductPreference::GetInstance();
    EXPECT_EQ(preference.GetProductPreference(), PrefProdCategory::None);
    preference.UpdateProductsLoaded(5);
    preference.UpdateProductsLoaded(12);  // neither kind
    EXPECT_FALSE(preference.ProductPreferenceSelectionAvailable());
    EXPECT_TRUE(heard.empty());
    preference.UpdateProductsLoaded(18);
    EXPECT_TRUE(preference.ProductPreferenceSelectionAvailable());
    EXPECT_EQ(heard, std::vector<int>{15 * 256});
    preference.UpdateProductsLoaded(4);
    preference.UpdateProductsLoaded(9);
    EXPECT_EQ(heard.size(), 1U);
    preference.ResetProductsLoaded();
    EXPECT_FALSE(preference.ProductPreferenceSelectionAvailable());
    preference.UpdateProductsLoaded(3);
    preference.UpdateProductsLoaded(25);
    EXPECT_EQ(heard, (std::vector<int>{15 * 256, 15 * 256}));
}

TEST_F(ProductPreferenceTest, WithAPreferenceMadeTheChoiceIsNotOfferedAgain) {
    ProductPreference& preference = ProductPreference::GetInstance();
    preference.SetProductPreference(PrefProdCategory::OffshoreFirst);
    preference.UpdateProductsLoaded(5);
    preference.UpdateProductsLoaded(18);
    EXPECT_TRUE(preference.ProductPreferenceSelectionAvailable());
    EXPECT_EQ(heard, std::vector<int>{16 * 256});
}

TEST_F(ProductPreferenceTest, OnlyAChangedPreferenceIsAnnounced) {
    ProductPreference& preference = ProductPreference::GetInstance();
    preference.SetProductPreference(PrefProdCategory::None);
    EXPECT_TRUE(heard.empty());
    preference.SetProductPreference(PrefProdCategory::InlandFirst);
    preference.SetProductPreference(PrefProdCategory::InlandFirst);
    EXPECT_EQ(preference.GetProductPreference(), PrefProdCategory::InlandFirst);
    preference.SetProductPreference(PrefProdCategory::OffshoreFirst);
    EXPECT_EQ(heard, (std::vector<int>{16 * 256, 16 * 256}));
    EXPECT_EQ(preference.GetProductPreference(), PrefProdCategory::OffshoreFirst);
}

}  // namespace
