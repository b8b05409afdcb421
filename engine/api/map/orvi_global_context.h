#pragma once
// The screen globals of the chart view: tile and view sides in points, the
// pixel ratios, the zoom-level table and the zoom limits. Plain memory with
// no lock: written on the main thread at start-up (InitializeGlobalContextVars,
// then the engine start) and by the map manager; every other thread only
// reads them, and is made after those writes.

#include <cstdint>

inline constexpr int kMapZoomLevelCount = 35;

// Side in points of one chart tile.
extern std::int32_t CHART_SQUARE_SIDE;
// Side in points of the square view holding the tiles: the smallest multiple
// of CHART_SQUARE_SIDE not below the screen diagonal.
extern std::int32_t CHART_VIEW_SIDE;
// Side in points of the square text-drawing context.
extern std::int32_t CHART_POI_SIDE;
// Equal to CHART_VIEW_SIDE; kept for callers that read it.
extern std::int32_t CHART_AMK_SIDE;
// Pixel ratios of the tile contexts, the text context and the app.
extern float DEVICE_SCREEN_SCALE;
extern float DEVICE_SCREEN_SCALE_TEXT;
extern float DEVICE_SCREEN_SCALE_APP;
// Tiles per view side (always a whole number).
extern float VIEW_SQUARE_RATIO;
// Zoom limits in metres per point (farthest and closest).
extern float MAX_METERS_PER_UNITS;
extern float MIN_METERS_PER_UNITS;
// Index into mapZoomLevels of the closest zoom allowed.
extern std::int32_t CHART_MINZOOM_INDEX;
// Mercator metres one chart tile covers at each level, 0 closest, 34 farthest.
extern std::int32_t mapZoomLevels[kMapZoomLevelCount];

// Computes the globals from the main screen and the device kind. The app
// calls it first thing in main; nothing in the engine does.
void InitializeGlobalContextVars();
