#pragma once

#include "engine/mapdb/image/image.h"

namespace daz_imageops_test {

// A picture of the size and format with uninitialised pixels, for an operation to fill.
inline Velmarsh::Daz::Image::Image Empty(int w, int h, Velmarsh::Daz::Image::PixelFormat f) {
    return Velmarsh::Daz::Image::Image(w, h, f, static_cast<const void*>(nullptr));
}

}  // namespace daz_imageops_test
