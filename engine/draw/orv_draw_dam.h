#pragma once
// The terrain drawer: a coloured height map, contour lines or hill shading
// of the terrain data sets over a view, drawn into an image of the drawing
// context's size. The terrain library reads the tiles and paints; this class
// chooses the data sets, the resolution, the colours and the buffers.
//
// Height maps and contours are painted at a power-of-two resolution (so
// tiles are read at their own levels) into a sample image and scaled once
// into the output. Buffers are allocated at the first drawing and reused.
//
// StopDrawing may come from another thread during Draw: the drawing ends
// with kStopped once the library has seen the abort flag.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/mapdb/image/color.h"
#include "engine/mapdb/image/image.h"
#include "engine/mapdb/image/pixel_format.h"

namespace Orvane {

class OrvDamContext;

class OrvDrawDam {
public:
    // Bits; hill shading stands alone.
    enum damType : int { kContours = 1, kHeightMap = 2, kHillShading = 4 };
    enum Result : int { kFailed = 0, kDrawn = 1, kNothing = 2, kZoomTooHigh = 3, kStopped = 4 };

    static constexpr uint32_t sClearColor = 0x00FFFFFFu;  // 16- and 32-bit images
    static constexpr uint8_t sClearColorIndex = 255;      // 8-bit images
    // Height classes in metres: -100 to 0 in 128 steps, then 20 m steps.
    static const std::array<float, 256> sHeightmapIntervals;
    // Three bytes (red, green, blue) per height class; the best-range ramp
    // is used below zoom level 5.
    static const std::array<uint8_t, 256 * 3> sHeightmapPalette;
    static const std::array<uint8_t, 256 * 3> sHeightmapPalette_BestRange;

    OrvDrawDam(int width, int height, bool enabled, int pixelRatio);
    virtual ~OrvDrawDam();
    OrvDrawDam(const OrvDrawDam&) = delete;
    OrvDrawDam& operator=(const OrvDrawDam&) = delete;

    void InitDamContext();
    void DeinitDamContext();
    void AllocateBuffers();

    int Draw(const OrvGeoRect& view, int zoomLevel, int type,
             Velmarsh::Daz::Image::PixelFormat format);
    Velmarsh::Daz::Image::Image& GetImage() { return mOutput; }
    void StopDrawing();

    static void ClearImage(Velmarsh::Daz::Image::Image& image);
    // Up to `capacity` contour levels (interval in metres, colour in the
    // format); the number written.
    static int GetContours(int zoomLevel, int32_t* values, uint32_t* colours, int capacity,
                           Velmarsh::Daz::Image::PixelFormat format);
    // No height is looked up here: always false, nothing written.
    bool GetDamValue(const OrvGeoPoint& point, float* height, float* depth);

    OrvDamContext* GetDamContextForTests() { return mContext.get(); }

private:
    int DrawDataSets(const OrvGeoRect& view, const OrvGeoRect& square, const OrvGeoRect& sample,
                     float scale, int zoomLevel, int type, Velmarsh::Daz::Image::PixelFormat format,
                     int tileCapacity, bool& anyBound);
    bool ScaleSampleIntoOutput(float scale);

    std::unique_ptr<OrvDamContext> mContext;
    bool mEnabled;
    std::atomic<int> mStop{0};
    int mWidth;
    int mHeight;
    int mRatio;
    std::vector<uint8_t> mWork;  // the contour tracer's buffer
    std::vector<uint8_t> mOutputPixels;
    std::vector<uint8_t> mSamplePixels;
    std::vector<uint8_t> mScratchPixels;
    Velmarsh::Daz::Image::Image mOutput;
    Velmarsh::Daz::Image::Image mSample;
    Velmarsh::Daz::Image::Image mScratch;
};

}  // namespace Orvane
