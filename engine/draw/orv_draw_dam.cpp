/*
 * Paints terrain by driving the terrain library over the data sets selected for a view. Draw
 * checks the request, allocates on first use, replaces the view by a square of its height and
 * works out the sample area. DrawDataSets then binds one data set at a time, loads its tiles,
 * paints, and releases it before the next. Hill shading goes straight into mOutput; height maps
 * and contours go into mSample, which is scaled into mOutput. One context and one set of images
 * serve all data sets, so drawings on the same object must not overlap.
 */
#include "engine/draw/orv_draw_dam.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/foundation/text/orv_debug_stream.h"
#include "engine/mapdb/image/itl_image_tools.h"
#include "engine/tiles/orv_dam_manager.h"

namespace Orvane {

namespace {

using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::Image;
using Velmarsh::Daz::Image::PixelFormat;

// The library answers the paint calls are compared with; any other answer counts as neither drawn
// nor stopped.
constexpr int kLibraryDrawn = 0;
constexpr int kLibraryStopped = -15;
constexpr int32_t kContextLoadBuffer = 0xC0000;
constexpr int32_t kContextBlocks = 1200;
constexpr std::size_t kWorkBufferBytes = 4800000;
// Handed to DrawContourLines together with mWork, so change it with kWorkBufferBytes in view:
// 4800000 bytes over 100000 is 48 bytes each.
constexpr int kContourCapacity = 100000;

// One fixed colour of a ramp. Ramp walks the anchors forwards, so their indexes must rise
// strictly; two equal ones could make its span zero.
struct Anchor {
    int index;
    uint8_t rgb[3];
};

// A ramp through the anchors, linear between them; entries before the first
// anchor take its colour.
template <std::size_t N>
constexpr std::array<uint8_t, 768> Ramp(const Anchor (&anchors)[N]) {
    std::array<uint8_t, 768> out{};
    for (int i = 0; i < 256; ++i) {
        // k becomes the last anchor at or before i, or stays 0 when i lies before the first one.
        std::size_t k = 0;
        while (k + 1 < N && anchors[k + 1].index <= i) ++k;
        for (int c = 0; c < 3; ++c) {
            int value = anchors[k].rgb[c];
            if (k + 1 < N && i > anchors[k].index) {
                const int span = anchors[k + 1].index - anchors[k].index;
                const int step = i - anchors[k].index;
                // The product is taken before the division to keep precision, and the quotient
                // truncates towards zero. Entry 90 of kOrdinary lies 7 steps into the 13 from 83
                // to 96, so its red is 15 + (0 - 15) * 7 / 13 = 15 - 8 = 7.
                value += (anchors[k + 1].rgb[c] - anchors[k].rgb[c]) * step / span;
            }
            out[static_cast<std::size_t>(i * 3 + c)] = static_cast<uint8_t>(value);
        }
    }
    return out;
}

constexpr Anchor kOrdinary[] = {
    {0, {15, 21, 161}},     {83, {15, 21, 161}},    {96, {0, 61, 252}},     {112, {86, 169, 255}},
    {127, {190, 226, 250}}, {128, {240, 239, 225}}, {176, {195, 191, 147}}, {208, {143, 159, 108}},
    {224, {115, 160, 111}}, {255, {223, 231, 232}},
};
// Brighter land from entry 133 on, most of all at the top of the ramp; it
// leaves the ordinary ramp at entry 132, whose colour it starts from.
constexpr Anchor kBestRangeLand[] = {
    {132, {237, 235, 219}}, {176, {205, 203, 160}}, {208, {160, 178, 128}},
    {224, {172, 193, 166}}, {255, {239, 253, 247}},
};

// The ordinary ramp below entry 133, the best-range land from it on.
constexpr std::array<uint8_t, 768> BestRange() {
    std::array<uint8_t, 768> out = Ramp(kBestRangeLand);
    const std::array<uint8_t, 768> ordinary = Ramp(kOrdinary);
    // 133 entries of three bytes, so entry 132 is the last ordinary one. There the ordinary ramp
    // gives 240 - 3, 239 - 4, 225 - 6 = (237, 235, 219), the same as the first land anchor, so no
    // colour step shows at the seam. Changing either table near 132 means checking this again.
    for (std::size_t i = 0; i < 133 * 3; ++i) out[i] = ordinary[i];
    return out;
}

constexpr std::array<float, 256> Intervals() {
    std::array<float, 256> out{};
    for (int i = 0; i < 256; ++i) {
        // 0.78125 is 100 / 128, so entry 0 is -100, entry 64 is -50 and entry 128 exactly 0; from
        // there entry 129 is 20 and entry 255 is 2540. The values rise throughout.
        out[static_cast<std::size_t>(i)] = i <= 128 ? -100.0f + 0.78125f * static_cast<float>(i)
                                                    : 20.0f * static_cast<float>(i - 128);
    }
    return out;
}

int BitsPerPixel(PixelFormat format) { return Color::FormatToBpp(format); }

// Points `image` at `buffer` (grown when the packed rows need more) as a
// width x height picture of the format; the buffer stays the drawer's.
bool PointAt(Image& image, std::vector<uint8_t>& buffer, int width, int height,
             PixelFormat format) {
    // Rows are padded to a multiple of four bytes: 101 pixels of 16 bits take 202 bytes and are
    // stored in 204.
    const std::size_t row =
        (static_cast<std::size_t>(width) * (BitsPerPixel(format) / 8) + 3) & ~std::size_t{3};
    const std::size_t bytes = row * static_cast<std::size_t>(height);
    // Growing may move the storage, so the image is given its pointer only afterwards. The buffer
    // never shrinks, which lets pictures of different sizes and formats share it.
    if (buffer.size() < bytes) buffer.resize(bytes, 0);
    return image.Set(width, height, format, buffer.data(), static_cast<uint32_t>(bytes), false);
}

// Describes the same pixels without copying them; the result is valid only while the image's
// buffer stays where it is.
itlImage ItlOf(Image& image) {
    itlImage out;
    out.pixels = image.pixels;
    out.width = image.width;
    out.height = image.height;
    out.bytesPerPixel = image.depth;
    out.bufferSize = image.size;
    return out;
}

// Leaves the bound data set: its tiles released, the context unbound.
void Leave(OrvDamContext& context) {
    // The tiles are released while the context is still bound to the data set they came from.
    context.ReleaseAllLoadedDamTiles();
    OrvDamManager::Unbind(&context);
}

}  // namespace

const std::array<float, 256> OrvDrawDam::sHeightmapIntervals = Intervals();
const std::array<uint8_t, 768> OrvDrawDam::sHeightmapPalette = Ramp(kOrdinary);
const std::array<uint8_t, 768> OrvDrawDam::sHeightmapPalette_BestRange = BestRange();

OrvDrawDam::OrvDrawDam(int width, int height, bool enabled, int pixelRatio)
    : mEnabled(enabled), mWidth(width), mHeight(height), mRatio(pixelRatio) {}

OrvDrawDam::~OrvDrawDam() {
    // The images point into the pixel vectors, so they are cleared while those vectors still
    // exist.
    mOutput.Clear();
    mSample.Clear();
    mScratch.Clear();
    DeinitDamContext();
}

void OrvDrawDam::InitDamContext() {
    if (!mContext) mContext = std::make_unique<OrvDamContext>(kContextLoadBuffer, kContextBlocks);
}

// Draw uses the context without a check, and AllocateBuffers returns early once mWork is filled,
// so InitDamContext has to run before any further Draw.
void OrvDrawDam::DeinitDamContext() { mContext.reset(); }

void OrvDrawDam::AllocateBuffers() {
    // A filled mWork marks the whole allocation as done. It is sized last, so if an earlier resize
    // throws, the next call tries again.
    if (!mWork.empty()) return;
    InitDamContext();
    // Negative sizes become 0 before the cast, which would otherwise wrap them to huge values. The
    // ratio counts twice because it stretches both sides: 512 x 512 at ratio 2 is 1048576 pixels.
    const std::size_t pixels = static_cast<std::size_t>(std::max(0, mWidth)) *
                               static_cast<std::size_t>(std::max(0, mHeight)) *
                               static_cast<std::size_t>(mRatio) * static_cast<std::size_t>(mRatio);
    mOutputPixels.resize(pixels * 2, 0);
    mSamplePixels.resize(pixels * 2, 0);
    // Eight bytes per output pixel hold the largest scratch picture, twice the width and twice the
    // height at two bytes each.
    mScratchPixels.resize(pixels * 8, 0);
    mWork.resize(kWorkBufferBytes, 0);
}

void OrvDrawDam::StopDrawing() {
    // The context is made once, before the first drawing, and kept.
    if (mContext) mContext->SetAbortDrawingFlag(1);
    // Two flags carry the request: the context's is for the library during a paint call, while
    // mStop is read by DrawDataSets after each data set it has painted.
    mStop.store(1);
}

void OrvDrawDam::ClearImage(Image& image) {
    if (image.pixels == nullptr) return;
    const int bits = BitsPerPixel(image.format);
    if (image.format == PixelFormat::Indexed8) {
        for (int y = 0; y < image.height; ++y) {
            // Goes row by row over width bytes because stride may be larger; the padding is left
            // alone.
            std::memset(image.pixels + static_cast<std::size_t>(y) * image.stride, sClearColorIndex,
                        static_cast<std::size_t>(image.width));
        }
        return;
    }
    // Images of any other depth are left unchanged.
    if (bits == 16 || bits == 32) image.Fill(Color(sClearColor));
}

int OrvDrawDam::GetContours(int zoomLevel, int32_t* values, uint32_t* colours, int capacity,
                            PixelFormat format) {
    if (capacity <= 0 || values == nullptr || colours == nullptr) return 0;
    const auto convert = [format](uint32_t argb) { return Color(argb).Pixel(format); };
    // The second level is five times the first, so its darker lines fall on every fifth one: 20
    // and 100 below zoom 3, 40 and 200 from there on. With room for one level only the finer is
    // written.
    values[0] = zoomLevel < 3 ? 20 : 40;
    colours[0] = convert(0xFF8C8C8Cu);
    if (capacity < 2) return 1;
    values[1] = zoomLevel < 3 ? 100 : 200;
    colours[1] = convert(0xFF404040u);
    return 2;
}

bool OrvDrawDam::GetDamValue(const OrvGeoPoint& /*point*/, float* /*height*/, float* /*depth*/) {
    // No value is looked up at a point: the outputs stay as the caller set them.
    return true;
}

int OrvDrawDam::Draw(const OrvGeoRect& view, int zoomLevel, int type, PixelFormat format) {
    if (!mEnabled || BitsPerPixel(format) > 16) return kFailed;
    // Hill shading needs an 8-bit image and cannot be combined; contours, height map or both (1 to
    // 3) need Rgb565. A mixed value such as 5 fails.
    if (type == kHillShading) {
        if (format != PixelFormat::Indexed8) return kFailed;
    } else if (type <= 0 || type > (kContours | kHeightMap) || format != PixelFormat::Rgb565) {
        return kFailed;
    }
    AllocateBuffers();

    // The square of the view's height from its south-west corner.
    const double side = view.upperRight.y - view.lowerLeft.y;
    OrvGeoRect square;
    square.lowerLeft = view.lowerLeft;
    square.upperRight = OrvGeoPoint(view.lowerLeft.x + side, view.lowerLeft.y + side);
    if (zoomLevel > 7) return kZoomTooHigh;

    const int w = mWidth * mRatio;
    const int h = mHeight * mRatio;
    if (!PointAt(mOutput, mOutputPixels, w, h, format) ||
        !PointAt(mSample, mSamplePixels, w, h, format)) {
        return kFailed;
    }
    if (format == PixelFormat::Indexed8) {
        mOutput.palette.resize(256);
        for (uint32_t k = 0; k < 256; ++k) {
            // An opaque grey ramp, so an 8-bit value shows as its own brightness: entry 128 is
            // 0xFF808080.
            mOutput.palette[k] = Color(0xFF000000u + k * 0x010101u);
        }
    }
    ClearImage(mOutput);
    const int tileCapacity = OrvDamManager::GetMaxNumTilesbyCoverage(square);

    OrvGeoRect sample = square;
    float scale = 1.0f;
    if (type != kHillShading) {
        const double squareWidth = square.upperRight.x - square.lowerLeft.x;
        // World units per unscaled pixel, rounded up, then raised to a power of two. A square
        // 100000 wide on 512 pixels gives m = 196 and p = 256, so the sample spans 131072 about
        // the same centre and scale is 1.31072. As p is at least m, the sample is never narrower
        // than the square.
        const int m = static_cast<int>(std::ceil(squareWidth / std::max(1, mWidth)));
        int p = 1;
        while (p < m) p <<= 1;
        const double cx = (square.lowerLeft.x + square.upperRight.x) / 2.0;
        const double cy = (square.lowerLeft.y + square.upperRight.y) / 2.0;
        const double halfW = static_cast<double>(p) * mWidth / 2.0;
        const double halfH = static_cast<double>(p) * mHeight / 2.0;
        sample.lowerLeft = OrvGeoPoint(cx - halfW, cy - halfH);
        sample.upperRight = OrvGeoPoint(cx + halfW, cy + halfH);
        scale = squareWidth > 0 ? static_cast<float>(2.0 * halfW / squareWidth) : 1.0f;
        ClearImage(mSample);
    }

    // An earlier StopDrawing leaves this flag set, so it is lowered before the library paints
    // again.
    mContext->SetAbortDrawingFlag(0);
    bool anyBound = false;
    return DrawDataSets(view, square, sample, scale, zoomLevel, type, format, tileCapacity,
                        anyBound);
}

bool OrvDrawDam::ScaleSampleIntoOutput(float scale) {
    itlImage source = ItlOf(mSample);
    itlImage destination = ItlOf(mOutput);
    // Centre is mapped to centre, as the sample area and the square share their midpoint;
    // enlarging by scale brings the square back to the output's full width.
    itlScaleRotateImage(source, destination, mSample.width / 2, mSample.height / 2,
                        mOutput.width / 2, mOutput.height / 2, kItlNearest, scale, scale, 0.0f);
    return true;
}

int OrvDrawDam::DrawDataSets(const OrvGeoRect& view, const OrvGeoRect& square,
                             const OrvGeoRect& sample, float scale, int zoomLevel, int type,
                             PixelFormat format, int tileCapacity, bool& anyBound) {
    std::vector<OrvDamManager::DdsKeyT> keys;
    if (OrvDamManager::SelectDdsInRect(view, keys) == 0) return kNothing;
    // At least one element, so that data() has storage behind it even when the capacity is zero.
    std::vector<int32_t> ids(static_cast<std::size_t>(std::max(1, tileCapacity)));
    OrvDamContext& context = *mContext;
    const int w = mOutput.width;
    const int h = mOutput.height;
    bool anyDrawn = false;
    try {
        for (const OrvDamManager::DdsKeyT key : keys) {
            // From a successful Bind on, every way out of this pass must unbind, and must release
            // the tiles too once some are loaded; that is what Leave does.
            if (OrvDamManager::Bind(&context, key) != 1) continue;
            int32_t count = static_cast<int32_t>(ids.size());
            if (tileCapacity <= 0 ||
                !OrvDamManager::SelectTilesInBindedDds(&context, square, ids.data(), count)) {
                OrvDamManager::Unbind(&context);
                continue;
            }
            std::vector<int32_t> loaded;
            for (int32_t i = 0; i < count; ++i) {
                if (context.LoadDamTile(ids[static_cast<std::size_t>(i)])) {
                    loaded.push_back(ids[static_cast<std::size_t>(i)]);
                }
            }
            if (loaded.empty()) {
                OrvDamManager::Unbind(&context);
                continue;
            }
            // Set once a tile has loaded, not at Bind. It decides at the end between kFailed and
            // kNothing.
            anyBound = true;
            if (!context.ReleaseBlocksProTiles(loaded.data(),
                                               static_cast<int32_t>(loaded.size()))) {
                Leave(context);
                return kFailed;
            }
            bool stopped = false;
            // Converted anew for each data set, since the result depends on which one is bound.
            const OrvGeoRect area = context.WorldToDataset(sample);
            if (type == kHillShading) {
                if (!PointAt(mScratch, mScratchPixels, 2 * w, 2 * h, PixelFormat::Indexed8)) {
                    Leave(context);
                    return kFailed;
                }
                const int answer = context.DrawShadingTexture(area, mOutput, mScratch);
                stopped = answer == kLibraryStopped;
                anyDrawn = anyDrawn || answer == kLibraryDrawn;
            } else {
                bool drawn = false;
                if ((type & kHeightMap) != 0) {
                    if (!PointAt(mScratch, mScratchPixels, 2 * w, 2 * h, format)) {
                        Leave(context);
                        return kFailed;
                    }
                    context.SetHeightMap(256, sHeightmapIntervals.data(),
                                         zoomLevel < 5 ? sHeightmapPalette_BestRange.data()
                                                       : sHeightmapPalette.data());
                    const int answer = context.DrawHeightmapTexture(area, mSample, mScratch);
                    stopped = answer == kLibraryStopped;
                    drawn = drawn || answer == kLibraryDrawn;
                }
                // Contours follow the height map into the same sample, so the lines lie on top of
                // the colours. A stopped height map skips them.
                if ((type & kContours) != 0 && !stopped) {
                    if (!PointAt(mScratch, mScratchPixels, w + 1, h + 1, format)) {
                        Leave(context);
                        return kFailed;
                    }
                    int32_t values[2];
                    uint32_t colours[2];
                    const int levels = GetContours(zoomLevel, values, colours, 2, format);
                    const int answer = context.DrawContourLines(
                        area, mSample, levels, values, colours, mWork.data(), kContourCapacity);
                    stopped = answer == kLibraryStopped;
                    drawn = drawn || answer == kLibraryDrawn;
                }
                // mSample is cleared once per Draw, not between data sets, so each scaling also
                // takes along what earlier ones painted.
                if (drawn) ScaleSampleIntoOutput(scale);
                anyDrawn = anyDrawn || drawn;
            }
            Leave(context);
            // Checked after Leave, so a stopped drawing holds no tiles or binding. mStop also
            // catches a request the library's answer did not report, and is lowered here so that
            // it ends only one drawing.
            if (stopped || mStop.load() != 0) {
                mStop.store(0);
                return kStopped;
            }
        }
    } catch (...) {
        // Nothing stays loaded or bound after a failure inside the loop.
        Leave(context);
        OrvDebugStream(OrvDebugStream::kImmediate) << "OrvDrawDam::Draw trap exception!! \n";
        return kFailed;
    }
    // One painted data set is enough for kDrawn, even if others gave nothing.
    if (anyDrawn) return kDrawn;
    return anyBound ? kFailed : kNothing;
}

}  // namespace Orvane
