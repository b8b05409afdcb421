#pragma once

#include "host/view/host_view.h"

// The colour legend of a weather overlay: a bar of the palette's colours
// from calm to strong with its end values. Palette type 1 is the wind's
// (knots). Placed with its top-left corner at a position. Main thread.
namespace brisel {

class PaletteColorBarView : public host::View {
public:
    static constexpr double kWidthPt = 150;
    static constexpr double kHeightPt = 24;
    PaletteColorBarView(host::Point position, int paletteType);
    int paletteType() const { return paletteType_; }
    void draw(host::GraphicsContext& context, const host::Rect& dirty) override;

private:
    int paletteType_;
};

}  // namespace brisel
