#pragma once

#include <memory>

#include "host/foundation/host_weak_delegate.h"
#include "host/view/host_view.h"

// A scroll view: shows a window onto content larger than itself. The content
// offset is the origin of its bounds, so subviews placed in content
// coordinates move as it scrolls. A pan drags the content (with paging, the
// offset settles on whole pages when the finger lifts); the delegate hears
// each scroll and the start and end of dragging and settling.

namespace host {

class ScrollView;
class PanGestureRecognizer;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    // `targetOffset` is where the content will settle; the delegate may move it.
    virtual void scrollViewWillEndDragging(ScrollView&, Point /*velocity*/,
                                           Point& /*targetOffset*/) {}
    virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
};

class ScrollView : public View {
public:
    static constexpr double kSettleS = 0.3;

    ScrollView();
    explicit ScrollView(const Rect& frame);
    ~ScrollView() override;

    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size);
    EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(const EdgeInsets& insets);
    Point contentOffset() const { return bounds().origin; }
    // Animated: the offset moves at once, what is shown follows over
    // kSettleS and the delegate hears did-end-scrolling-animation after it.
    void setContentOffset(Point offset, bool animated = false);
    // The smallest and largest offsets that keep content in view.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;
    // Scrolls the least needed to show `rect` (content coordinates).
    void scrollRectToVisible(const Rect& rect, bool animated);

    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled);
    bool isPagingEnabled() const { return paging_; }
    void setPagingEnabled(bool paging) { paging_ = paging; }
    // Whether a drag may pull the content past its edges (it settles back).
    bool bounces = true;
    bool alwaysBounceVertical = false;
    bool alwaysBounceHorizontal = false;
    bool showsVerticalScrollIndicator = true;
    bool showsHorizontalScrollIndicator = true;
    // How fast a flicked content slows down: the share of its speed kept
    // each millisecond (the platform's normal rate is kDecelerationRateNormal,
    // its fast one kDecelerationRateFast). Without paging, a finger lifted at
    // speed v points a second carries the content on by v / 1000 × r / (1 − r)
    // points before it settles. 0 (the default here) stops the content where
    // the finger lifts; values outside 0 … 1 count as 0.
    static constexpr double kDecelerationRateNormal = 0.998;
    static constexpr double kDecelerationRateFast = 0.99;
    double decelerationRate() const { return decelerationRate_; }
    void setDecelerationRate(double rate) { decelerationRate_ = rate; }
    // The distance a flick at `velocity` (points a second) carries the content.
    double decelerationDistance(double velocity) const;

    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }

    PanGestureRecognizer& panGestureRecognizer() const { return *pan_; }
    WeakDelegate<ScrollViewDelegate>& delegate() { return delegate_; }
    void setDelegate(const std::shared_ptr<ScrollViewDelegate>& d) { delegate_ = d; }

protected:
    // Called after every change of the offset (before the delegate hears it).
    virtual void didScroll() {}

private:
    void onPan();
    Point clamp(Point offset) const;
    void applyOffset(Point offset);

    Size contentSize_;
    EdgeInsets contentInset_;
    bool scrollEnabled_ = true;
    bool paging_ = false;
    double decelerationRate_ = 0;
    bool dragging_ = false;
    bool decelerating_ = false;
    Point dragStartOffset_;
    Point lastTranslation_;
    std::shared_ptr<PanGestureRecognizer> pan_;
    WeakDelegate<ScrollViewDelegate> delegate_;
};

}  // namespace host
