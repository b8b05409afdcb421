#pragma once
// The feature filter's layer mask: which chart layer codes (0..255) pass.
// Every layer passes until it is switched off; codes outside 0..255 never
// pass.

#include <bitset>

namespace Orvane {

class OrvFeatureFilter {
public:
    static constexpr int kLayerCodeCount = 256;

    // Mask bit of the port-services catalogue's entries.
    static constexpr unsigned kPortServicesMask = 4;
    // Mask bits quick info reads: the community-depth layer joins the
    // base-chart pass (and the billboard search bit stays off); only
    // shoreline constructions that are marinas pass.
    static constexpr unsigned kMaskCommunityDepth = 0x10;
    static constexpr unsigned kMaskMarinaShorelines = 0x20;
    using FeatureMask = unsigned;

    OrvFeatureFilter() { mLayers.set(); }
    explicit OrvFeatureFilter(FeatureMask mask) : mMask(mask) { mLayers.set(); }

    // Takes the mask; the layer set passes every layer until the feature
    // masks of the object details narrow it.
    void Set(FeatureMask mask) {
        mMask = mask;
        mLayers.set();
    }
    FeatureMask GetMask() const { return mMask; }
    // Whether a port-services catalogue entry (0..6) passes: the mask holds
    // the port-services bit.
    bool IsBpConfigIndexActive(int entry) const {
        return entry >= 0 && entry < 7 && (mMask & kPortServicesMask) != 0;
    }

    void SetLayerActive(int code, bool active) {
        if (code >= 0 && code < kLayerCodeCount)
            mLayers.set(static_cast<std::size_t>(code), active);
    }
    bool IsLayerActive(int code) const {
        return code >= 0 && code < kLayerCodeCount && mLayers.test(static_cast<std::size_t>(code));
    }

private:
    FeatureMask mMask = kPortServicesMask;
    std::bitset<kLayerCodeCount> mLayers;
};

}  // namespace Orvane
