#pragma once
// The perspective camera of the 3-D view. World x is Mercator easting, z is
// minus the northing and y is height; the sea plane is y = 0. The camera
// looks along its own -z axis.

#include <cstdint>

#include "engine/foundation/geo/nml_rts_matrix4.h"
#include "engine/tiles/nml_geometry.h"
#include "engine/tiles/nml_tmpl_rect.h"

namespace Orvane {
class OrvGeoPoint;
}

namespace uv {

using Point3d = nml::TmplPoint3d<double>;
using ScreenPoint = nml::TmplPointXYUV<double>;

enum class EVisMode : int32_t { k0 = 0, k1 = 1 };

// What a quad tile's set supplies to the camera: the vertical scale of its
// heights and the tile size in pixels.
struct CQuadTileOwner {
    float verticalScale = 1.0F;
    float tileSizePixels = 256.0F;
};

// The parts of a caller's quad tile that the camera reads and writes.
struct CQuadTile {
    int32_t statusId = 0;  // camera status at the last evaluation, 0 = never
    bool inView = false;
    double resolution = 0.0;
    double nearDistance = 0.0;
    double signedDistance = 0.0;
    double viewDepth = 0.0;
    bool partial = false;
    const CQuadTileOwner* owner = nullptr;
    nml::TmplRect<double> extent;
    nml::CBox<double> geometryBox;  // heights scaled by the owner's vertical scale
    nml::CBox<double> cullingBox;
    bool ignoreSeaPlane = false;
};

class CCamera {
public:
    static constexpr double kRatioForRes1 = 0.125;
    static constexpr double kRatioForRes2 = 0.015625;
    static constexpr double k2dOptResFact1 = 1.85;
    static constexpr double k2dOptResFact2 = 1.3;
    static constexpr double k3dOptResFact1 = 2.05;
    static constexpr double k3dOptResFact2 = 1.4;
    static constexpr double kZBuffMinRes = 1.52587890625e-05;

    CCamera();

    void SetViewport(int width, int height);
    void SetPos(const Point3d& p);
    void SetRot(double heading, double pitch);
    void SetVFov(double degrees);
    void SetNearFarPlane(double nearPlane, double farPlane);
    void SetPixelRatio(float ratio);
    bool SetTileDistEval(int mode);
    bool SetRatioForResEval(int mode);
    double SetTileResByBestVisRes(bool enabled, double exponent);
    void SetVisMode(EVisMode mode) { visMode = mode; }
    void SetSaturationResolution(double r) { saturationResolution = r; }

    void UpdateMatrix();
    void UpdateCullVectAndHFov();
    void UpdateWorldCullVect();
    void UpdateScreenDistance();
    void UpdateBestVisRes();
    // bestVisResThreshold = bestVisRes * visResFactor, and its inverse.
    void UpdateBestVisResPlusThreash();
    // billboardYOffsetFactor from the pitch's absolute sine and cosine.
    void UpdateExtBillb2dYOffsetFactor();
    void UpdateDepthEpsApproxCoeff();
    void UpdateStatusId();

    bool SphereIsInViewFrustum(const Point3d& centre, double radius) const;
    bool SphereIsInViewFrustumFarPlane(const Point3d& centre, double radius) const;
    void ProjectPoint(const Point3d& p, ScreenPoint* out) const;
    bool ProjectBox(const nml::CBox<double>& box, nml::TmplRect<double>* out) const;
    ScreenPoint WorldToScreenTransform(const Point3d& p, double* depth) const;
    bool WorldToScreenTransform(const Point3d& p, ScreenPoint* out) const;
    Point3d WorldToCameraTransform(const Point3d& p) const;
    ScreenPoint CameraToScreenTransform(const Point3d& c) const;
    Point3d ScreenToWorldTransform(const ScreenPoint& s);
    bool SeaPlaneIntersection(int column, int row, Point3d* out) const;
    // Clips segment ab to the frustum's side planes; false when both ends lie
    // outside the same side plane.
    bool SegmentWithFrustumIntersection(const Point3d& a, const Point3d& b, Point3d* a2,
                                        Point3d* b2);

    bool BoxIsInViewFrustum(CQuadTile* tile) const;
    bool TileIsInViewFrustum(CQuadTile* tile) const;
    void UpdateTileProp(CQuadTile* tile);
    void TileDistances(CQuadTile* tile, double* nearDistance, double* depth) const;
    double TileDistForRes(const CQuadTile* tile) const;
    double TileResByDist(CQuadTile* tile, bool inView) const;
    double AdaptByBestVisRes(double resolution) const;

    int32_t statusId = 2;
    double heading = 0.0;
    double pitch = 0.0;
    Point3d position{};
    double vFov = 90.0;
    double hFov = 90.0;
    int32_t viewportWidth = 512;
    int32_t viewportHeight = 512;
    double screenRect[4] = {-256.0, -256.0, 256.0, 256.0};
    double nearPlane = 50.0;
    double farPlane = 500000.0;
    double horizontalDir[3] = {0.0, 0.0, -1.0};
    double saturationResolution = 1.7976931348623157e308;
    int32_t tileDistEval = 1;
    float pixelRatio = 1.0F;
    int32_t ratioForResEval = 1;
    double ratioForRes = kRatioForRes1;
    int32_t tileResByBestVisRes = 0;
    double visResFactor = 18446744073709551616.0;
    EVisMode visMode = EVisMode::k1;
    double depthRange = 499950.0;
    double depthProduct = 5e7;
    double depthEpsSlope = 1.6382639239314435e-07;
    double depthEpsOffset = -2.811985183306015e-06;
    nml::CRtsMatrix4 viewMatrix;
    bool inverseDirty = false;
    nml::CRtsMatrix4 inverseMatrix;
    double cullVectors[4][3] = {};
    double worldCullVectors[4][3] = {};
    double screenDistance = 256.0;
    double invScreenDistance = 1.0 / 256.0;
    double sinPitch = 0.0, cosPitch = 1.0, absSinPitch = 0.0, absCosPitch = 1.0;
    double cosOverSinPitch = __builtin_inf();
    double sinHeading = 0.0, cosHeading = 1.0;
    double billboardYOffsetFactor = 1.0;
    double optResFactor1 = k3dOptResFact1;
    double optResFactor2 = k3dOptResFact2;
    double bestVisRes = 1.0;
    int32_t bestVisResValid = 0;
    double bestVisResThreshold = 18446744073709551616.0;
    double invBestVisResThreshold = 1.0 / 18446744073709551616.0;

private:
    const nml::CRtsMatrix4& Inverse();
};

// True when p lies in triangle abc (barycentric, along c - a and b - a).
bool IsPointInsideTriangle(const Point3d& p, const Point3d& a, const Point3d& b, const Point3d& c);

// A process-wide camera reset to 60 degrees, 512 x 512, ratio 1, looking
// straight down, on every call.
CCamera& GetReferenceCamera();
double CameraHeightByMpu(const CCamera& camera, double metresPerUnit);
double MpuByCameraHeight(const CCamera& camera, double height);
double CorrectedHeightToCameraHeight(double height, const CCamera& camera);
double CameraHeightToCorrectedHeight(double height, const CCamera& camera);
// The camera position that shows rect (map units, y becoming the 3-D z).
Point3d CameraPositinByArea(const CCamera& camera, const nml::TmplRect<double>& rect);
// The sea-plane rectangle a straight-down copy of camera sees.
nml::TmplRect<double> CalculateCameraRect(const CCamera& camera);
Point3d PolarToVect(double heading, double pitch);
// Pitch in degrees of v; the heading is always 0.
void VectToPolar(const Point3d& v, double* heading, double* pitch);
void GetSelectChartRect(const nml::TmplRect<double>& src, int n, double size,
                        nml::TmplRect<double>* dst);
// Map position (x, -z) with x wrapped once into the world.
void World3DtoMM(const Point3d& p, double* x, double* y);
// The 3-D point (x, 0, -y) of a map position, x in single precision and
// moved by one world width to the side of the 180th meridian that the camera
// looks at: always when the camera itself is past the meridian, otherwise
// only for a point outside the frustum more than half a world away.
Point3d OrvGeoPointTo3D(const CCamera& camera, const Orvane::OrvGeoPoint& point);

}  // namespace uv

// Base-2 logarithm as ln x / ln 2.
double MyLog2(double x);
