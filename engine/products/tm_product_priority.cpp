/*
 * Ranks chart products against each other and keeps the user's choice between inland and offshore
 * ones. A key compares by the rank of its product line, then by vintage; HasHigherRunTimePriority
 * lets the chosen category overrule this for a pair of one inland and one offshore product. The
 * preference object holds that choice and two flags for the kinds loaded, all under one mutex. It
 * sends its notifications with the mutex held, and since the mutex is not recursive, a listener
 * that calls back would deadlock.
 */
#include "engine/products/tm_product_priority.h"

#include <array>

#include "engine/products/tm_power.h"

namespace Velmarsh::TileManager {

namespace {

constexpr unsigned kPreferenceSelectionAvailable = 15;
constexpr unsigned kPreferenceChanged = 16;

// Product lines from the lowest rank (0) to the highest (35).
constexpr std::array<uint16_t, 36> kLinesByRank = {
    0, 7, 10, 14, 1, 2, 13, 11, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34,
    9, 8, 12, 15, 5, 3, 16, 6,  4,  23, 21, 22, 24, 19, 17, 20, 18, 35,
};

// The rank table, indexed by product line: filled once, then only read.
const std::array<int8_t, kLinesByRank.size()> kProductPriorityLUT = [] {
    std::array<int8_t, kLinesByRank.size()> ranks{};
    for (size_t rank = 0; rank < kLinesByRank.size(); ++rank) {
        ranks[kLinesByRank[rank]] = static_cast<int8_t>(rank);
    }
    return ranks;
}();

}  // namespace

int ProductPriorityKey::GetProductLineRank(uint16_t productLine) {
    return productLine < kProductPriorityLUT.size() ? kProductPriorityLUT[productLine] : -1;
}

// No line is both inland and offshore. Some, such as 0, 7 and 35, are neither, and the user's
// category has no effect on them.
bool ProductPriorityKey::IsInlandProduct(uint16_t productLine) {
    switch (productLine) {
        case 5:
        case 6:
        case 9:
        case 19:
        case 20:
        case 23:
            return true;
        default:
            return productLine >= 25 && productLine <= 34;
    }
}

bool ProductPriorityKey::IsOffshoreProduct(uint16_t productLine) {
    switch (productLine) {
        case 3:
        case 4:
        case 8:
        case 15:
        case 16:
        case 17:
        case 18:
        case 21:
        case 22:
            return true;
        default:
            return false;
    }
}

bool ProductPriorityKey::operator==(const ProductPriorityKey& other) const {
    return mProductLine == other.mProductLine && mVintage == other.mVintage &&
           mVintageStep == other.mVintageStep;
}

bool ProductPriorityKey::operator>(const ProductPriorityKey& other) const {
    if (mProductLine == other.mProductLine) {
        return mVintage > other.mVintage ||
               (mVintage == other.mVintage && mVintageStep > other.mVintageStep);
    }
    const int rank = GetProductLineRank(mProductLine);
    const int otherRank = GetProductLineRank(other.mProductLine);
    // Ranks in the table are unique, so two different lines can tie only at -1.
    if (rank != otherRank) return rank > otherRank;
    return mProductLine > other.mProductLine;  // both outside the table
}

// Derived from the other two operators, so exactly one of less, equal and greater holds for two
// keys.
bool ProductPriorityKey::operator<(const ProductPriorityKey& other) const {
    return *this != other && !(*this > other);
}

bool ProductPriorityKey::HasHigherRunTimePriority(const ProductPriorityKey& other,
                                                  PrefProdCategory category) const {
    if (category != PrefProdCategory::None) {
        if (IsOffshoreProduct(mProductLine) && IsInlandProduct(other.mProductLine)) {
            return category != PrefProdCategory::InlandFirst;
        }
        if (IsInlandProduct(mProductLine) && IsOffshoreProduct(other.mProductLine)) {
            return category == PrefProdCategory::InlandFirst;
        }
    }
    return *this > other;
}

ProductPreference& ProductPreference::GetInstance() {
    static ProductPreference preference;
    return preference;
}

void ProductPreference::SetProductPreference(PrefProdCategory category) {
    const std::lock_guard<std::mutex> lock(mMutex);
    // The exchange stores the new value and returns the old one, so setting the same category
    // again notifies nobody.
    if (mPreference.exchange(category) != category) {
        tm_send_notification(kPreferenceChanged, 0);
    }
}

PrefProdCategory ProductPreference::GetProductPreference() const {
    const std::lock_guard<std::mutex> lock(mMutex);
    return mPreference.load();
}

void ProductPreference::UpdateProductsLoaded(uint16_t productLine) {
    const std::lock_guard<std::mutex> lock(mMutex);
    // Once both kinds are recorded, nothing more happens until a reset. If a preference was set
    // when the second kind arrived, going back to None later does not send the notification
    // either.
    if (mInlandLoaded && mOffshoreLoaded) return;
    if (ProductPriorityKey::IsInlandProduct(productLine)) mInlandLoaded = true;
    if (ProductPriorityKey::IsOffshoreProduct(productLine)) mOffshoreLoaded = true;
    if (mInlandLoaded && mOffshoreLoaded && mPreference.load() == PrefProdCategory::None) {
        tm_send_notification(kPreferenceSelectionAvailable, 0);
    }
}

bool ProductPreference::ProductPreferenceSelectionAvailable() const {
    const std::lock_guard<std::mutex> lock(mMutex);
    return mInlandLoaded && mOffshoreLoaded;
}

// Clears the flags only; the user's preference survives a rebuild.
void ProductPreference::ResetProductsLoaded() {
    const std::lock_guard<std::mutex> lock(mMutex);
    mInlandLoaded = false;
    mOffshoreLoaded = false;
}

}  // namespace Velmarsh::TileManager
