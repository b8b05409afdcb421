#include "engine/chartregistry/orv_context.h"

#include "engine/chartregistry/orv_chart.h"

namespace Orvane {

OrvContext::OrvContext() : OrvContext(kDefaultSidePx, kDefaultSidePx) {}

OrvContext::OrvContext(int widthPx, int heightPx) : mWidthPx(widthPx), mHeightPx(heightPx) {}

OrvContext::~OrvContext() { OrvChart::GetInstance().ReleaseAllSlots(*this); }

}  // namespace Orvane
