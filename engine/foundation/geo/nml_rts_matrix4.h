#pragma once

// Placement of the 3-D view camera as a rigid 4 x 4 matrix, and the blending
// between two placements used by animated camera moves.

namespace nml {

struct CVec3d {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// Row-major 4 x 4: rows 0-2, columns 0-2 hold the frame's axes (row 0 the
// first axis, row 2 the third); column 3 of those rows is 0; row 3 holds the
// translation and 1.
class CRtsMatrix4 {
public:
    static const double mIdentity[16];
    static const CRtsMatrix4 kIdentity;
    static const CVec3d kYAxis;
    static const CVec3d kNegZAxis;

    bool mIsIdentity = true;
    // The 3 x 3 part is orthonormal, so its inverse is its transpose.
    bool mIsRigid = true;
    double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    CVec3d Row(int r) const { return {m[r * 4], m[r * 4 + 1], m[r * 4 + 2]}; }
    CVec3d Translation() const { return {m[12], m[13], m[14]}; }

    // The inverse placement: the transpose for a rigid frame, otherwise the
    // 3 x 3 inverse by cofactors; the flags are copied.
    CRtsMatrix4 GetInverse() const;
};

// Each writes the blend of a and b at parameter t into *out; t outside 0..1
// extrapolates. Translation is blended linearly, orientation as a swing of
// a's third axis onto b's followed by a twist of the first axes, both scaled
// by t.
void InterpolateTranslation(const CRtsMatrix4& a, const CRtsMatrix4& b, double t, CRtsMatrix4* out);
void InterpolateRotation(const CRtsMatrix4& a, const CRtsMatrix4& b, double t, CRtsMatrix4* out);
void InterpolateMatrix(const CRtsMatrix4& a, const CRtsMatrix4& b, double t, CRtsMatrix4* out);

}  // namespace nml
