// Saving a picture replaces the file whole: a full disk or any other failure
// while writing leaves a picture already under the name byte for byte.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/mapdb/daz/daz_jpeg_writer.h"
#include "engine/mapdb/daz/daz_png_writer.h"
#include "engine/mapdb/daz/daz_webp_writer.h"
#include "engine/mapdb/daz/daz_writer.h"
#include "engine/mapdb/image/image.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/fixture_files.h"
#include "tests/support/temp_dir.h"

namespace {

using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::Image;
using Velmarsh::Daz::Image::PixelFormat;
using Velmarsh::Daz::Writer::IImageWriter;
namespace Internal = Velmarsh::Daz::Writer::Internal;

// Opaque noise: large once encoded by any codec.
Image Noise(int edge) {
    Image image(edge, edge, PixelFormat::Argb8888, static_cast<const void*>(nullptr));
    std::mt19937 random(11);
    auto* pixels = reinterpret_cast<uint32_t*>(image.pixels);
    for (int y = 0; y < edge; ++y) {
        for (int x = 0; x < edge; ++x) {
            pixels[size_t{image.stride} * size_t(y) + size_t(x)] =
                Color(0xFF000000u | (random() & 0xFFFFFFu)).Pixel(PixelFormat::Argb8888);
        }
    }
    return image;
}

struct Codec {
    const char* name;
    std::function<std::unique_ptr<IImageWriter>(const UNI::String&)> make;
};

std::unique_ptr<IImageWriter> MakeDaz(const UNI::String& path) {
    auto writer = std::make_unique<Velmarsh::Daz::Writer::DazWriter>(
        path, Velmarsh::Daz::Writer::DazWriter::TileInfo{false, 32});
    Velmarsh::Daz::ContentInfo info;
    info.codec = 1;
    if (!writer->setContentInfo(info)) return nullptr;
    return writer;
}

const Codec kCodecs[] = {
    {"png", [](const UNI::String& p) { return std::make_unique<Internal::PngWriter>(p); }},
    {"jpeg", [](const UNI::String& p) { return std::make_unique<Internal::JpgWriter>(p, 90); }},
    {"webp", [](const UNI::String& p) { return std::make_unique<Internal::WebPWriter>(p, 90); }},
    {"daz", MakeDaz},
};

TEST(DazWriterSave, FullDisk_KeepsTheOldPictureByteForByte) {
    const Image picture = Noise(128);
    for (const Codec& codec : kCodecs) {
        SCOPED_TRACE(codec.name);
        testsupport::TempDir dir;
        const std::filesystem::path path = dir / "picture";
        const UNI::String name(path.string());
        auto small = codec.make(name);
        ASSERT_NE(small, nullptr);
        ASSERT_TRUE(small->save(Noise(4)));
        const std::vector<uint8_t> old = testsupport::ReadFileBytes(path);

        for (uint64_t limit : {uint64_t{0}, uint64_t{old.size() + 1}}) {
            SCOPED_TRACE(limit);
            const auto outcome = testsupport::RunWithFileSizeLimit(limit, [&] {
                auto writer = codec.make(name);
                return writer != nullptr && writer->save(picture);
            });
            ASSERT_TRUE(outcome.exited) << "signal " << outcome.signal;
            EXPECT_FALSE(outcome.answer) << "a full disk reported as success";
            EXPECT_EQ(testsupport::ReadFileBytes(path), old);
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
                << "a temporary was left behind";
        }
        auto writer = codec.make(name);
        ASSERT_TRUE(writer->save(picture));
        EXPECT_GT(testsupport::ReadFileBytes(path).size(), old.size() + 1);
    }
}

}  // namespace
