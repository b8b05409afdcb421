#pragma once
// Integer and floating trigonometry of the semicircle geometry. The integer
// operations run the same algorithms as the MTH_ fixed-point routines:
// angles in semicircles, ratios, sines and cosines in Q31 (2^31 = 1.0, the
// largest value 2^31 - 1).

#include <cstdint>

#include "engine/storage/geo/geo_point.h"

namespace Velmarsh::Razurarez::Semicircles {

class Math {
public:
    Math() = delete;

    // a / b in Q31. When |a| >= |b| (|INT_MIN| counted as 2^31) the result
    // saturates: 2^31 - 1 for equal signs, INT_MIN otherwise.
    static int32_t FixedDivide(int32_t a, int32_t b);

    // Sine of a semicircle angle in Q31.
    static int32_t FixedSin(const Type& angle);

    // The sine and cosine kernels for an angle already in [-45, 45) degrees.
    static int32_t Sin(int32_t angle);
    static int32_t Cos(int32_t angle);

    // atan2(y, x) in semicircles; x = 0 gives +-90 degrees by the sign of y
    // (+90 for y = 0 too); 180 degrees is INT_MIN + 1.
    static int32_t FixedArctangent(const Type& x, const Type& y);

    // atan(r) in semicircles for a Q31 ratio 0 <= r <= 1.
    static int32_t LimitedDomainArctangent(int32_t r);

    // The rational kernel: a tangent in 2^-32 units (|t| <= 2^30) to
    // 2^-32 half-turns.
    static int32_t LimitedRangeArctangent(int32_t t);

    // atan2 into [-pi, pi).
    static double Arctangent(double y, double x);

    // a brought into [-pi, pi).
    static double PiModulus(double a);

    // Square root rounded to nearest, at most 2^32 - 1.
    static uint32_t FixedSquareRoot(uint64_t n);

    // sqrt(c^2 - a^2), the other leg of a right triangle; 0 when |a| >= |c|.
    static uint32_t FixedTriangleSideLength(int32_t c, int32_t a);

    // The flattening correction (radians of arc) of a great-circle range S
    // between points whose unit vectors have the z components z1 and z2.
    static float Perturb(float z1, float z2, float sinS, float cosS, float S);

    // Unit normal of the great circle through a and b.
    static void CalculateNormalVectorToPlaneThroughPointsAndEarthsCentroid(const Point& a,
                                                                           const Point& b,
                                                                           double normal[3]);

    // Latitude where the great circle of the normal passes the longitude.
    static int32_t CalculateLatitudeUsing(const double normal[3], const Type& longitude);
};

}  // namespace Velmarsh::Razurarez::Semicircles
