#pragma once

#include <string>
#include <string_view>

#include "host/graphics/host_image.h"

// The app's own pictures by resource name. They are drawn as SVG in
// app/resources/images and rendered at build time for each pixel ratio
// (<name>.png, <name>@2x.png, <name>@3x.png) into the picture bundle
// "BriselImages.bundle" beside the program. A name may carry the ".png" of
// the resource ("icon_plus.png" is the picture "icon_plus").
namespace brisel {

// The picture from the main bundle when it ships one, else from the picture
// bundle, at the best scale there; null when neither holds the name. Safe to
// ask from any thread.
host::ImageRef AppImage(std::string_view name);

// The picture bundle's folder: the one set with SetAppImagesFolder, else
// "BriselImages.bundle" in the main bundle's folder.
std::string AppImagesFolder();
// Chooses the picture bundle's folder (a test, or a program whose pictures
// lie elsewhere); an empty path goes back to the default.
void SetAppImagesFolder(std::string folder);

// Hands the engine's map items these pictures, for the ones they name
// themselves (a chart feature without a symbol of its own shows
// "nil_icon.png").
void RegisterAppImagesWithEngine();

}  // namespace brisel
