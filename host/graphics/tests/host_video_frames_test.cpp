#include "host/graphics/host_video_frames.h"

#include <gtest/gtest.h>

#include <vector>

namespace host {
namespace {

// A picture whose pixel (x, y) has red x * 40 and green y * 40, so where a
// pixel went after a turn can be read back.
ImageRef Numbered(int w, int h) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w * h * 4));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &pixels[static_cast<std::size_t>((y * w + x) * 4)];
            p[0] = static_cast<std::uint8_t>(x * 40);
            p[1] = static_cast<std::uint8_t>(y * 40);
            p[2] = 0;
            p[3] = 255;
        }
    }
    return Image::fromRGBA(w, h, std::move(pixels));
}

class VideoFramesTest : public testing::Test {
protected:
    void TearDown() override { ClearVideoFrames(); }
    void Register(const std::string& path, ImageRef image, AffineTransform t = {}) {
        RegisterVideoFrames(path, [image, t](double s) -> std::optional<VideoFrame> {
            if (s > 2.0) return std::nullopt;  // a two-second clip
            return VideoFrame{image, t};
        });
    }
    // The source pixel (as red/40, green/40) at an output pixel.
    static std::pair<int, int> SourceAt(const Image& image, int x, int y) {
        const Color c = image.pixelAt(x, y);
        return {static_cast<int>(std::lround(c.red * 255 / 40)),
                static_cast<int>(std::lround(c.green * 255 / 40))};
    }
};

TEST_F(VideoFramesTest, OnlyRegisteredFilesAndTimesHaveFrames) {
    EXPECT_FALSE(VideoFrameAt("/nowhere.mov", 0));
    const ImageRef picture = Numbered(4, 2);
    Register("/clip.mov", picture);
    ASSERT_TRUE(VideoFrameAt("/clip.mov", 1.0 / 60));
    EXPECT_EQ(VideoFrameAt("/clip.mov", 1.0 / 60)->image, picture);
    EXPECT_FALSE(VideoFrameAt("/clip.mov", 3.0)) << "past the end";
    EXPECT_FALSE(VideoFrameAt("/clip.mov", -1.0));
    EXPECT_FALSE(VideoFrameAt("/clip.mov", std::nan("")));
    EXPECT_FALSE(VideoFrameAt("/other.mov", 0));
    RegisterVideoFrames("/clip.mov", {});
    EXPECT_FALSE(VideoFrameAt("/clip.mov", 0)) << "an empty registration forgets the file";
    RegisterVideoFrames("/empty.mov",
                        [](double) { return std::optional<VideoFrame>(VideoFrame{}); });
    EXPECT_FALSE(VideoFrameAt("/empty.mov", 0)) << "a frame without a picture is none";
}

struct TurnCase {
    const char* name;
    AffineTransform transform;
    int width, height;  // upright
    // Where the source's corner pixels (0,0) and (3,1) land.
    int x00, y00, x31, y31;
};

class UprightFrames : public VideoFramesTest, public testing::WithParamInterface<TurnCase> {};

TEST_P(UprightFrames, ThePreferredTransformTurnsThePictureUpright) {
    const TurnCase& c = GetParam();
    Register("/clip.mov", Numbered(4, 2), c.transform);
    const ImageRef upright = UprightVideoFrameAt("/clip.mov", 0.5);
    ASSERT_TRUE(upright);
    EXPECT_EQ(upright->pixelWidth(), c.width);
    EXPECT_EQ(upright->pixelHeight(), c.height);
    EXPECT_EQ(SourceAt(*upright, c.x00, c.y00), std::make_pair(0, 0));
    EXPECT_EQ(SourceAt(*upright, c.x31, c.y31), std::make_pair(3, 1));
}

INSTANTIATE_TEST_SUITE_P(
    Turns, UprightFrames,
    testing::Values(TurnCase{"identity", {}, 4, 2, 0, 0, 3, 1},
                    // A quarter turn (portrait recorded by the camera).
                    TurnCase{"quarter", {0, 1, -1, 0, 2, 0}, 2, 4, 1, 0, 0, 3},
                    TurnCase{"half", {-1, 0, 0, -1, 4, 2}, 4, 2, 3, 1, 0, 0},
                    TurnCase{"three_quarters", {0, -1, 1, 0, 0, 4}, 2, 4, 0, 3, 1, 0},
                    TurnCase{"mirrored", {-1, 0, 0, 1, 4, 0}, 4, 2, 3, 0, 0, 1}),
    [](const testing::TestParamInfo<TurnCase>& info) { return std::string(info.param.name); });

TEST_F(VideoFramesTest, ADegenerateTransformGivesNoPicture) {
    Register("/flat.mov", Numbered(4, 2), AffineTransform{0, 0, 0, 0, 0, 0});
    EXPECT_FALSE(UprightVideoFrameAt("/flat.mov", 0));
    EXPECT_FALSE(UprightVideoFrameAt("/unknown.mov", 0));
}

}  // namespace
}  // namespace host
