#pragma once

#include <memory>
#include <vector>

#include "app/chart/overlays/pop_over_overlay_item_view.h"
#include "engine/api/map/orvi_mercator.h"
#include "engine/api/map/orvi_overlay_controller.h"
#include "engine/api/map/orvi_overlay_item_view.h"
#include "engine/features/orvi_item.h"
#include "host/graphics/host_path.h"
#include "host/ui/host_button.h"
#include "host/ui/host_image_view.h"
#include "host/ui/host_label.h"
#include "host/ui/host_value_controls.h"

// The grey info balloon the chart stands over a map item: an icon, the
// item's name, optionally its position, and a button that opens the item's
// details. One view is reused for every item; it follows its point while the
// map moves, keeps inside the visible map by moving its pointer along its
// edge and by flipping below its point near the top, and shrinks away while
// its point is off the map. Main thread.
namespace brisel {

inline constexpr const char* kBalloonIsOnViewValueChangedNotification =
    "balloon_is_on_view_value_changed";
inline constexpr const char* kBalloonIsOnViewKey = "kBalloonIsOnView";
inline constexpr const char* kBalloonDidHideNotification = "BalloonDidHide";
inline constexpr const char* kBalloonWasTappedNotification = "BalloonWasTapped";

// An item whose balloon closes when tapped instead of opening details.
inline constexpr std::int32_t kBalloonClosingItemType = 9;

class BalloonOverlayController;

// Subscribers hear of single taps on the chart 0.4 s later (unless a second
// tap, a second finger or a drag came first).
class BalloonOverlayOwner {
public:
    virtual ~BalloonOverlayOwner() = default;
    virtual void overlayReceivedSingleTapAtPoint(const NMercatorPoint& point) = 0;
};

class InformationForBallonDelegate {
public:
    virtual ~InformationForBallonDelegate() = default;
    virtual void quickInfoDelegate(const std::shared_ptr<OrviItem>& item) = 0;
};

class BalloonOverlayContentView : public host::View {
public:
    BalloonOverlayContentView(const host::Rect& frame, BalloonOverlayController* controller);
    void setViewForItem(const OrviItem& item);
    void viewInfoBalloon();

    host::ImageView& balloonIcon() const { return *icon_; }
    host::Button& disclosureButton() const { return *button_; }
    host::Label& balloonInfoLabel() const { return *name_; }
    host::Label& balloonLatLonLabel() const { return *position_; }
    host::ActivityIndicatorView& indicator() const { return *indicator_; }

private:
    BalloonOverlayController* controller_;
    std::shared_ptr<host::ImageView> icon_;
    std::shared_ptr<host::Button> button_;
    std::shared_ptr<host::Label> name_;
    std::shared_ptr<host::Label> position_;
    std::shared_ptr<host::ActivityIndicatorView> indicator_;
};

class BalloonOverlayItemView : public OrviOverlayItemView {
public:
    static constexpr double kPointerHeight = 13;
    static constexpr double kSideMargin = 15;
    static constexpr double kDefaultWidth = 210;
    static constexpr double kDefaultBodyHeight = 67;

    explicit BalloonOverlayItemView(BalloonOverlayController* controller);

    void setVisibilityRect(const host::Rect& visible);
    void updateVisibilityWithCenter(host::Point c);
    void setContentsBounds(host::Size size);
    void resetContentsBounds();
    void startIndicatorAnimation();
    void stopIndicatorAnimation();
    host::AffineTransform getTransformForUp() const;
    host::AffineTransform getTransformForDown() const;
    void setFakeIdentityForUp() { setFakeIdentity(fakeIdentityUP_); }
    void setFakeIdentityForDown() { setFakeIdentity(fakeIdentityDOWN_); }
    void resetMapRotationAngle(double radians) { setMapRotationAngle(radians); }
    // The base anchor, then the sides: pointer mirrored and body moved down
    // by the pointer's height while the balloon stands below its point.
    void setBalloonAnchor(host::Point anchor);
    void mapIsGoingToTrasform(const host::AffineTransform& change) override;
    void GeoPointDidUpdate() override;
    void setIsEasyViewActive(bool active) override;
    void setEasyViewScaleFactor(double factor) override;
    // The item changed (the controller's `item`).
    void itemDidChange(const std::shared_ptr<OrviItem>& item);
    std::string description() const { return "sono il balloon"; }

    BalloonOverlayContentView& contentView() const { return *content_; }
    const host::Rect& defaultFrame() const { return defaultFrame_; }
    bool upFlipped() const { return upFlipped_; }
    bool animating() const { return animating_; }
    bool isOutOfVisibilityRect() const { return isOutOfVisibilityRect_; }
    const host::Rect& refRectForVisibility() const { return visible_; }
    host::Point anchor() const { return layer().anchorPoint(); }
    const std::shared_ptr<host::Layer>& balloonLayer() const { return body_; }
    const std::shared_ptr<host::Layer>& balloonPointerLayer() const { return pointer_; }

    // The body's outline and highlight, and the pointer's shape, as drawn.
    static host::Path BodyOutline(double w, double h, double borderWidth);
    static host::Path BodyHighlight(double w, double h, double borderWidth);
    static host::Path PointerShape();

private:
    void RenderBody(double w, double h);
    void RenderPointer();
    void ComputeReferenceRects();
    void Flip(bool up);
    void GrowBack();
    void Collapse();

    BalloonOverlayController* controller_;
    std::shared_ptr<BalloonOverlayContentView> content_;
    std::shared_ptr<host::Layer> body_;
    std::shared_ptr<host::Layer> pointer_;
    host::Rect defaultFrame_{0, 0, 200, 80};
    double bordersWidth_ = 1.5;
    host::Color balloonColor_;
    host::Color bordersColor_;
    float opacityBallon_ = 0.95f;
    bool upFlipped_ = true;
    bool animating_ = false;
    bool isOutOfVisibilityRect_ = true;
    host::AffineTransform fakeIdentityUP_ = host::AffineTransform::identity();
    host::AffineTransform fakeIdentityDOWN_ = host::AffineTransform::scale(0.001, 0.001);
    host::Point anchorPointToSet_{0.5, 1.0};
    bool shouldResetAnchorPoint_ = false;
    host::Rect visible_;
    host::Rect inView_;
    host::Rect centeredPointer_;
    host::Rect upFlippedRect_;
};

class BalloonOverlayController : public OrviOverlayController,
                                 public OrviOverlayItemViewDelegate,
                                 public PopOverOverlayDelegate {
public:
    BalloonOverlayController();
    ~BalloonOverlayController() override;

    void controllerDidSuscribed() override;
    bool orviTouchesBegan(const host::TouchList& touches, const host::Event* event) override;
    bool orviTouchesMoved(const host::TouchList& touches, const host::Event* event) override;
    void overlayViewDidRotateFromInterfaceOrientation(std::int32_t orientation) override;
    void setIsEasyViewActive(bool active) override;

    void showBalloonForItem(const std::shared_ptr<OrviItem>& item);
    void hideBalloon();
    void hideBalloonAnimated(bool animated);
    // 1: the pop-over; 0: the info balloon. Posts nothing.
    void hideBalloonWithType(int type);
    void resetVisibilityRect();
    // A pop-over with the content at the point, inside the visible
    // rectangle (map-view coordinates); the one still shown is dropped.
    void showPopOverBalloonForView(const std::shared_ptr<host::View>& content,
                                   const host::Rect& visibilityRect, ::OrviMercatorPoint geoCenter);
    // The same at the item view's position, which becomes the source.
    void showPopOverBalloonFromOverlayItemView(const std::shared_ptr<OrviOverlayItemView>& itemView,
                                               const std::shared_ptr<host::View>& content,
                                               const host::Rect& visibilityRect);
    void popOverBalloonGoingOutOfVisibilityRect() override;
    void popOverBalloonDidDisappear() override;
    const std::shared_ptr<PopOverOverlayItemView>& popOverOverlayView() const { return popOver_; }
    bool addSubscriberController(const std::shared_ptr<BalloonOverlayOwner>& owner);
    bool removeSubscriberController(const std::shared_ptr<BalloonOverlayOwner>& owner);
    void viewInfo();

    void iconDidSelect(OrviOverlayItemView& item) override;
    void iconDidTouchBegan(OrviOverlayItemView& item) override;
    void iconDidTouchEnd(OrviOverlayItemView& item) override;

    const std::shared_ptr<OrviItem>& item() const { return item_; }
    const std::shared_ptr<OrviItem>& shoulSetItem() const { return shoulSetItem_; }
    bool balloonIsOnView() const { return balloonIsOnView_; }
    const std::shared_ptr<BalloonOverlayItemView>& balloonOverlayView() const { return balloon_; }
    InformationForBallonDelegate* delegate = nullptr;
    std::shared_ptr<OrviOverlayItemView> overlayItemViewSource;

private:
    void SetItem(std::shared_ptr<OrviItem> item);
    void SetBalloonIsOnView(bool on);
    bool BalloonOnChart();
    void HideInfoBalloonAnimated();
    std::vector<std::shared_ptr<BalloonOverlayOwner>> Owners() const;

    std::shared_ptr<BalloonOverlayItemView> balloon_;
    std::shared_ptr<PopOverOverlayItemView> popOver_;
    std::shared_ptr<OrviItem> item_;
    std::shared_ptr<OrviItem> shoulSetItem_;
    bool balloonIsOnView_ = false;
    std::vector<std::weak_ptr<BalloonOverlayOwner>> ownList_;
    bool ownListMade_ = false;
};

}  // namespace brisel
