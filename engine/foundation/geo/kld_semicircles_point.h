#pragma once
// The compact semicircle position of the service clients, track and
// weather code: one unit is 180 / 2^31 degrees, and INT32_MIN in either
// field marks "no value". Degrees that would fall outside int32 (+180)
// saturate at the int32 ends.

#include <cstdint>

namespace vmh::KLD {

class SemiCirclesPoint {
public:
    static constexpr int32_t kNoValue = INT32_MIN;

    SemiCirclesPoint() = default;
    SemiCirclesPoint(int latitude, int longitude) : latitude(latitude), longitude(longitude) {}

    // A "no value" field yields -2147483648.0.
    void ToDegree(double& lat, double& lon) const;
    // Truncated toward zero.
    void FromDegree(double lat, double lon);
    static double SemiCirclesToDegree(int value);
    static int SemiCirclesFromDegree(double degrees);

    // Engine Mercator metres; (0, 0) and false for a latitude beyond 83
    // degrees or a field without a value.
    bool ToMM(double& x, double& y) const;
    // From engine Mercator metres; (0, 0) and false for an invalid northing.
    bool FromMM(double x, double y);

    bool IsValid() const { return latitude != kNoValue && longitude != kNoValue; }

    int32_t latitude = 0;
    int32_t longitude = 0;
};

}  // namespace vmh::KLD
