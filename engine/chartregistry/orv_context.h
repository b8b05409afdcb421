#pragma once
// The drawing context of the chart registry: the chart slots loaded into it.
// Its slots are read and changed only by OrvChart, under the registry's
// mutex; the context itself adds no lock.

#include <map>

#include "engine/chartregistry/orv_data_origin.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class OrvChart;

class OrvContext {
public:
    static constexpr int kDefaultSidePx = 256;

    OrvContext();
    OrvContext(int widthPx, int heightPx);
    // Releases every slot still loaded (through the registry).
    virtual ~OrvContext();

    OrvContext(const OrvContext&) = delete;
    OrvContext& operator=(const OrvContext&) = delete;

    int GetWidth() const { return mWidthPx; }
    int GetHeight() const { return mHeightPx; }

private:
    friend class OrvChart;

    struct Slot {
        UNI::String path;
        DataOrigin origin = DataOrigin::Basemap;
        unsigned loadFlags = 0;
    };

    int mWidthPx;
    int mHeightPx;
    std::map<int, Slot> mSlots;  // by slot handle
};

}  // namespace Orvane
