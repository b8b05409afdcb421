/*
 * Models a perspective camera over a flat world whose sea plane is y = 0, and works out from it
 * which map tiles are in view and how fine their resolution must be. The camera looks along its
 * own negative z axis. A setter given a new value stores it, moves statusId on and refreshes the
 * derived values that depend on it. UpdateTileProp compares a tile's statusId with the camera's
 * and recomputes stale tiles. The free functions convert between heights and map units per pixel,
 * and between world, polar and map coordinates.
 */
#include "engine/tiles/uv_camera.h"

#include <cfloat>
#include <cmath>

#include "engine/foundation/geo/orv_geo_point.h"

namespace uv {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kWorldWidth = 40076600.0;
constexpr double kHalfWorld = 20038300.0;

double Rad(double deg) { return deg * kPi / 180.0; }

// Sine and cosine with the exact values at the angles the view uses most.
void SinCos(double deg, double* s, double* c) {
    // std::cos(Rad(270.0)) is a tiny non-zero number, which would tilt a straight-down view
    // slightly. -270 is listed too because UpdateMatrix passes the negated pitch.
    if (deg == 0.0) {
        *s = 0.0;
        *c = 1.0;
    } else if (deg == 270.0) {
        *s = -1.0;
        *c = 0.0;
    } else if (deg == -270.0) {
        *s = 1.0;
        *c = 0.0;
    } else {
        *s = std::sin(Rad(deg));
        *c = std::cos(Rad(deg));
    }
}

Point3d Apply(const nml::CRtsMatrix4& m, const Point3d& p) {
    return {m.m[0] * p.x + m.m[4] * p.y + m.m[8] * p.z + m.m[12],
            m.m[1] * p.x + m.m[5] * p.y + m.m[9] * p.z + m.m[13],
            m.m[2] * p.x + m.m[6] * p.y + m.m[10] * p.z + m.m[14]};
}

}  // namespace

CCamera::CCamera() {
    UpdateMatrix();
    inverseMatrix = viewMatrix.GetInverse();
    inverseDirty = false;
    UpdateCullVectAndHFov();
    UpdateWorldCullVect();
    UpdateScreenDistance();
    UpdateBestVisRes();
}

void CCamera::UpdateStatusId() {
    // Adding in unsigned avoids signed overflow: 2147483647 is followed by -2147483648, and the
    // ids then climb to -2, whose successor is 1.
    if (statusId == -2) {
        statusId = 1;
    } else {
        // Wraps through the int32 range; -1 and 0 are never reached from -2.
        statusId = static_cast<int32_t>(static_cast<uint32_t>(statusId) + 1U);
        if (statusId == 0) statusId = 1;
    }
}

void CCamera::SetViewport(int width, int height) {
    if (width == viewportWidth && height == viewportHeight) return;
    viewportWidth = width;
    viewportHeight = height;
    screenRect[0] = -width / 2.0;
    screenRect[1] = -height / 2.0;
    screenRect[2] = width / 2.0;
    screenRect[3] = height / 2.0;
    UpdateStatusId();
    UpdateCullVectAndHFov();
    UpdateWorldCullVect();
    UpdateScreenDistance();
    UpdateBestVisRes();
}

void CCamera::SetPos(const Point3d& p) {
    if (p.x == position.x && p.y == position.y && p.z == position.z) return;
    position = p;
    UpdateStatusId();
    // The world cull normals are directions from the eye, so a move leaves them valid and they
    // aren't recomputed.
    UpdateMatrix();
    UpdateBestVisRes();
}

// The angles are stored as given. Other methods compare the pitch with 180, 270 and 360, so a
// straight-down view must be passed as 270, not -90.
void CCamera::SetRot(double h, double p) {
    if (h == heading && p == pitch) return;
    if (h != heading) {
        heading = h;
        sinHeading = std::sin(Rad(h));
        cosHeading = std::cos(Rad(h));
    }
    if (p != pitch) {
        pitch = p;
        SinCos(p, &sinPitch, &cosPitch);
        absSinPitch = std::fabs(sinPitch);
        absCosPitch = std::fabs(cosPitch);
        cosOverSinPitch = absCosPitch / absSinPitch;
        UpdateExtBillb2dYOffsetFactor();
    }
    UpdateStatusId();
    UpdateMatrix();
    UpdateBestVisRes();
    UpdateWorldCullVect();
}

void CCamera::SetVFov(double degrees) {
    if (degrees == vFov) return;
    vFov = degrees;
    UpdateStatusId();
    UpdateCullVectAndHFov();
    UpdateWorldCullVect();
    UpdateScreenDistance();
    UpdateBestVisRes();
}

void CCamera::SetNearFarPlane(double n, double f) {
    if (n == nearPlane && f == farPlane) return;
    nearPlane = n;
    farPlane = f;
    depthRange = f - n;
    depthProduct = 2.0 * n * f;
    UpdateStatusId();
    UpdateDepthEpsApproxCoeff();
}

void CCamera::SetPixelRatio(float ratio) {
    if (ratio == pixelRatio) return;
    pixelRatio = ratio;
    UpdateStatusId();
    UpdateBestVisRes();
}

bool CCamera::SetTileDistEval(int mode) {
    if (mode != 1 && mode != 2) return false;
    if (mode != tileDistEval) {
        tileDistEval = mode;
        optResFactor1 = mode == 1 ? k2dOptResFact1 : k3dOptResFact1;
        optResFactor2 = mode == 1 ? k2dOptResFact2 : k3dOptResFact2;
        UpdateStatusId();
    }
    return true;
}

bool CCamera::SetRatioForResEval(int mode) {
    if (mode != 1 && mode != 2) return false;
    if (mode != ratioForResEval) {
        ratioForResEval = mode;
        ratioForRes = mode == 1 ? kRatioForRes1 : kRatioForRes2;
        UpdateStatusId();
    }
    return true;
}

void CCamera::UpdateMatrix() {
    // At heading 0 and pitch 270 the rotation's rows come out as (1, 0, 0), (0, 0, -1) and (0, 1,
    // 0): screen up is world -z, and the camera's backward axis points up, so it looks down.
    double sh = 0, ch = 1, sp = 0, cp = 1;
    SinCos(-heading, &sh, &ch);
    SinCos(-pitch, &sp, &cp);
    // Rows of the rotation are the camera axes; m[4 * column + row].
    const double r[3][3] = {{ch, 0.0, sh}, {sp * sh, cp, -sp * ch}, {-cp * sh, sp, cp * ch}};
    double* m = viewMatrix.m;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) m[col * 4 + row] = r[row][col];
        m[12 + row] = -(r[row][0] * position.x + r[row][1] * position.y + r[row][2] * position.z);
        m[row * 4 + 3] = 0.0;
    }
    m[15] = 1.0;
    viewMatrix.mIsIdentity = false;
    viewMatrix.mIsRigid = true;
    inverseDirty = true;

    if (pitch == 90.0 || pitch == 270.0) {
        horizontalDir[0] = horizontalDir[1] = horizontalDir[2] = 0.0;
    } else {
        horizontalDir[0] = -m[2];
        horizontalDir[1] = 0.0;
        horizontalDir[2] = -m[10];
    }
    double len = std::hypot(horizontalDir[0], horizontalDir[2]);
    // The length is the size of the pitch's cosine, so within about 0.06 degrees of vertical the
    // facing direction is unusable and the screen's up axis stands in. Looking straight down at
    // heading 0 gives (0, 0, -1).
    if (len < 0.001) {
        horizontalDir[0] = m[1];
        horizontalDir[2] = m[9];
        len = std::hypot(horizontalDir[0], horizontalDir[2]);
    }
    if (len != 0.0 && len != 1.0) {
        horizontalDir[0] /= len;
        horizontalDir[2] /= len;
    }
}

// Rebuilds the cached inverse on demand. It writes members, so the const SeaPlaneIntersection
// inverts the matrix itself.
const nml::CRtsMatrix4& CCamera::Inverse() {
    if (inverseDirty) {
        inverseMatrix = viewMatrix.GetInverse();
        inverseDirty = false;
    }
    return inverseMatrix;
}

void CCamera::UpdateCullVectAndHFov() {
    const double v = Rad(vFov / 2.0);
    const double aspect = static_cast<double>(viewportWidth) / viewportHeight;
    // The tangents of the half angles scale with the aspect ratio, not the angles: 90 degrees high
    // at 2:1 gives about 126.9 wide, not 180.
    hFov = 2.0 * std::atan(std::tan(v) * aspect) * 180.0 / kPi;
    const double eta = Rad(hFov / 2.0);
    // Unit normals of the four side planes in camera space, pointing out of the view. The planes
    // pass through the eye, so a positive dot product means outside and equals the distance.
    const double c[4][3] = {{-std::cos(eta), 0.0, std::sin(eta)},
                            {std::cos(eta), 0.0, std::sin(eta)},
                            {0.0, std::cos(v), std::sin(v)},
                            {0.0, -std::cos(v), std::sin(v)}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) cullVectors[i][j] = c[i][j];
}

void CCamera::UpdateWorldCullVect() {
    const nml::CRtsMatrix4& inv = Inverse();
    for (int i = 0; i < 4; ++i) {
        const double* c = cullVectors[i];
        for (int j = 0; j < 3; ++j)
            worldCullVectors[i][j] = inv.m[j] * c[0] + inv.m[4 + j] * c[1] + inv.m[8 + j] * c[2];
    }
}

void CCamera::UpdateScreenDistance() {
    // Distance from the eye, in pixels, at which the viewport exactly fills vFov: 512 pixels at 60
    // degrees gives 256 / tan(30), about 443.4.
    screenDistance = (viewportHeight / 2.0) / std::tan(Rad(vFov / 2.0));
    invScreenDistance = 1.0 / screenDistance;
}

void CCamera::UpdateDepthEpsApproxCoeff() {
    const double g = (farPlane - nearPlane) * kZBuffMinRes;
    const double c = 2.0 * nearPlane * farPlane;
    const auto e = [&](double z) { return g * z / (c - g * z); };
    const double z1 = std::fmin(0.005 * farPlane, 5.0 * nearPlane);
    const double z2 = 0.9 * farPlane;
    depthEpsSlope = (e(z2) - e(z1)) / (z2 - z1);
    depthEpsOffset = e(z1) - z1 * depthEpsSlope;
}

// Casts a ray from the eye through the centre of a pixel, rows counting downwards, and finds where
// it meets y = 0. `out` is left untouched when the result is false.
bool CCamera::SeaPlaneIntersection(int column, int row, Point3d* out) const {
    if (position.y == 0.0) {
        if (pitch > 180.0 && pitch < 360.0) {
            *out = position;
            return true;
        }
        return false;
    }
    const nml::CRtsMatrix4 inv = viewMatrix.GetInverse();
    const Point3d s{column + 0.5 - viewportWidth / 2.0, viewportHeight / 2.0 - (row + 0.5),
                    -screenDistance};
    const Point3d w = Apply(inv, s);
    const double dy = w.y - position.y;
    if (dy == 0.0) return false;
    // Scales the step from the eye to the screen plane: from height 1000 with a pixel 100 lower, t
    // is 10. With the camera above the sea, a negative t means the ray climbs.
    double t = -position.y / dy;
    if (position.y > 0.0) {
        if (t < 0.0) return false;
    } else {
        t = 1.0;
    }
    *out = {position.x + t * (w.x - position.x), 0.0, position.z + t * (w.z - position.z)};
    return true;
}

// Measures the ground distance between two points at the bottom middle of the view,
// ceil(pixelRatio) rows apart. Straight down from 443.4 with 512 rows, 60 degrees and ratio 1 it
// is about 1. On a miss bestVisRes keeps its old value, so readers must check bestVisResValid.
void CCamera::UpdateBestVisRes() {
    Point3d p2, p1;
    if (!SeaPlaneIntersection(viewportWidth / 2,
                              viewportHeight - static_cast<int>(std::ceil(pixelRatio)), &p2)) {
        bestVisResValid = 0;
        return;
    }
    bestVisResValid = SeaPlaneIntersection(viewportWidth / 2, viewportHeight, &p1) ? 1 : 0;
    if (bestVisResValid) {
        bestVisRes = std::sqrt((p1.x - p2.x) * (p1.x - p2.x) + (p1.z - p2.z) * (p1.z - p2.z));
        UpdateBestVisResPlusThreash();
    }
}

void CCamera::UpdateBestVisResPlusThreash() {
    bestVisResThreshold = bestVisRes * visResFactor;
    invBestVisResThreshold = 1.0 / bestVisResThreshold;
}

void CCamera::UpdateExtBillb2dYOffsetFactor() {
    // 1 at pitch 0, about 1.256 at 330 and 0 when looking straight down.
    billboardYOffsetFactor = absCosPitch + 0.9 * absCosPitch * absSinPitch;
}

Point3d CCamera::WorldToCameraTransform(const Point3d& p) const { return Apply(viewMatrix, p); }

// Outside means beyond one side plane by more than the radius. A sphere near an edge where two
// planes meet can pass while out of view, and the near and far planes aren't tested.
bool CCamera::SphereIsInViewFrustum(const Point3d& centre, double radius) const {
    const Point3d c = WorldToCameraTransform(centre);
    for (const auto& n : cullVectors)
        if (n[0] * c.x + n[1] * c.y + n[2] * c.z > radius) return false;
    return true;
}

bool CCamera::SphereIsInViewFrustumFarPlane(const Point3d& centre, double radius) const {
    if (!SphereIsInViewFrustum(centre, radius)) return false;
    return std::hypot(centre.x - position.x, centre.z - position.z) - radius <= farPlane;
}

// Gives pixels from the middle of the view with y upwards, unlike WorldToScreenTransform, which
// counts from the top left with y down.
void CCamera::ProjectPoint(const Point3d& p, ScreenPoint* out) const {
    const Point3d c = WorldToCameraTransform(p);
    if (c.z < 0.0) {
        const double k = -screenDistance / c.z;
        out->x = c.x * k;
        out->y = c.y * k;
    } else {
        // At or behind the eye there is no projection; the huge value keeps the coordinate's sign,
        // so ProjectBox's bounds grow towards that side instead of flipping.
        out->x = std::copysign(DBL_MAX, c.x);
        out->y = std::copysign(DBL_MAX, c.y);
    }
}

bool CCamera::ProjectBox(const nml::CBox<double>& box, nml::TmplRect<double>* out) const {
    // Bits of `i` choose the corner: 1 for x, 2 for z, 4 for y, so 5 is xMax, yMax, zMin. A flat
    // box needs just the first four.
    const int corners = box.yMin == box.yMax ? 4 : 8;
    double x0 = DBL_MAX, y0 = DBL_MAX, x1 = -DBL_MAX, y1 = -DBL_MAX;
    for (int i = 0; i < corners; ++i) {
        const Point3d p{(i & 1) ? box.xMax : box.xMin, (i & 4) ? box.yMax : box.yMin,
                        (i & 2) ? box.zMax : box.zMin};
        ScreenPoint s;
        ProjectPoint(p, &s);
        x0 = std::fmin(x0, s.x);
        x1 = std::fmax(x1, s.x);
        y0 = std::fmin(y0, s.y);
        y1 = std::fmax(y1, s.y);
    }
    out->left = x0;
    out->top = y0;
    out->right = x1;
    out->bottom = y1;
    return std::fmin(x1, screenRect[2]) - std::fmax(x0, screenRect[0]) > 0.0 &&
           std::fmin(y1, screenRect[3]) - std::fmax(y0, screenRect[1]) > 0.0;
}

ScreenPoint CCamera::CameraToScreenTransform(const Point3d& c) const {
    // The caller must rule out a c.z of 0. The 0.5 puts integer coordinates on pixel centres, so
    // the middle of 512 pixels is 255.5.
    const double k = -screenDistance / c.z;
    ScreenPoint s;
    s.x = c.x * k + viewportWidth / 2.0 - 0.5;
    s.y = -c.y * k + viewportHeight / 2.0 - 0.5;
    return s;
}

ScreenPoint CCamera::WorldToScreenTransform(const Point3d& p, double* depth) const {
    const Point3d c = WorldToCameraTransform(p);
    if (depth) *depth = -c.z;
    return CameraToScreenTransform(c);
}

bool CCamera::WorldToScreenTransform(const Point3d& p, ScreenPoint* out) const {
    const Point3d c = WorldToCameraTransform(p);
    if (c.z > 0.0) return false;
    *out = CameraToScreenTransform(c);
    return out->x >= 0.0 && out->x < viewportWidth && out->y >= 0.0 && out->y < viewportHeight;
}

Point3d CCamera::ScreenToWorldTransform(const ScreenPoint& s) {
    // The result lies on the screen plane, not on the ground; together with the camera position it
    // gives a ray.
    return Apply(Inverse(),
                 {s.x - viewportWidth / 2.0, viewportHeight / 2.0 - s.y, -screenDistance});
}

double CCamera::SetTileResByBestVisRes(bool enabled, double exponent) {
    const double factor = std::exp2(exponent);
    const bool wasEnabled = tileResByBestVisRes != 0;
    if (enabled == wasEnabled && (!enabled || factor == visResFactor)) return factor;
    tileResByBestVisRes = enabled ? 1 : 0;
    UpdateStatusId();
    if (!enabled) return factor;
    visResFactor = factor;
    UpdateBestVisResPlusThreash();
    return invBestVisResThreshold;
}

namespace {

// The box with its heights scaled by the tile set's vertical scale.
nml::CBox<double> Scaled(const nml::CBox<double>& b, const CQuadTile* tile) {
    const double s = tile->owner ? tile->owner->verticalScale : 1.0;
    nml::CBox<double> r = b;
    r.yMin *= s;
    r.yMax *= s;
    return r;
}

// The corner of b farthest along n, and the opposite one.
void Corners(const nml::CBox<double>& b, const double n[3], Point3d* far, Point3d* near) {
    *far = {n[0] >= 0 ? b.xMax : b.xMin, n[1] >= 0 ? b.yMax : b.yMin, n[2] >= 0 ? b.zMax : b.zMin};
    *near = {n[0] >= 0 ? b.xMin : b.xMax, n[1] >= 0 ? b.yMin : b.yMax, n[2] >= 0 ? b.zMin : b.zMax};
}

double Along(const double n[3], const Point3d& p, const Point3d& from) {
    return n[0] * (p.x - from.x) + n[1] * (p.y - from.y) + n[2] * (p.z - from.z);
}

}  // namespace

bool CCamera::BoxIsInViewFrustum(CQuadTile* tile) const {
    const nml::CBox<double> box = Scaled(tile->cullingBox, tile);
    bool inside = true;
    for (const auto& n : worldCullVectors) {
        Point3d far, near;
        Corners(box, n, &far, &near);
        if (Along(n, far, position) <= 0.0) continue;
        // The box straddles the plane. `partial` is set but not cleared here, so UpdateTileProp
        // clears it beforehand.
        if (Along(n, near, position) <= 0.0) {
            tile->partial = true;
        } else {
            inside = false;
        }
    }
    return inside;
}

bool CCamera::TileIsInViewFrustum(CQuadTile* tile) const {
    // Reads what TileDistances stored: above 0 the tile lies wholly behind, otherwise the
    // magnitude is the distance ahead.
    if (tile->nearDistance > 0.0 || std::fabs(tile->nearDistance) > farPlane) return false;
    return BoxIsInViewFrustum(tile);
}

void CCamera::TileDistances(CQuadTile* tile, double* nearDistance, double* depth) const {
    const double* m = viewMatrix.m;
    // The camera's backward axis in world space, so distances ahead are negative. From height 1000
    // looking straight down, a flat tile at height 0 gets nearDistance -1000 and depth 1000.
    double n[3] = {m[2], m[6], m[10]};
    if (pitch == 270.0) {
        n[0] = n[2] = 0.0;
        n[1] = 1.0;
    } else if (pitch == 90.0) {
        n[0] = n[2] = 0.0;
        n[1] = -1.0;
    }
    // Above the sea and looking up, the level part of the backward axis is used; below it and
    // looking down, a vertical one. A tile can opt out.
    if (!tile->ignoreSeaPlane) {
        const bool looksDown = pitch > 180.0 && pitch < 360.0;
        const bool looksUp = pitch > 0.0 && pitch < 180.0;
        if (position.y > 0.0 && looksUp) {
            n[0] = sinHeading;
            n[1] = 0.0;
            n[2] = cosHeading;
        } else if (position.y < 0.0 && looksDown) {
            n[0] = n[2] = 0.0;
            n[1] = -1.0;
        }
    }
    const nml::CBox<double> box = Scaled(tile->cullingBox, tile);
    Point3d first, opposite;
    Corners(box, n, &first, &opposite);
    const double d1 = Along(n, first, position);
    const double d2 = Along(n, opposite, position);
    *nearDistance = d1;
    // The tile reaches across the plane through the camera, so its nearest distance becomes 0;
    // left positive, TileIsInViewFrustum would reject it.
    if (d1 > 0.0 && d2 <= 0.0) {
        tile->partial = true;
        *nearDistance = 0.0;
    }
    const double z1 = -WorldToCameraTransform(first).z;
    const double z2 = -WorldToCameraTransform(opposite).z;
    *depth = (d1 > 0.0 && z2 != 0.0) ? z2 : z1;
}

double CCamera::TileDistForRes(const CQuadTile* tile) const {
    const nml::CBox<double> box = Scaled(tile->geometryBox, tile);
    const double d = box.Distance(position, nullptr);
    const Point3d centre{(box.xMin + box.xMax) / 2.0, (box.yMin + box.yMax) / 2.0,
                         (box.zMin + box.zMax) / 2.0};
    return WorldToCameraTransform(centre).z < 0.0 ? -d : d;
}

double CCamera::AdaptByBestVisRes(double resolution) const {
    if (tileDistEval != 1 && tileResByBestVisRes && bestVisResValid) {
        // Beyond the threshold the resolution grows with the square, starting without a jump:
        // threshold 2 and resolution 6 give q = 3 and a result of 18.
        const double q = resolution * invBestVisResThreshold;
        if (q > 1.0) return q * q * bestVisResThreshold;
    }
    return resolution;
}

double CCamera::TileResByDist(CQuadTile* tile, bool inView) const {
    nml::TmplRect<double> r;
    if (inView) {
        ProjectBox(Scaled(tile->cullingBox, tile), &r);
        const nml::TmplRect<double>& e = tile->extent;
        const double eh = e.orientation ? e.top - e.bottom : e.bottom - e.top;
        // Map units per pixel on each axis, the coarser one winning: 1000 units drawn over 500
        // pixels give 2 at pixelRatio 1 and 4 at pixelRatio 2.
        const double r1 = (e.right - e.left) / ((r.right - r.left) / pixelRatio);
        const double r2 = eh / ((r.bottom - r.top) / pixelRatio);
        return AdaptByBestVisRes(std::fmax(r1, r2));
    }
    const nml::CBox<double> g = Scaled(tile->geometryBox, tile);
    // Out of view, a direct projection can hit ProjectPoint's huge values, so the box is measured
    // as if it stood ahead of the camera at the same distance. Half the diagonal is added to keep
    // its front from coming closer than that.
    const double dPrime = std::fmax(std::fabs(tile->signedDistance), nearPlane);
    const double half = 0.5 * std::sqrt((g.xMax - g.xMin) * (g.xMax - g.xMin) +
                                        (g.yMax - g.yMin) * (g.yMax - g.yMin) +
                                        (g.zMax - g.zMin) * (g.zMax - g.zMin));
    const double dist = dPrime + half;
    const double cx = position.x + dist * horizontalDir[0] - (g.xMin + g.xMax) / 2.0;
    const double cz = position.z + dist * horizontalDir[2] - (g.zMin + g.zMax) / 2.0;
    const nml::CBox<double> moved{g.xMin + cx, g.xMax + cx, g.yMin,
                                  g.yMax,      g.zMin + cz, g.zMax + cz};
    ProjectBox(moved, &r);
    const double size = tile->owner ? tile->owner->tileSizePixels : 256.0;
    // Tiles drawn smaller than a third of their pixel size get coarser by f squared: 256 over 64
    // pixels gives an f of about 1.33 and a factor of about 1.78.
    const double f = size / (r.bottom - r.top) / 3.0;
    return AdaptByBestVisRes(optResFactor1 * 3.0 * (dPrime / screenDistance) *
                             (f > 1.0 ? f * f : 1.0));
}

void CCamera::UpdateTileProp(CQuadTile* tile) {
    // Matching ids mean no camera change since the last pass. Changes to the tile's own boxes or
    // scale aren't noticed until the camera changes.
    if (tile->statusId == statusId) return;
    tile->partial = false;
    // The order matters: TileIsInViewFrustum reads nearDistance, and TileResByDist needs inView
    // and signedDistance.
    TileDistances(tile, &tile->nearDistance, &tile->viewDepth);
    tile->inView = TileIsInViewFrustum(tile);
    tile->signedDistance = TileDistForRes(tile);
    tile->resolution = TileResByDist(tile, tile->inView);
    tile->statusId = statusId;
}

// Solves p = a + u(c - a) + v(b - a). An offset from the triangle's plane is ignored, and the
// corners must not lie on one line, which would make the denominator 0.
bool IsPointInsideTriangle(const Point3d& p, const Point3d& a, const Point3d& b, const Point3d& c) {
    const auto sub = [](const Point3d& x, const Point3d& y) {
        return Point3d{x.x - y.x, x.y - y.y, x.z - y.z};
    };
    const auto dot = [](const Point3d& x, const Point3d& y) {
        return x.x * y.x + x.y * y.y + x.z * y.z;
    };
    const Point3d v0 = sub(c, a), v1 = sub(b, a), v2 = sub(p, a);
    const double d00 = dot(v0, v0), d01 = dot(v0, v1), d02 = dot(v0, v2), d11 = dot(v1, v1),
                 d12 = dot(v1, v2);
    const double inv = 1.0 / (d00 * d11 - d01 * d01);
    const double u = (d11 * d02 - d01 * d12) * inv;
    const double v = (d00 * d12 - d01 * d02) * inv;
    return v >= 0.0 && v <= 1.0 && u >= 0.0 && u + v <= 1.0;
}

bool CCamera::SegmentWithFrustumIntersection(const Point3d& a, const Point3d& b, Point3d* a2,
                                             Point3d* b2) {
    const Point3d ca = WorldToCameraTransform(a), cb = WorldToCameraTransform(b);
    // With both ends beyond the same plane, no part of the segment can be in view; a2 and b2 are
    // then left unwritten.
    for (const auto& n : cullVectors) {
        if (n[0] * ca.x + n[1] * ca.y + n[2] * ca.z > 0.0 &&
            n[0] * cb.x + n[1] * cb.y + n[2] * cb.z > 0.0)
            return false;
    }
    *a2 = a;
    *b2 = b;
    // Frustum corners: near and far rectangles, in the order left-bottom,
    // right-bottom, right-top, left-top.
    const nml::CRtsMatrix4& inv = Inverse();
    const double tv = std::tan(Rad(vFov / 2.0)), th = std::tan(Rad(hFov / 2.0));
    Point3d corner[2][4];
    const double dist[2] = {nearPlane, farPlane};
    for (int k = 0; k < 2; ++k) {
        const double x = dist[k] * th, y = dist[k] * tv, z = -dist[k];
        const Point3d cam[4] = {{-x, -y, z}, {x, -y, z}, {x, y, z}, {-x, y, z}};
        for (int i = 0; i < 4; ++i) corner[k][i] = Apply(inv, cam[i]);
    }
    // The corner pair of each side plane: left, right, bottom, top.
    const int edge[4][2] = {{3, 0}, {1, 2}, {0, 1}, {2, 3}};
    for (int i = 0; i < 4; ++i) {
        const double* n = worldCullVectors[i];
        const double da = Along(n, a, position), db = Along(n, b, position);
        if ((da > 0.0) == (db > 0.0) || da == db) continue;
        const double denom = da - db;
        if (std::fabs(denom) < 1e-8) continue;
        const double t = da / denom;
        if (t < 0.0 || t > 1.0) continue;
        const Point3d p{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
        const Point3d& n0 = corner[0][edge[i][0]];
        const Point3d& n1 = corner[0][edge[i][1]];
        const Point3d& f0 = corner[1][edge[i][0]];
        const Point3d& f1 = corner[1][edge[i][1]];
        if (!IsPointInsideTriangle(p, n0, n1, f1) && !IsPointInsideTriangle(p, n0, f1, f0))
            continue;
        // The crossing replaces the end outside this plane (the side the
        // plane's normal points to), whichever end it lies nearer to.
        if (da > 0.0) {
            *a2 = p;
        } else {
            *b2 = p;
        }
    }
    return true;
}

// One shared camera. Each call puts these settings back, so changes to them through the returned
// reference last only until the next call; the position isn't reset.
CCamera& GetReferenceCamera() {
    static CCamera camera;
    camera.SetVFov(60.0);
    camera.SetViewport(512, 512);
    camera.SetPixelRatio(1.0F);
    camera.SetRot(0.0, 270.0);
    return camera;
}

double CameraHeightByMpu(const CCamera& camera, double m) {
    return m / camera.pixelRatio * (camera.viewportHeight / 2.0) / std::tan(Rad(camera.vFov / 2.0));
}

double MpuByCameraHeight(const CCamera& camera, double z) {
    return std::tan(Rad(camera.vFov / 2.0)) * z / (camera.viewportHeight / 2.0) * camera.pixelRatio;
}

// Finds the units per pixel the reference camera has at `z`, then the height giving this camera
// the same. With 1024 rows, 60 degrees and ratio 1, 443.4 becomes about 886.8.
double CorrectedHeightToCameraHeight(double z, const CCamera& camera) {
    return CameraHeightByMpu(camera, MpuByCameraHeight(GetReferenceCamera(), z));
}

double CameraHeightToCorrectedHeight(double z, const CCamera& camera) {
    return CameraHeightByMpu(GetReferenceCamera(), MpuByCameraHeight(camera, z));
}

Point3d CameraPositinByArea(const CCamera& camera, const nml::TmplRect<double>& rect) {
    const double height = rect.orientation ? rect.top - rect.bottom : rect.bottom - rect.top;
    // The axis needing more units per pixel decides, so the whole rectangle fits: 1024 by 512
    // units in 512 by 512 pixels gives 2.
    const double m =
        std::fmax((rect.right - rect.left) / camera.viewportWidth, height / camera.viewportHeight);
    return {(rect.left + rect.right) / 2.0,
            m * (camera.viewportHeight / 2.0) / std::tan(Rad(camera.vFov / 2.0)),
            (rect.top + rect.bottom) / 2.0};
}

nml::TmplRect<double> CalculateCameraRect(const CCamera& camera) {
    CCamera down = camera;
    down.SetRot(0.0, 270.0);
    Point3d a, b;
    down.SeaPlaneIntersection(0, 0, &a);
    down.SeaPlaneIntersection(down.viewportWidth, down.viewportHeight, &b);
    return {0, 0, a.x, a.z, b.x, b.z};
}

void VectToPolar(const Point3d& v, double* heading, double* pitch) {
    // `v` must not be zero, as its length is a divisor. (3, 4, 0) gives a pitch of about 53.1 and
    // (0, -1, 0) gives -90.
    const double len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    double p = std::acos(std::hypot(v.x, v.z) / len) * 180.0 / kPi;
    if (v.y < 0.0) p = -p;
    *heading = 0.0;
    *pitch = p;
}

void GetSelectChartRect(const nml::TmplRect<double>& src, int n, double size,
                        nml::TmplRect<double>* dst) {
    // Snaps the corner down to a grid of n * size. floor also works below zero: with s = 512, left
    // -100 becomes -512 and right 0. The extent of `src` plays no part.
    const double s = n * size;
    dst->left = std::floor(src.left / s) * s;
    dst->top = std::floor(src.top / s) * s;
    dst->right = dst->left + s;
    dst->bottom = dst->top + s;
}

// The camera's viewing direction for this heading and pitch: 0 and 0 give (0, 0, -1), and pitch
// 270 gives (0, -1, 0).
Point3d PolarToVect(double h, double p) {
    return {-std::sin(Rad(h)) * std::cos(Rad(p)), std::sin(Rad(p)),
            -std::cos(Rad(h)) * std::cos(Rad(p))};
}

void World3DtoMM(const Point3d& p, double* x, double* y) {
    // Wraps once, so x may lie at most one and a half worlds from the origin: 20038400 becomes
    // -20038200.
    double wx = p.x;
    if (wx < -kHalfWorld) {
        wx += kWorldWidth;
    } else if (wx > kHalfWorld) {
        wx -= kWorldWidth;
    }
    *x = wx;
    *y = -p.z;
}

// Chooses which copy of the point, one world width apart, to use. When the camera itself is past
// the seam, a point of the opposite sign is shifted towards it; otherwise a point out of view and
// over half a world away is: from cx 19000000, x = -19000000 becomes 21076600.
Point3d OrvGeoPointTo3D(const CCamera& camera, const Orvane::OrvGeoPoint& point) {
    double x = static_cast<float>(point.x);
    const double cx = camera.position.x;
    const Point3d p{x, 0.0, -point.y};
    if (cx > kHalfWorld && x < 0.0) {
        x += kWorldWidth;
    } else if (cx < -kHalfWorld && x > 0.0) {
        x -= kWorldWidth;
    } else if (!camera.SphereIsInViewFrustum(p, 0.01)) {
        if (x < 0.0 && x - cx < -kHalfWorld) {
            x += kWorldWidth;
        } else if (x > 0.0 && x - cx > kHalfWorld) {
            x -= kWorldWidth;
        }
    }
    return {x, 0.0, -point.y};
}

}  // namespace uv

// The divisor is the natural logarithm of 2, so 8 gives about 3; `x` must be above zero.
double MyLog2(double x) { return std::log(x) / 0.6931471805599453; }
