#pragma once
// Which chart layers (codes 0..255) and which port-services configuration
// entries (0..6) take part in a quick-info query, built from a mask:
//   bit 0  every layer but the land and coast layers 9, 10, 34, 61, 62, and
//          every configuration entry;
//   bit 1  as bit 0, and also without the depth layers 37 and 38;
//   bit 4  adds the community-depth layers 60, 61, 62;
//   bit 6  every configuration entry with bit 0 or 1, else entry 0 alone;
//   bits 2 and 5 change neither set: the drawer's quick info reads them.
// A filter with neither a layer nor an entry set is inactive: everything
// passes. Codes above 255 and entries above 6 always pass.

#include <bitset>
#include <cstdint>

namespace Orvane {

class OrvFeatureFilter {
public:
    static constexpr int kLayerCodeCount = 256;
    static constexpr int kConfigEntryCount = 7;

    // Mask bits the drawer's quick info reads: the port-services bit; the
    // community-depth layer joining the base-chart pass (the billboard
    // search bit then stays off); only marina shoreline constructions.
    static constexpr unsigned kPortServicesMask = 4;
    static constexpr unsigned kMaskCommunityDepth = 0x10;
    static constexpr unsigned kMaskMarinaShorelines = 0x20;
    using FeatureMask = std::uint32_t;

    OrvFeatureFilter() = default;
    explicit OrvFeatureFilter(FeatureMask mask) { Set(mask); }

    void Set(FeatureMask mask) {
        mMask = mask;
        mLayers.reset();
        mConfig.reset();
        if (mask == 0) return;
        const bool chart = (mask & 3u) != 0;
        if (chart) {
            mLayers.set();
            for (int code : {9, 10, 34, 61, 62}) mLayers.reset(static_cast<std::size_t>(code));
            if ((mask & 2u) != 0) {
                mLayers.reset(37);
                mLayers.reset(38);
            }
            mConfig.set();
        }
        if ((mask & 0x10u) != 0) {
            for (int code : {60, 61, 62}) mLayers.set(static_cast<std::size_t>(code));
        }
        if ((mask & 0x40u) != 0) {
            if (chart) {
                mConfig.set();
            } else {
                mConfig.reset();
                mConfig.set(0);
            }
        }
    }
    FeatureMask GetMask() const { return mMask; }

    bool IsFilterActive() const { return mLayers.any() || mConfig.any(); }

    bool IsLayerActive(unsigned code) const {
        if (code >= kLayerCodeCount || !IsFilterActive()) return true;
        return mLayers.test(code);
    }
    bool IsLayerActive(int code) const {
        return code < 0 ? false : IsLayerActive(static_cast<unsigned>(code));
    }
    bool IsBpConfigIndexActive(unsigned index) const {
        if (index >= kConfigEntryCount || !IsFilterActive()) return true;
        return mConfig.test(index);
    }
    bool IsBpConfigIndexActive(int index) const {
        return index < 0 ? false : IsBpConfigIndexActive(static_cast<unsigned>(index));
    }

    // Narrows the filter by one layer. On an inactive filter switching a
    // layer off first lets every other layer and entry pass.
    void SetLayerActive(int code, bool active) {
        if (code < 0 || code >= kLayerCodeCount) return;
        if (!active && !IsFilterActive()) {
            mLayers.set();
            mConfig.set();
        }
        mLayers.set(static_cast<std::size_t>(code), active);
    }

private:
    FeatureMask mMask = 0;
    std::bitset<kLayerCodeCount> mLayers;
    std::bitset<kConfigEntryCount> mConfig;
};

}  // namespace Orvane
