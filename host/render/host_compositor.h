#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/graphics/host_image.h"
#include "host/view/host_color.h"

// The compositor: draws a view tree (a window and everything in it) or a
// layer tree into an RGBA image with Cairo, the way the screen would show it
// at this instant: presented (animated) values, opacity, hidden layers,
// transforms, z-order, background colours, corner radii, borders, clipping
// to bounds, masks, contents images and each layer's own drawing.

namespace host {

class Layer;
class View;

struct RenderOptions {
    double scale = 1.0;  // pixels per point
    std::optional<Color> background =
        Color::whiteColor();  // under everything; none leaves it transparent
    bool layoutFirst = true;  // run pending layout before drawing (views only)
    // Leave out what cannot show (under an opaque cover of the whole image,
    // outside the clip); false draws every layer, for comparing the two.
    bool leaveOutHidden = true;
};

// The view's bounds, its subviews and layers; null when the view has no area.
ImageRef RenderView(View& view, const RenderOptions& options = {});
// A layer's bounds and sublayers (its own position and transform left out).
ImageRef RenderLayer(const Layer& layer, const RenderOptions& options = {});
// RenderView drawn straight into the caller's memory (a window surface):
// pixelWidth x pixelHeight pixels of the premultiplied 32-bit layout
// (ImagePixelLayout::PremultipliedARGB32), rows `bytesPerRow` apart, at
// options.scale. Pixels beyond the view's bounds are left as they were; the
// background, when given, is painted under the view's bounds only. False when
// the view has no area or the memory makes no drawing context.
bool RenderViewIntoPixels(View& view, std::uint8_t* pixels, int pixelWidth, int pixelHeight,
                          int bytesPerRow, const RenderOptions& options = {});
// RenderView written to `path` as PNG (replaced atomically); false on failure.
bool RenderViewToPNG(View& view, const std::string& path, const RenderOptions& options = {});

}  // namespace host
