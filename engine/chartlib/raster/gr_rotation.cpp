/*
 * Keeps a rotation angle with its fixed-point sine and cosine in a context the caller owns, and
 * turns points by it in either direction. gr_ResetRotationContext or gr_SetRotationAngle must fill
 * the sine and cosine first, since the point functions only read them. The two functions that work
 * about the centre shift the point, call the plain ones and shift the result back.
 */
#include "engine/chartlib/raster/gr_rotation.h"

#include <cmath>

#include "engine/chartlib/raster/gr_context.h"

namespace {

// Degrees to radians as the angle has always been stored (a float-precision
// value of pi / 180); kept so stored angles read back unchanged.
constexpr double kRadiansPerDegree = 0.017453292520882225;
constexpr double kDegreesPerRadian = 57.29577951;

// Fixed point with 10 fractional bits back to an integer, half away from zero.
inline int32_t Round1024(int64_t v) {
    return static_cast<int32_t>((v >= 0 ? v + 512 : v - 512) / 1024);
}

}  // namespace

uint32_t gr_ResetRotationContext(GR_ROT_CONTEXT* rot) {
    *rot = GR_ROT_CONTEXT{};
    rot->quadrant = 1;
    rot->cos1024 = 1024;
    return GR_OK;
}

uint32_t gr_SetRotationAngle(GR_ROT_CONTEXT* rot, double degrees) {
    float d = static_cast<float>(degrees);
    if (!std::isfinite(d))
        d = 0.0f;  // no angle to normalise; an infinite one must not reach the integer casts
    // Whole turns come off first: 725 loses 720 and becomes 5, -540 gains 720 and becomes 180. A
    // rest above 180 then drops one more turn.
    if (d > 360.0f)
        d += static_cast<float>(static_cast<int64_t>(static_cast<double>(d) / 360.0) * -360);
    else if (d <= -180.0f)
        d += static_cast<float>((static_cast<int64_t>(static_cast<double>(d) / -360.0) + 1) * 360);
    if (d > 180.0f) d -= 360.0f;
    rot->angle = static_cast<double>(d) * kRadiansPerDegree;
    double reduced;
    // The nearest axis is taken out so that the rest stays in [-45, 45): 100 gives quadrant 2 and
    // 10, -170 gives quadrant 3 and 10.
    if (d >= -45.0f && d < 45.0f) {
        rot->quadrant = 1;
        reduced = d;
    } else if (d >= 45.0f && d < 135.0f) {
        rot->quadrant = 2;
        reduced = static_cast<double>(d) - 90.0;
    } else if (d >= -135.0f && d < -45.0f) {
        rot->quadrant = 4;
        reduced = static_cast<double>(d) + 90.0;
    } else {
        rot->quadrant = 3;
        reduced = d > 0.0f ? static_cast<double>(d) - 180.0 : static_cast<double>(d) + 180.0;
    }
    rot->reducedAngle = reduced * kRadiansPerDegree;
    // The casts cut toward zero: the cosine of 30 degrees, 886.8 in 1024ths, is stored as 886.
    rot->sin1024 = static_cast<int64_t>(std::sin(rot->angle) * 1024.0);
    rot->cos1024 = static_cast<int64_t>(std::cos(rot->angle) * 1024.0);
    rot->shearX = static_cast<int64_t>(-1024.0 * std::tan(rot->reducedAngle / 2.0));
    rot->shearY = static_cast<int64_t>(1024.0 * std::sin(rot->reducedAngle));
    // Angle 0 discards the destination offset, so an offset meant to last must be set after the
    // angle.
    if (rot->angle == 0.0) {
        rot->destOrgX = 0;
        rot->destOrgY = 0;
    }
    return GR_OK;
}

uint32_t gr_GetRotationAngle(const GR_ROT_CONTEXT* rot, double* degrees) {
    *degrees = rot->angle * kDegreesPerRadian;
    return GR_OK;
}

// The sum is normalised again, so 170 stepped by 20 reads back as about -170.
uint32_t gr_StepRotationAngle(GR_ROT_CONTEXT* rot, double degrees) {
    double current = 0.0;
    gr_GetRotationAngle(rot, &current);
    return gr_SetRotationAngle(rot, current + degrees);
}

uint32_t gr_SetCenterOfRotation(GR_ROT_CONTEXT* rot, int32_t x, int32_t y) {
    rot->centerX = x;
    rot->centerY = y;
    return GR_OK;
}

uint32_t gr_SetRotationAreaSource(GR_ROT_CONTEXT* rot, const void* source) {
    rot->areaSource = source;
    return GR_OK;
}

uint32_t gr_SetRotationAreaDim(GR_ROT_CONTEXT* rot, int32_t w, int32_t h) {
    rot->areaMaxX = w - 1;
    rot->areaMaxY = h - 1;
    return GR_OK;
}

uint32_t gr_SetRotationAreaSrcOrg(GR_ROT_CONTEXT* rot, int32_t x, int32_t y) {
    rot->srcOrgX = x;
    rot->srcOrgY = y;
    return GR_OK;
}

uint32_t gr_SetRotationAreaDestOrg(GR_ROT_CONTEXT* rot, int32_t x, int32_t y) {
    rot->destOrgX = x;
    rot->destOrgY = y;
    return GR_OK;
}

uint32_t gr_RotatePoint(const GR_ROT_CONTEXT* rot, int32_t x, int32_t y, int32_t* outX,
                        int32_t* outY) {
    *outX = Round1024(x * rot->cos1024 - y * rot->sin1024);
    *outY = Round1024(y * rot->cos1024 + x * rot->sin1024);
    return GR_OK;
}

// With centre (100, 100), no offset and 90 degrees, (110, 100) becomes (10, 0), turns to (0, 10)
// and lands on (100, 110).
uint32_t gr_RotatePointFromCenter(const GR_ROT_CONTEXT* rot, int32_t x, int32_t y, int32_t* outX,
                                  int32_t* outY) {
    int32_t rx = 0;
    int32_t ry = 0;
    gr_RotatePoint(rot, x - rot->centerX, y - rot->centerY, &rx, &ry);
    *outX = rx + rot->centerX + rot->destOrgX;
    *outY = ry + rot->centerY + rot->destOrgY;
    return GR_OK;
}

// Applies the transposed matrix, the inverse turn: at 30 degrees (100, 0) rotates to (87, 50),
// which comes back as (100, 0).
uint32_t gr_PutStraightPoint(const GR_ROT_CONTEXT* rot, int32_t x, int32_t y, int32_t* outX,
                             int32_t* outY) {
    *outX = Round1024(x * rot->cos1024 + y * rot->sin1024);
    *outY = Round1024(y * rot->cos1024 - x * rot->sin1024);
    return GR_OK;
}

uint32_t gr_PutStraightPointToCenter(const GR_ROT_CONTEXT* rot, int32_t x, int32_t y, int32_t* outX,
                                     int32_t* outY) {
    int32_t sx = 0;
    int32_t sy = 0;
    // The destination offset was added after the turn, so it has to come off before the turn back.
    gr_PutStraightPoint(rot, x - rot->centerX - rot->destOrgX, y - rot->centerY - rot->destOrgY,
                        &sx, &sy);
    *outX = sx + rot->centerX;
    *outY = sy + rot->centerY;
    return GR_OK;
}
