#pragma once
// The image readers of the tiled-image library: each one reads an image file
// (or, without a path, only decodes the bytes it is given, as the DAZ reader
// does with its tiles) into an Image. Codec errors never leave a reader: every
// operation reports by its bool result.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/platform/uni/uni_string.h"

namespace KLD::FileSystem {
class IFile;
}

namespace Velmarsh::Daz::Image {
class Image;
struct Rect;
}  // namespace Velmarsh::Daz::Image

namespace Velmarsh::Daz::Reader {

class IImageReader {
public:
    struct Info {
        int32_t width = 0;
        int32_t height = 0;
        // In the reader's own unit: components for JPEG, bits per pixel for
        // PNG, 3 or 4 for WebP, bytes per pixel for DAZ.
        int32_t pixelSize = 0;
    };

    // A reader without a file: only decode works.
    IImageReader();
    // Opens path for reading; a file that is not readable as a plain file is
    // asked of the block cache under cacheTag instead.
    IImageReader(const UNI::String& path, uint32_t cacheTag);
    virtual ~IImageReader();

    IImageReader(const IImageReader&) = delete;
    IImageReader& operator=(const IImageReader&) = delete;

    // The file's size and pixel figure; false when the file did not open or
    // its header cannot be read.
    virtual bool getInfo(Info& info) = 0;
    // Decodes bytes into image, which must already have the picture's size
    // (or, for readers that scale, the wanted size) and its target format.
    virtual bool decode(Image::Image& image, const std::vector<uint8_t>& bytes) = 0;

    // The file's content, after a leading DAZ record when it has one.
    bool load(std::vector<uint8_t>& bytes);
    // The file decoded into image.
    bool load(Image::Image& image);
    // The rectangle of the picture, scaled to fill the whole of image.
    bool load(const Image::Rect& rect, Image::Image& image);

    const UNI::String& path() const noexcept { return mPath; }

protected:
    UNI::String mPath;
    std::shared_ptr<KLD::FileSystem::IFile> mFile;
};

}  // namespace Velmarsh::Daz::Reader
