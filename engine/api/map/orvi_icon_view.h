#pragma once
// A geo-aware view that shows one image at a geographic centre, keeps its
// size and stays upright unless told to scale or turn with the map, and
// can be selected and dragged. Main thread only.

#include "engine/api/map/orvi_container_view.h"
#include "host/graphics/host_image.h"

class OrviIconView;

// Every notice is optional.
class OrviIconViewDelegate {
public:
    virtual ~OrviIconViewDelegate() = default;
    virtual void iconDidSelect(OrviIconView& /*icon*/, host::Point /*into*/) {}
    virtual void iconDidMove(OrviIconView& /*icon*/, OrviMercatorPoint /*to*/) {}
};

class OrviIconView : public OrviView {
public:
    explicit OrviIconView(const host::Rect& frame);
    OrviIconView(const host::Rect& frame, host::ImageRef image);
    OrviIconView(const host::Rect& frame, OrviMercatorPoint geoCenter, host::ImageRef image);

    // Radians from b / d of the transform; a half turn (b = 0) reads 0.
    static float getAngleForTransform(const host::AffineTransform& t);

    OrviMercatorPoint geoCenter() const { return geoCenter_; }
    void setGeoCenter(OrviMercatorPoint point);
    // Moves the view; a geo-centred view takes its position from it.
    void setIconCenter(host::Point center);
    void setIsAttached(bool attached) override;
    void fatherIsGoingToTransform(const host::AffineTransform& change) override;
    void GeoPointDidUpdate() override;
    bool orviTouchesBegan(const host::TouchList& touches, const host::Event* event) override;
    bool orviTouchesMoved(const host::TouchList& touches, const host::Event* event) override;
    void draw(host::GraphicsContext& context, const host::Rect& dirty) override;

    host::ImageRef image;
    OrviIconViewDelegate* delegate = nullptr;
    host::AffineTransform fakeIdentity;
    bool shouldScale = false;
    bool shouldRotate = false;
    bool shouldMove = false;
    bool shouldSelect = false;
    bool geoCentered = true;

private:
    OrviMercatorPoint geoCenter_{0, 0};
    bool initialisedWithGeoCenter_ = false;
};
