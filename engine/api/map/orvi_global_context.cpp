/*
 * Holds the chart view's screen globals and derives them from the current device. The tile side
 * follows from the device kind, the view side from the tile side and the screen diagonal, and the
 * zoom limits from table entries divided by the tile side. Until the initializer runs, readers see
 * the starting values below.
 */
#include "engine/api/map/orvi_global_context.h"

#include <cmath>

#include "host/device/host_device.h"

std::int32_t CHART_SQUARE_SIDE = 256;
std::int32_t CHART_VIEW_SIDE = 512;
std::int32_t CHART_POI_SIDE = 512;
std::int32_t CHART_AMK_SIDE = 512;
float DEVICE_SCREEN_SCALE = 1.0f;
float DEVICE_SCREEN_SCALE_TEXT = 1.0f;
float DEVICE_SCREEN_SCALE_APP = 1.0f;
float VIEW_SQUARE_RATIO = 2.0f;
float MAX_METERS_PER_UNITS = 31745.5f;
float MIN_METERS_PER_UNITS = 0.973f;
std::int32_t CHART_MINZOOM_INDEX = 0;

// Even indices roughly double, each odd one lies about a third above its even
// neighbour; the values are used exactly as listed, not as powers.
std::int32_t mapZoomLevels[kMapZoomLevelCount] = {
    32,     42,     64,     84,      126,     166,     250,     332,     498,
    662,    994,    1324,   1986,    2646,    3970,    5292,    7938,    10582,
    15874,  21164,  31748,  42328,   63494,   84656,   126984,  169310,  253966,
    338620, 507930, 677238, 1015858, 1354474, 2031712, 2708946, 4063420,
};

void InitializeGlobalContextVars() {
    const host::Device& device = host::Device::Current();
    const host::DeviceProfile profile = device.Profile();
    const double widthPt = device.ScreenWidthPt();
    const double heightPt = device.ScreenHeightPt();
    const bool pad = profile.idiom == host::UserInterfaceIdiom::kPad;

    const std::int32_t tileSide = pad ? 512 : 256;
    // Tiles twice as wide need a higher index for a similar closest zoom: 126 / 512 is about 0.246
    // metres per point, 64 / 256 is 0.25.
    const std::int32_t minZoomIndex = pad ? 4 : 2;

    const double diagonal = std::sqrt(widthPt * widthPt + heightPt * heightPt);
    // Rounding up keeps whole tiles and a side no shorter than the diagonal, so the square covers
    // the screen at any rotation about its centre. A 768 x 1024 pad has a diagonal of 1280, 2.5
    // tiles, giving 3 and a side of 1536.
    const float tilesPerSide = std::ceil(static_cast<float>(diagonal / tileSide));
    const auto viewSide = static_cast<std::int32_t>(static_cast<float>(tileSide) * tilesPerSide);

    std::int32_t textSide = viewSide;
    if (pad) {
        const float longer = static_cast<float>(widthPt > heightPt ? widthPt : heightPt);
        // On a pad the text square spans only the longer screen side, rounded up to a multiple of
        // 128: 1180 becomes 1280.
        textSide = static_cast<std::int32_t>(std::ceil(longer / 128.0f) * 128.0f);
    }

    const auto scale = static_cast<float>(profile.screenScale);
    DEVICE_SCREEN_SCALE_APP = scale;
    DEVICE_SCREEN_SCALE = scale;
    DEVICE_SCREEN_SCALE_TEXT = scale;
    CHART_SQUARE_SIDE = tileSide;
    CHART_VIEW_SIDE = viewSide;
    CHART_POI_SIDE = textSide;
    CHART_AMK_SIDE = viewSide;
    VIEW_SQUARE_RATIO = static_cast<float>(viewSide) / static_cast<float>(tileSide);
    // The last table entry is the farthest level: 4063420 / 256 is about 15873 metres per point.
    MAX_METERS_PER_UNITS =
        static_cast<float>(mapZoomLevels[kMapZoomLevelCount - 1]) / static_cast<float>(tileSide);
    MIN_METERS_PER_UNITS =
        static_cast<float>(mapZoomLevels[minZoomIndex]) / static_cast<float>(tileSide);
    CHART_MINZOOM_INDEX = minZoomIndex;
}
