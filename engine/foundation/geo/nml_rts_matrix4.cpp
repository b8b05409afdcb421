/*
 * Blends two camera placements and inverts a single one. InterpolateMatrix fills one output in two
 * passes, translation and then orientation, which write separate elements of the matrix.
 * Orientation is split into a swing that brings the third axes together and a twist that then
 * lines up the first axes. GetInverse picks its method from the identity and rigid flags, so code
 * that changes the elements has to keep those flags true to them.
 */
#include "engine/foundation/geo/nml_rts_matrix4.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace nml {

const double CRtsMatrix4::mIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const CRtsMatrix4 CRtsMatrix4::kIdentity{};
const CVec3d CRtsMatrix4::kYAxis{0.0, 1.0, 0.0};
const CVec3d CRtsMatrix4::kNegZAxis{0.0, 0.0, -1.0};

namespace {

constexpr double kPi = 3.141592653589793;

double Dot(const CVec3d& a, const CVec3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

CVec3d Cross(const CVec3d& a, const CVec3d& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Leaves a zero-length axis alone (antiparallel frames; callers avoid them)
// and skips the division for an axis that is already unit length.
CVec3d Normalised(const CVec3d& v) {
    const double len = std::sqrt(Dot(v, v));
    if (len == 0.0 || len == 1.0) return v;
    return {v.x / len, v.y / len, v.z / len};
}

// Angle in degrees between two unit vectors from their dot product; values a
// rounding step outside [-1, 1] are taken as the end points.
double AngleDeg(double d) {
    // std::acos returns NaN for an argument even slightly above 1, and that would spread through
    // the whole blended matrix.
    if (d > 1.0) return 0.0;
    if (d < -1.0) return 180.0;
    return std::acos(d) * 180.0 / kPi;
}

// r is filled only when identity is false and is all zeros otherwise, so the flag must be tested
// before r is used, as Apply does.
struct Rotation {
    double r[3][3];
    bool identity;
};

// Rotation by phi degrees about the unit axis n. The quarter turns used by
// camera presets are exact so that repeated moves do not drift.
Rotation AxisAngle(const CVec3d& n, double phiDeg) {
    Rotation rot{};
    // With no angle the axis is not used. Parallel vectors rely on this, as their cross product is
    // zero and gives no direction.
    if (phiDeg == 0.0) {
        rot.identity = true;
        return rot;
    }
    double s, c;
    // Here std::cos would give a tiny non-zero value instead of 0.
    if (phiDeg == 270.0) {
        s = -1.0;
        c = 0.0;
    } else if (phiDeg == -270.0) {
        s = 1.0;
        c = 0.0;
    } else {
        const double rad = phiDeg * kPi / 180.0;
        s = std::sin(rad);
        c = std::cos(rad);
    }
    // Rodrigues' rotation formula for column vectors, counter-clockwise for a positive angle: 90
    // degrees about (0, 0, 1) takes (1, 0, 0) to (0, 1, 0). It needs n at unit length, otherwise
    // the result also scales.
    const double k = 1.0 - c;
    rot.identity = false;
    rot.r[0][0] = c + n.x * n.x * k;
    rot.r[0][1] = n.x * n.y * k - n.z * s;
    rot.r[0][2] = n.x * n.z * k + n.y * s;
    rot.r[1][0] = n.y * n.x * k + n.z * s;
    rot.r[1][1] = c + n.y * n.y * k;
    rot.r[1][2] = n.y * n.z * k - n.x * s;
    rot.r[2][0] = n.z * n.x * k - n.y * s;
    rot.r[2][1] = n.z * n.y * k + n.x * s;
    rot.r[2][2] = c + n.z * n.z * k;
    return rot;
}

CVec3d Apply(const Rotation& rot, const CVec3d& v) {
    if (rot.identity) return v;
    return {rot.r[0][0] * v.x + rot.r[0][1] * v.y + rot.r[0][2] * v.z,
            rot.r[1][0] * v.x + rot.r[1][1] * v.y + rot.r[1][2] * v.z,
            rot.r[2][0] * v.x + rot.r[2][1] * v.y + rot.r[2][2] * v.z};
}

void CopyOrientation(const CRtsMatrix4& from, CRtsMatrix4* out) {
    // Two identities already share the same orientation, so out can keep its flag. After
    // InterpolateTranslation has cleared that flag, the nine values are copied instead.
    if (out->mIsIdentity && from.mIsIdentity) return;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) out->m[row * 4 + col] = from.m[row * 4 + col];
    }
    out->mIsRigid = from.mIsRigid;
    // Cleared even when from is an identity, because out's translation is not looked at here and
    // may be non-zero.
    out->mIsIdentity = false;
}

}  // namespace

void InterpolateTranslation(const CRtsMatrix4& a, const CRtsMatrix4& b, double t,
                            CRtsMatrix4* out) {
    // Elements 12 to 14 are the translation. The end points are copied, since a + (b - a) need not
    // give back exactly b in floating point. Between 10 and 20, t = 0.25 gives 12.5.
    for (int i = 12; i < 15; ++i) {
        if (t == 0.0) {
            out->m[i] = a.m[i];
        } else if (t == 1.0) {
            out->m[i] = b.m[i];
        } else {
            out->m[i] = a.m[i] + (b.m[i] - a.m[i]) * t;
        }
    }
    out->mIsIdentity = false;
}

void InterpolateRotation(const CRtsMatrix4& a, const CRtsMatrix4& b, double t, CRtsMatrix4* out) {
    if (t == 0.0) {
        CopyOrientation(a, out);
        return;
    }
    if (t == 1.0) {
        CopyOrientation(b, out);
        return;
    }
    const CVec3d za = a.Row(2), zb = b.Row(2);
    const CVec3d xa = a.Row(0), xb = b.Row(0);

    const double swingDeg = AngleDeg(Dot(za, zb));
    const CVec3d swingAxis = Normalised(Cross(za, zb));
    // The whole swing is applied here, whatever t is. Only once the third axes coincide is the
    // remaining difference between the first axes a pure turn about that shared axis, which makes
    // the twist angle meaningful.
    const CVec3d xSwung = Apply(AxisAngle(swingAxis, swingDeg), xa);

    const double twistDeg = AngleDeg(Dot(xSwung, xb));
    const CVec3d twistAxis = Normalised(Cross(xSwung, xb));

    // Both angles are scaled by the same t, so a 90 degree swing at t = 0.5 turns by 45 degrees.
    const Rotation swing = AxisAngle(swingAxis, t * swingDeg);
    const Rotation twist = AxisAngle(twistAxis, t * twistDeg);
    for (int row = 0; row < 3; ++row) {
        // The swing has to come before the twist, as the twist axis was found in the swung
        // position and rotations do not commute.
        const CVec3d r = Apply(twist, Apply(swing, a.Row(row)));
        out->m[row * 4 + 0] = r.x;
        out->m[row * 4 + 1] = r.y;
        out->m[row * 4 + 2] = r.z;
    }
    // Rotating a's rows preserves their lengths and the angles between them, so the result is as
    // rigid as a.
    out->mIsRigid = a.mIsRigid;
    out->mIsIdentity = false;
}

void InterpolateMatrix(const CRtsMatrix4& a, const CRtsMatrix4& b, double t, CRtsMatrix4* out) {
    InterpolateTranslation(a, b, t, out);
    InterpolateRotation(a, b, t, out);
}

}  // namespace nml

namespace nml {

CRtsMatrix4 CRtsMatrix4::GetInverse() const {
    CRtsMatrix4 r;
    r.mIsIdentity = mIsIdentity;
    r.mIsRigid = mIsRigid;
    if (mIsIdentity) {
        std::copy(std::begin(mIdentity), std::end(mIdentity), r.m);
        return r;
    }
    // a(i, j): the coefficient of input j in output i, with a point mapping
    // to m[0]x + m[4]y + m[8]z + m[12] and so on.
    auto a = [this](int i, int j) { return m[j * 4 + i]; };
    double inv[3][3];
    if (mIsRigid) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) inv[i][j] = a(j, i);
    } else {
        // The cofactors of the first row serve twice: they give the determinant and, scaled, the
        // first column of the inverse. This branch needs a non-zero determinant.
        const double c00 = a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1);
        const double c01 = a(1, 2) * a(2, 0) - a(1, 0) * a(2, 2);
        const double c02 = a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0);
        const double det = a(0, 0) * c00 + a(0, 1) * c01 + a(0, 2) * c02;
        const double k = 1.0 / det;
        inv[0][0] = c00 * k;
        inv[1][0] = c01 * k;
        inv[2][0] = c02 * k;
        inv[0][1] = (a(0, 2) * a(2, 1) - a(0, 1) * a(2, 2)) * k;
        inv[1][1] = (a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0)) * k;
        inv[2][1] = (a(0, 1) * a(2, 0) - a(0, 0) * a(2, 1)) * k;
        inv[0][2] = (a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1)) * k;
        inv[1][2] = (a(0, 2) * a(1, 0) - a(0, 0) * a(1, 2)) * k;
        inv[2][2] = (a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0)) * k;
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) r.m[j * 4 + i] = inv[i][j];
        // Undoing p' = A p + t gives p = A^-1 p' - A^-1 t, so the new translation is the old one
        // turned by the inverse and negated. With no rotation, (5, 0, 0) becomes (-5, 0, 0).
        r.m[12 + i] = -(inv[i][0] * m[12] + inv[i][1] * m[13] + inv[i][2] * m[14]);
        r.m[i * 4 + 3] = 0.0;
    }
    r.m[15] = 1.0;
    return r;
}

}  // namespace nml
