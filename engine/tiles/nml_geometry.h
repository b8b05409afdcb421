#pragma once
// Small 3-D geometry values of the 3-D view: points, screen points and
// axis-aligned boxes.

#include <cmath>

namespace nml {

template <class T>
struct TmplPoint3d {
    T x{};
    T y{};
    T z{};
};

// A screen point; u and v are carried for texture users.
template <class T>
struct TmplPointXYUV {
    T x{};
    T y{};
    T u{};
    T v{};
};

template <class T>
struct CBox {
    T xMin{};
    T xMax{};
    T yMin{};
    T yMax{};
    T zMin{};
    T zMax{};

    // Euclidean distance from p to the box (0 inside); *nearest gets the
    // box point nearest to p.
    T Distance(const TmplPoint3d<T>& p, TmplPoint3d<T>* nearest) const {
        const auto clamp = [](T v, T lo, T hi) { return v < lo ? lo : (v > hi ? hi : v); };
        const TmplPoint3d<T> n{clamp(p.x, xMin, xMax), clamp(p.y, yMin, yMax),
                               clamp(p.z, zMin, zMax)};
        if (nearest) *nearest = n;
        const T dx = p.x - n.x, dy = p.y - n.y, dz = p.z - n.z;
        return static_cast<T>(std::sqrt(dx * dx + dy * dy + dz * dz));
    }
};

}  // namespace nml
