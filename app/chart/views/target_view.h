#pragma once

#include "host/view/host_view.h"

// A drawn target disc: a pale blue circle inset 6 points with a gradient
// and four inward ticks at the middles of the sides.
namespace brisel {

class TargetView : public host::View {
public:
    static constexpr double kInsetPt = 6;
    static constexpr double kTickPt = 15;

    using host::View::View;
    void draw(host::GraphicsContext& context, const host::Rect& dirty) override;
};

}  // namespace brisel
