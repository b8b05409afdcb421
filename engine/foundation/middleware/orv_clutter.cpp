#include "engine/foundation/middleware/orv_clutter.h"

#include "engine/platform/mth/mth_saturate.h"

namespace Orvane {

SClutterInfo::SClutterInfo(const ItemInfo& item)
    : x(item.x), y(item.y), width(item.width), height(item.height), scale(item.scale) {
    // Single-precision product truncated toward zero, as the clustering code
    // has always measured; saturated so a huge scale cannot overflow.
    scaledWidth = mth_saturate_i32(static_cast<double>(scale * static_cast<float>(width)));
    scaledHeight = mth_saturate_i32(static_cast<double>(scale * static_cast<float>(height)));
    insetX = static_cast<int32_t>((static_cast<int64_t>(width) - scaledWidth) / 2);
    insetY = static_cast<int32_t>((static_cast<int64_t>(height) - scaledHeight) / 2);
}

namespace {

struct Box {
    int64_t left, top, right, bottom;
};

// Edges in 64 bits: positions near the int32 limits plus a scaled size must
// not wrap round and report a far item as overlapping.
Box BoxOf(const SClutterInfo& c) {
    Box b;
    b.left = static_cast<int64_t>(c.x) + c.insetX;
    b.right = b.left + c.scaledWidth;
    b.top = static_cast<int64_t>(c.y) + c.insetY;
    b.bottom = b.top + c.scaledHeight;
    return b;
}

}  // namespace

bool CollisionDetector(SClutterInfo& first, SClutterInfo& second) {
    const Box a = BoxOf(first);
    const Box b = BoxOf(second);
    if (a.top > b.bottom || b.top > a.bottom) return false;
    return a.left <= b.right && b.left <= a.right;
}

}  // namespace Orvane
