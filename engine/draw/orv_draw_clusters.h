#pragma once
// The screen boxes that the punctual-data layers cluster their items by.

#include "engine/draw/orv_2d_engine_types.h"
#include "engine/foundation/middleware/orv_clutter.h"

namespace Orvane {

class IHLCMarker;
class OrvChartView;
class OrvPltk;
struct SPunctualData;

// The port-services layer's clustering context (the name is the layer's
// own); both borrowed for one run.
struct ClusterContest_t {
    OrvChartView* view = nullptr;
    OrvPltk* renderer = nullptr;
};

// The box of a port-services record, centred on its screen point: 62 pixels
// square for a tide station, 71 for a current station (their dynamic
// icons), else the size of its first part's bitmap set. The empty box when
// the renderer's engine does not know that set or the record has no part.
ItemInfo getProperty(SPunctualData* item, ClusterContest_t* context);

// The community-markers layer's clustering context: the community icon set's
// image information (its size boxes every marker), the view and the
// renderer, borrowed for one run.
struct ClusterContext_t {
    Gr2D_RawImages icons{};
    OrvChartView* view = nullptr;
    OrvPltk* renderer = nullptr;
};

// The box of a community marker: its top-left corner at the marker's pixel,
// the size of the icon set. The empty box without a readable position.
ItemInfo getProperty(IHLCMarker* marker, ClusterContext_t* context);

}  // namespace Orvane
