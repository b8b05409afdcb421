/*
 * Translates between map scale, visible extent and an index into mapZoomLevels, whose entries are
 * sides of one chart square. Dividing an entry by CHART_SQUARE_SIDE gives metres per unit, and
 * multiplying it by VIEW_SQUARE_RATIO gives an extents side. The scans rely on the table rising
 * with the index, so a lower index is a closer view. Only OrviZoomLevelsLimits holds state.
 */
#include "engine/api/map/orvi_map_zoom.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/api/map/orvi_global_context.h"
#include "engine/api/map/orvi_mercator.h"

namespace {

constexpr int kLastLevel = kMapZoomLevelCount - 1;  // 34

float LevelMpu(int j) {
    return static_cast<float>(mapZoomLevels[j]) / static_cast<float>(CHART_SQUARE_SIDE);
}

// The level whose extents side is nearest; the lower index wins ties.
int NearestLevel(float extentSide) {
    const auto side = static_cast<std::int64_t>(extentSide);
    std::int64_t best = 10LL * mapZoomLevels[kLastLevel];
    int found = 0;
    for (int j = 0; j < kLastLevel; ++j) {
        const auto levelSide = static_cast<std::int64_t>(VIEW_SQUARE_RATIO * mapZoomLevels[j]);
        const std::int64_t distance = std::llabs(levelSide - side);
        if (distance < best) {
            best = distance;
            found = j;
        }
    }
    return found;
}

}  // namespace

float OrviBestMpuForMpu(float mpu, std::int32_t rule) {
    if (mpu > MAX_METERS_PER_UNITS) {
        return MAX_METERS_PER_UNITS;
    }
    if (mpu < MIN_METERS_PER_UNITS) {
        return MIN_METERS_PER_UNITS;
    }
    // The fraction is dropped so that g can be compared with the integer table. A match returns
    // mpu itself rather than the entry's own MPU.
    const auto g = static_cast<std::int64_t>(static_cast<float>(CHART_SQUARE_SIDE) * mpu);
    for (int j = 0; j < kLastLevel; ++j) {
        const std::int64_t closer = mapZoomLevels[j];
        const std::int64_t farther = mapZoomLevels[j + 1];
        if (g == closer) {
            return mpu;
        }
        if (closer < g && g < farther) {
            if (rule == 0) {
                return LevelMpu(j + 1);
            }
            if (rule == 2) {
                return farther - g < g - closer ? LevelMpu(j + 1) : LevelMpu(j);
            }
            return LevelMpu(j);
        }
    }
    // Reached when g lies below the first entry or at or beyond the last one.
    return mpu;
}

float OrviNextZoomExtentSide(float extentSide) {
    const int j = NearestLevel(extentSide);
    int k = 0;
    // Both branches land on an even index, so 8 and 9 both step to 6. Levels 0 to 3 go to level 0.
    if (j % 2 == 0 && j >= 3) {
        k = j - 2;
    } else if (j % 2 == 1 && j >= 5) {
        k = j - 3;
    }
    return VIEW_SQUARE_RATIO * static_cast<float>(mapZoomLevels[k]);
}

float OrviPrevZoomExtentSide(float extentSide) {
    const int j = NearestLevel(extentSide);
    int k = kLastLevel;
    // Also lands on even indexes: 8 goes to 10 and 9 to 12, while 33 ends on the last level.
    if (j % 2 == 0 && j < 33) {
        k = j + 2;
    } else if (j % 2 == 1 && j <= 31) {
        k = j + 3;
    }
    return VIEW_SQUARE_RATIO * static_cast<float>(mapZoomLevels[k]);
}

std::int32_t OrviZoomLevelForExtentSide(float extentSide) {
    const float ratio = VIEW_SQUARE_RATIO;
    if (extentSide <= ratio * static_cast<float>(mapZoomLevels[0])) {
        return 0;
    }
    for (int j = 0; j < kLastLevel; ++j) {
        if (ratio * static_cast<float>(mapZoomLevels[j]) <= extentSide &&
            extentSide < ratio * static_cast<float>(mapZoomLevels[j + 1])) {
            return j;
        }
    }
    return kLastLevel;
}

OrviAlignedZoom OrviMpuToAvoidTilesMisalignment(float mpu) {
    OrviAlignedZoom out;
    const auto s = static_cast<float>(static_cast<std::int64_t>(mpu * CHART_VIEW_SIDE));
    out.level = OrviZoomLevelForExtentSide(s);
    const float squareSide = mpu * static_cast<float>(CHART_VIEW_SIDE) / VIEW_SQUARE_RATIO;
    out.scaleFactor =
        squareSide > 0 ? static_cast<float>(mapZoomLevels[out.level]) / squareSide : 1.0f;
    auto n = static_cast<std::int64_t>(std::lround(out.scaleFactor * CHART_SQUARE_SIDE));
    // An odd count is raised, so 231 points become 232. The MPU is then derived from this count,
    // while scaleFactor keeps the unrounded ratio.
    if (n % 2 != 0) {
        ++n;
    }
    out.mpu = n > 0 ? static_cast<double>(mapZoomLevels[out.level]) / static_cast<double>(n)
                    : static_cast<double>(mpu);
    return out;
}

float OrviMpuForOrvaneZoom(std::int32_t zoom, bool easyView, bool pad) {
    if (zoom <= 0) {
        return MIN_METERS_PER_UNITS;
    }
    // Zoom 5 with neither easy view nor pad gives 10 + 8 - 1 = 17. Zoom 14 gives 35, which is
    // capped at the last level. The 2LL keeps a huge zoom from overflowing before the cap.
    const std::int64_t index =
        std::min<std::int64_t>(2LL * zoom + (easyView ? 6 : 8) + (pad ? 1 : -1), kLastLevel);
    return static_cast<float>(mapZoomLevels[index] - 1) / static_cast<float>(CHART_SQUARE_SIDE);
}

OrviZoomLevelsLimits::OrviZoomLevelsLimits()
    : defaultMin(CHART_MINZOOM_INDEX), weatherMin(CHART_MINZOOM_INDEX) {}

bool OrviZoomLevelsLimits::setLimits(std::int32_t min, std::int32_t max, std::int32_t type) {
    if (min > max || (type != 0 && type != 1)) {
        return false;
    }
    if (CHART_MINZOOM_INDEX == 4) {  // pads show two levels closer
        min += 2;
        max += 2;
    }
    // The cap comes after the pad shift: there a request for 0 to 10 becomes 2 to 12 and is stored
    // as 4 to 12.
    const std::int32_t storedMin = std::max(min, CHART_MINZOOM_INDEX);
    const std::int32_t storedMax = std::min(max, kLastLevel);
    (type == 0 ? defaultMin : weatherMin) = storedMin;
    (type == 0 ? defaultMax : weatherMax) = storedMax;
    return true;
}

std::int32_t OrviClampCenterLatitude(std::int32_t y, std::int32_t side, std::int32_t marginM) {
    const std::int64_t half = side / 2;
    std::int64_t out = y;
    if (out + half > static_cast<std::int64_t>(kOrviSquareBandTopM) + marginM) {
        // With side 2,000,000 and no margin, y = 15,000,000 would reach 16,000,000, so the centre
        // moves down to 14,433,199.
        out = static_cast<std::int64_t>(kOrviSquareBandTopM) + marginM - half;
    }
    if (out - half < static_cast<std::int64_t>(kOrviSquareBandBottomM) - marginM) {
        out = half - marginM + kOrviSquareBandBottomM;
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(out, INT32_MIN, INT32_MAX));
}
