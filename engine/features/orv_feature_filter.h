#pragma once
// The feature filter's layer mask: which chart layer codes (0..255) pass.
// Every layer passes until it is switched off; codes outside 0..255 never
// pass.

#include <bitset>

namespace Orvane {

class OrvFeatureFilter {
public:
    static constexpr int kLayerCodeCount = 256;

    OrvFeatureFilter() { mLayers.set(); }

    void SetLayerActive(int code, bool active) {
        if (code >= 0 && code < kLayerCodeCount)
            mLayers.set(static_cast<std::size_t>(code), active);
    }
    bool IsLayerActive(int code) const {
        return code >= 0 && code < kLayerCodeCount && mLayers.test(static_cast<std::size_t>(code));
    }

private:
    std::bitset<kLayerCodeCount> mLayers;
};

}  // namespace Orvane
