#pragma once
// Which product to show where several chart tiles cover one place: the
// ordering key of a tile's product (product line by a fixed rank, then
// vintage), the user's preference between inland and offshore products
// that may override it, and the process-wide holder of that preference,
// which notices when both kinds are loaded so that the choice can be
// offered.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>

#include "engine/platform/uni/uni_string.h"

namespace Velmarsh::TileManager {

enum class PrefProdCategory : uint8_t { InlandFirst = 0, OffshoreFirst = 1, None = 2 };

class ProductPriorityKey {
public:
    ProductPriorityKey() = default;
    ProductPriorityKey(UNI::String productText, uint16_t productLine, uint16_t vintage,
                       uint8_t vintageStep, uint8_t vintageLastByte)
        : mProductText(std::move(productText)),
          mProductLine(productLine),
          mVintage(vintage),
          mVintageStep(vintageStep),
          mVintageLastByte(vintageLastByte) {}

    const UNI::String& GetProductText() const { return mProductText; }
    uint16_t GetProductLine() const { return mProductLine; }
    uint16_t GetVintage() const { return mVintage; }
    uint8_t GetVintageStep() const { return mVintageStep; }
    uint8_t GetVintageLastByte() const { return mVintageLastByte; }

    // Product line, vintage and vintage step; the text and the last
    // vintage byte take no part.
    bool operator==(const ProductPriorityKey& other) const;
    bool operator!=(const ProductPriorityKey& other) const { return !(*this == other); }
    // The same line: the newer vintage, then the larger step. Different
    // lines: the higher rank. Lines outside the rank table (above 35) rank
    // below every line in it and among themselves by their number, so that
    // the order stays strict.
    bool operator>(const ProductPriorityKey& other) const;
    bool operator<(const ProductPriorityKey& other) const;

    // The user's category decides between an inland and an offshore
    // product; otherwise, and with no preference, the order above.
    bool HasHigherRunTimePriority(const ProductPriorityKey& other, PrefProdCategory category) const;

    static bool IsInlandProduct(uint16_t productLine);
    static bool IsOffshoreProduct(uint16_t productLine);
    // 0 to 35; -1 for a line outside the table.
    static int GetProductLineRank(uint16_t productLine);

private:
    UNI::String mProductText;  // the product-info id as decimal text
    uint16_t mProductLine = 0;
    uint16_t mVintage = 0;
    uint8_t mVintageStep = 0;
    uint8_t mVintageLastByte = 0;
};

// One per process. The notifications (kinds 15 and 16) are sent while the
// lock is held: a listener must not call back into this object.
class ProductPreference {
public:
    static ProductPreference& GetInstance();
    ProductPreference(const ProductPreference&) = delete;
    ProductPreference& operator=(const ProductPreference&) = delete;

    // Sends kind 16 when the value changes.
    void SetProductPreference(PrefProdCategory category);
    PrefProdCategory GetProductPreference() const;
    // Records the kind of a product added to the tile lists; sends kind 15
    // once between two resets, when the second kind first appears while
    // there is no preference.
    void UpdateProductsLoaded(uint16_t productLine);
    // Both an inland and an offshore product are loaded.
    bool ProductPreferenceSelectionAvailable() const;
    // Before each rebuild of the tile lists.
    void ResetProductsLoaded();

private:
    friend class ProductPreferenceTestAccess;
    ProductPreference() = default;

    std::atomic<PrefProdCategory> mPreference{PrefProdCategory::None};
    bool mInlandLoaded = false;
    bool mOffshoreLoaded = false;
    mutable std::mutex mMutex;
};

}  // namespace Velmarsh::TileManager
