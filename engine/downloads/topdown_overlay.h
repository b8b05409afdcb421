#pragma once
// The fixed table of top-down overlay kinds: imagery and shading layers laid
// over the chart, each stored as tiles under a file extension of its own and
// fetched under one bit of the tile download manager's mask.

#include <cstdint>
#include <vector>

#include "engine/platform/uni/uni_string.h"

class TopdownOverlay {
public:
    // The index of each kind in the table.
    static constexpr uint8_t kIndex_FWS = 0;
    static constexpr uint8_t kIndex_RS = 1;
    static constexpr uint8_t kIndex_SSM = 2;
    static constexpr uint8_t kIndex_SAT = 3;  // satellite imagery
    static constexpr uint8_t kIndex_SPSL = 4;

    TopdownOverlay(unsigned index, unsigned downloadMask, const UNI::String& extension,
                   const UNI::String& description);

    unsigned GetIndex() const { return mIndex; }
    unsigned GetDownloadMask() const { return mDownloadMask; }
    const UNI::String& GetExt() const { return mExtension; }
    const UNI::String& GetDescr() const { return mDescription; }

    // A copy of the whole table, in index order.
    static std::vector<TopdownOverlay> GetOverlays();
    // The data extension of the overlay of that index; false (nothing
    // written) for an index past the table.
    static bool GetOverlayExt(unsigned index, UNI::String& extension);

private:
    uint32_t mIndex;
    uint32_t mDownloadMask;
    UNI::String mDescription;
    UNI::String mExtension;
};
