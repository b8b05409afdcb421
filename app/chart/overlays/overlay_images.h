#pragma once

#include <string_view>

#include "host/graphics/host_image.h"

// The overlays' pictures by resource name: the app bundle's when it ships
// one, else drawn here at the resource's size (the result pin "highlighted"
// as a white disc with a blue ring, marker icons as coloured pins and
// badges, "camera_black.png" as a small camera). Any thread.
namespace brisel {

host::ImageRef OverlayImage(std::string_view name);

}  // namespace brisel
