// Writes the icon PNGs that the portrayal's built-in image sets name (the
// resources the 2D engine looks up under its resource folder) as
// deterministic placeholders: the same simple shapes, in the same colours,
// that the engine paints into its built-in bitmap tables. A name that
// several sets share is written once, at the size of the first set that
// registers it. Each file is replaced atomically.
//
//     pltk_artwork <output folder>

#include <cstdio>
#include <set>
#include <string>

#include "engine/mapdb/daz/daz_png_writer.h"
#include "engine/mapdb/image/image.h"
#include "engine/portrayal/orv_pltk_util.h"
#include "engine/portrayal/pltk_artwork.h"

namespace {

using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::Image;
using Velmarsh::Daz::Image::PixelFormat;

// The layout of a set; the outdoor-service set has no built-in data and
// takes the outdoor-point size.
bool LayoutOf(int id, Orvane::PltkImageSet& out) {
    int count = 0;
    const Orvane::PltkImageSet* sets = Orvane::OrvPltkUtil::BitmapSets(count);
    for (int i = 0; i < count; ++i) {
        if (sets[i].id == id) {
            out = sets[i];
            return true;
        }
    }
    if (id == 64) {
        out = {64, 36, 15, 15, 4, 8, 120, nullptr};
        return true;
    }
    return false;
}

bool WriteIcon(const std::string& path, const Orvane::PltkImageSet& set, int index) {
    Image image(set.width, set.height, PixelFormat::Argb8888, nullptr);
    if (image.pixels == nullptr) return false;
    const uint32_t* colours = Orvane::PltkArtwork::BitmapColours(set.id, index);
    const uint8_t ground = Orvane::PltkArtwork::PixelAt(set, index, 0, 0);
    for (int y = 0; y < set.height; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(image.pixels) + y * image.stride;
        for (int x = 0; x < set.width; ++x) {
            const uint8_t v = Orvane::PltkArtwork::PixelAt(set, index, x, y);
            const Color c(v == ground ? 0x00000000u : colours[v & 0x0F]);
            row[x] = c.Pixel(PixelFormat::Argb8888);
        }
    }
    Velmarsh::Daz::Writer::Internal::PngWriter writer(UNI::String(path.c_str()), 9, 0);
    return writer.save(image);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    int count = 0;
    const Orvane::PltkFileSet* files = Orvane::OrvPltkUtil::FileSets(count);
    std::set<std::string> written;
    for (int s = 0; s < count; ++s) {
        Orvane::PltkImageSet layout{};
        if (!LayoutOf(files[s].id, layout)) {
            std::fprintf(stderr, "pltk_artwork: set %d has no layout\n", files[s].id);
            return 1;
        }
        for (int i = 0; i < files[s].count; ++i) {
            const std::string name = files[s].names[i];
            // Names are the tables' own: plain file names, never paths.
            if (name.empty() || name.find('/') != std::string::npos || !written.insert(name).second)
                continue;
            if (!WriteIcon(folder + name, layout, i)) {
                std::fprintf(stderr, "pltk_artwork: cannot write %s%s\n", folder.c_str(),
                             name.c_str());
                return 1;
            }
        }
    }
    std::printf("pltk_artwork: %zu icons in %s\n", written.size(), folder.c_str());
    return 0;
}
