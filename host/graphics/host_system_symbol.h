#pragma once

#include <string_view>

#include "host/graphics/host_image.h"

// The system's symbol images, drawn here rather than read from a font: each
// is a template image (drawn in the tint colour) of the symbol's size in
// points at the given scale. Known names: "xmark.circle.fill" (a filled
// disc of 20 points with a cross cut out of it).

namespace host {

// Null for a name the system does not know.
ImageRef SystemSymbolImage(std::string_view name, double scale = 2.0);

}  // namespace host
