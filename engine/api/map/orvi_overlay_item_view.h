#pragma once
// One marker over the chart at a geographic position: it follows the map's
// transforms between redraws, is placed again from its position after each
// redraw ("GeoPointDidUpdate"), grows or shrinks with the zoom between two
// bounds, hides outside a zoom range, stays upright unless it turns with the
// map, and can be tapped, selected and dragged. The app derives its item
// kinds from it. Main thread only.

#include <functional>
#include <memory>
#include <vector>

#include "engine/api/map/orvi_mercator.h"
#include "host/graphics/host_image.h"
#include "host/view/host_responder.h"
#include "host/view/host_view.h"

class OrviContainerView;
class OrviOverlayItemView;

// What overlay items read of the map: its zoom (metres per point) and the
// container view whose conversions place them. The map manager installs
// it; until then items see 8000 metres per point and no container.
struct OrviOverlayItemMapSource {
    std::function<float()> metersPerUnits;
    std::function<OrviContainerView*()> containerView;
};
void OrviSetOverlayItemMapSource(OrviOverlayItemMapSource source);

// Every notice is optional.
class OrviOverlayItemViewDelegate {
public:
    virtual ~OrviOverlayItemViewDelegate() = default;
    virtual void iconDidTouchBegan(OrviOverlayItemView& /*item*/) {}
    virtual void iconDidSelect(OrviOverlayItemView& /*item*/) {}
    virtual void iconDidDeSelect(OrviOverlayItemView& /*item*/) {}
    virtual void iconDidMove(OrviOverlayItemView& /*item*/, OrviMercatorPoint /*to*/) {}
    virtual void iconDidTouchEnd(OrviOverlayItemView& /*item*/) {}
};

class OrviOverlayItemView : public host::View {
public:
    static constexpr OrviMercatorPoint kNoPendingPosition{0, 30866398};

    explicit OrviOverlayItemView(const host::Rect& frame);
    OrviOverlayItemView(const host::Rect& frame, host::ImageRef image);
    OrviOverlayItemView(const host::Rect& frame, OrviMercatorPoint geoPosition,
                        host::ImageRef image);
    ~OrviOverlayItemView() override;

    // Size factor for metres per point m on the item's scaling ramp.
    double rampFactor(float mpu) const;

    virtual void mapIsGoingToTrasform(const host::AffineTransform& change);
    virtual void GeoPointDidUpdate();
    virtual void setIsEasyViewActive(bool active);
    virtual void setEasyViewScaleFactor(double factor);
    virtual bool orviTouchesBegan(const host::TouchList& touches, const host::Event* event);
    virtual bool orviTouchesMoved(const host::TouchList& touches, const host::Event* event);
    virtual bool orviTouchesEnded(const host::TouchList& touches, const host::Event* event);
    virtual bool orviTouchesCancelled(const host::TouchList& touches, const host::Event* event);

    OrviMercatorPoint geoPosition() const { return geoPosition_; }
    // While the map is changing the point waits for the next redraw.
    void setGeoPosition(OrviMercatorPoint point);
    OrviMercatorPoint pendingPosition() const { return pendingPosition_; }
    // Moves the item and takes its position from the new centre.
    void setItemCenter(host::Point center);
    const host::ImageRef& image() const { return image_; }
    void setImage(host::ImageRef image);
    void setFrameShouldFitImage(bool fit);
    void setShouldScaleOnMpuChange(bool on);
    // Ignored unless both coordinates lie within 0 to 1.
    void setAnchorPosition(host::Point anchor);
    void setScaleFactor(double minFactor, float minMpu, double maxFactor, float maxMpu);
    void setMinMpuForShow(float minMpu, float maxMpu);
    void setIsSelected(bool selected) { isSelected_ = selected; }
    void draw(host::GraphicsContext& context, const host::Rect& dirty) override;

    bool isEasyViewActive() const { return isEasyViewActive_; }
    double easyViewScaleFactor() const { return easyViewScaleFactor_; }
    const host::AffineTransform& fakeIdentity() const { return fakeIdentity_; }
    // Replaces the reference transform (kinds that switch between a shown and
    // a collapsed look); it is applied at the next map change.
    void setFakeIdentity(const host::AffineTransform& transform) { fakeIdentity_ = transform; }
    double mapRotationAngle() const { return mapRotationAngle_; }
    void setMapRotationAngle(double radians) { mapRotationAngle_ = radians; }
    host::Point lastIdentityPosition() const { return lastIdentityPosition_; }
    bool isSelected() const { return isSelected_; }

    OrviOverlayItemViewDelegate* delegate = nullptr;
    bool shouldScale = false;
    bool shouldScaleOnMpuChange() const { return shouldScaleOnMpuChange_; }
    bool shouldHideOnMpuChange = false;
    bool frameShouldFitImage() const { return frameShouldFitImage_; }
    bool shouldMove = false;
    bool shouldRotate = false;
    bool shouldSelect = false;
    bool isMoving = false;
    bool permanentlyHidden = false;
    bool mapIsChanging = false;
    bool mapIsChangingWithAnimation = false;
    bool mapIsRotatingWithAnimation = false;
    float timeToSelectS = 0.4f;

protected:
    void willMoveToSuperview(host::View* newSuperview) override;

private:
    void setUp(double maxScaleFactor);
    host::AffineTransform easy() const;
    host::AffineTransform restingTransform() const;
    void fitFrameToImage();
    void scheduleSelectNotice();
    void cancelSelectNotice();

    OrviMercatorPoint geoPosition_{0, 0};
    OrviMercatorPoint pendingPosition_ = kNoPendingPosition;
    host::Point lastIdentityPosition_;
    host::ImageRef image_;
    bool shouldScaleOnMpuChange_ = true;
    bool frameShouldFitImage_ = false;
    bool isSelected_ = false;
    bool isEasyViewActive_ = false;
    double easyViewScaleFactor_ = 1.0;
    float metersPerUnits_ = 0;
    float minMpuForShow_ = 0;
    float maxMpuForShow_ = 0;
    float minMpuForScale_ = 40;
    float maxMpuForScale_ = 400;
    double minScaleFactor_ = 1.0;
    double maxScaleFactor_ = 0.4;
    double mapRotationAngle_ = 0;
    host::AffineTransform fakeIdentity_ = host::AffineTransform::identity();
};

// One group of overlay items shown as one: the item at the visible index.
class OrviOverlayItemsCluster {
public:
    explicit OrviOverlayItemsCluster(std::int64_t visibleIndex) : visibleIndex_(visibleIndex) {}
    void addObject(const std::shared_ptr<OrviOverlayItemView>& item) { items_.push_back(item); }
    std::size_t count() const { return items_.size(); }
    std::vector<std::shared_ptr<OrviOverlayItemView>> getOverlayItems() const { return items_; }
    std::shared_ptr<OrviOverlayItemView> getVisibleItem() const;

private:
    std::int64_t visibleIndex_;
    std::vector<std::shared_ptr<OrviOverlayItemView>> items_;
};
