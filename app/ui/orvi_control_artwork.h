#pragma once

#include <string_view>

#include "host/graphics/host_image.h"

// The pictures the app's own controls show, by asset name: the image of the
// main bundle when it ships one, else a stand-in drawn here of the size the
// controls expect (the segment pieces, the slider's notch and thumb, the
// open-in-new mark), so that a build without the artwork still shows them.
// Null for any other name that the bundle lacks.
namespace brisel {

host::ImageRef ControlArtwork(std::string_view name);

}  // namespace brisel
