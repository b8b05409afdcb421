/*
 * Paints the pin as a white disc with a smaller blue disc on top and hands the finished image,
 * with the frame and position, to the overlay item's constructor.
 */
#include "app/tracks/playback_overlay_item_view.h"

#include "host/graphics/host_graphics_context.h"

namespace brisel {

namespace {

host::ImageRef PinImage() {
    const double s = PlaybackOverlayItemView::kSide;
    host::GraphicsContext c({s, s}, 2.0);
    if (!c.isValid()) return nullptr;
    c.setFillColor(host::Color::rgba(1, 1, 1));
    c.fillEllipse(host::Rect(1, 1, s - 2, s - 2));
    c.setFillColor(host::Color::rgba(0.1, 0.35, 0.85));
    // Inset by 4 on each side, the blue disc is 14 across inside a white one of 20, which leaves a
    // white ring 3 wide.
    c.fillEllipse(host::Rect(4, 4, s - 8, s - 8));
    return c.makeImage();
}

}  // namespace

PlaybackOverlayItemView::PlaybackOverlayItemView(const host::Rect& frame,
                                                 ::OrviMercatorPoint geoPoint)
    : OrviOverlayItemView(frame, geoPoint, PinImage()) {}

}  // namespace brisel
