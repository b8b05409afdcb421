#pragma once
// The map's zoom model: metres per point (MPU) snapped to the zoom-level
// table, one zoom step in and out, the MPU at which a chart square is an
// even number of points, engine zoom numbers, the zoom-level limits per map
// kind and the latitude clamp of a new centre. The map manager's zoom
// methods are made of these.

#include <cstdint>

// Snaps an MPU to the level table, after clamping it into the zoom limits:
// an exact level stays; between two levels rule 0 takes the farther one,
// rule 2 the nearer one (a tie takes the closer level), any other rule the
// closer one.
float OrviBestMpuForMpu(float mpu, std::int32_t rule);

// The extents side of one zoom step in (next) or out (previous) from the
// level nearest the given extents side.
float OrviNextZoomExtentSide(float extentSide);
float OrviPrevZoomExtentSide(float extentSide);

// The MPU near `mpu` at which one chart square of its level is an even
// number of points, with the level and the level's scale factor.
struct OrviAlignedZoom {
    double mpu = 0;
    std::int32_t level = 0;
    float scaleFactor = 1;
};
OrviAlignedZoom OrviMpuToAvoidTilesMisalignment(float mpu);

// The level index of an extents side (0 at or below level 0, 34 when none
// fits).
std::int32_t OrviZoomLevelForExtentSide(float extentSide);

// MPU just inside the level of an engine zoom number.
float OrviMpuForOrvaneZoom(std::int32_t zoom, bool easyView, bool pad);

// Zoom-level index limits of the default charts (type 0) and the weather
// maps (type 1).
struct OrviZoomLevelsLimits {
    OrviZoomLevelsLimits();
    // False (nothing stored) when min > max or the type is unknown.
    bool setLimits(std::int32_t min, std::int32_t max, std::int32_t type);
    std::int32_t defaultMin;
    std::int32_t defaultMax = 34;
    std::int32_t weatherMin;
    std::int32_t weatherMax = 34;
};

// A centre y moved so that the square of side `side` stays within the
// Mercator band, widened by marginM on both sides; the southern limit wins
// when both apply.
std::int32_t OrviClampCenterLatitude(std::int32_t y, std::int32_t side, std::int32_t marginM);
