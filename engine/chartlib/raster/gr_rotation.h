#pragma once
// The rotation context of the raster library: an angle kept normalised to
// (-180, 180] degrees with its sine and cosine in 10-bit fixed point, a
// centre, and the description of a rotated copy of an image area by three
// shears (stored for the drawing engine; nothing here reads the area fields
// or the shears). Points are rotated and straightened in 64-bit integers,
// rounding half away from zero.

#include <cstdint>

struct GR_ROT_CONTEXT {
    double angle;         // radians
    double reducedAngle;  // radians, within a quarter turn of the quadrant's axis
    int32_t quadrant;     // 1..4
    int32_t centerX;
    int32_t centerY;
    const void* areaSource;
    int32_t srcOrgX;
    int32_t srcOrgY;
    int32_t destOrgX;
    int32_t destOrgY;
    int32_t areaMaxX;  // width - 1
    int32_t areaMaxY;  // height - 1
    int64_t sin1024;
    int64_t cos1024;
    int64_t shearX;  // -1024 * tan(reducedAngle / 2)
    int64_t shearY;  // 1024 * sin(reducedAngle)
};

uint32_t gr_ResetRotationContext(GR_ROT_CONTEXT* rot);
uint32_t gr_SetRotationAngle(GR_ROT_CONTEXT* rot, double degrees);
uint32_t gr_GetRotationAngle(const GR_ROT_CONTEXT* rot, double* degrees);
uint32_t gr_StepRotationAngle(GR_ROT_CONTEXT* rot, double degrees);
uint32_t gr_SetCenterOfRotation(GR_ROT_CONTEXT* rot, int32_t x, int32_t y);
uint32_t gr_SetRotationAreaSource(GR_ROT_CONTEXT* rot, const void* source);
uint32_t gr_SetRotationAreaDim(GR_ROT_CONTEXT* rot, int32_t w, int32_t h);
uint32_t gr_SetRotationAreaSrcOrg(GR_ROT_CONTEXT* rot, int32_t x, int32_t y);
uint32_t gr_SetRotationAreaDestOrg(GR_ROT_CONTEXT* rot, int32_t x, int32_t y);

uint32_t gr_RotatePoint(const GR_ROT_CONTEXT* rot, int32_t x, int32_t y, int32_t* outX,
                        int32_t* outY);
uint32_t gr_RotatePointFromCenter(const GR_ROT_CONTEXT* rot, int32_t x, int32_t y, int32_t* outX,
                                  int32_t* outY);
uint32_t gr_PutStraightPoint(const GR_ROT_CONTEXT* rot, int32_t x, int32_t y, int32_t* outX,
                             int32_t* outY);
uint32_t gr_PutStraightPointToCenter(const GR_ROT_CONTEXT* rot, int32_t x, int32_t y, int32_t* outX,
                                     int32_t* outY);
