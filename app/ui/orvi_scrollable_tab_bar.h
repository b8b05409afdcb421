#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/foundation/host_weak_delegate.h"
#include "host/graphics/host_image.h"
#include "host/runloop/host_perform_token.h"
#include "host/ui/host_scroll_view.h"
#include "host/view/host_view.h"

// An endless carousel of icon tabs: the tab under the bar's centre is the
// current one, drawn at full size while its neighbours shrink; scrolling
// past the last tab goes on with the first, and a fixed odd number of tab
// views is recycled from one end to the other. It scrolls horizontally, or
// vertically when the bar is taller than wide. A data source gives the tabs,
// a delegate hears the tab under the centre while scrolling and the tab
// selected when the carousel has come to rest. Without tabs the bar shows
// no tab views and asks the data source for no index.
namespace host {
class ImageView;
class GestureRecognizer;
class GradientLayer;
class ShapeLayer;
}  // namespace host

namespace brisel {

class OrviScrollableTabBar;

// Every operation is optional: none (the default) means not implemented.
class OrviScrollableTabBarDataSource {
public:
    virtual ~OrviScrollableTabBarDataSource() = default;
    virtual std::optional<std::int64_t> scrollableTabBarNumberOfTabsForBar(OrviScrollableTabBar&) {
        return std::nullopt;
    }
    virtual std::optional<host::Size> scrollableTabBarSizeOfTabsForBar(OrviScrollableTabBar&) {
        return std::nullopt;
    }
    virtual std::optional<bool> scrollableTabBarEnableGradient(OrviScrollableTabBar&) {
        return std::nullopt;
    }
    virtual std::optional<double> scrollableTabBarTabsMinSpacingForBar(OrviScrollableTabBar&) {
        return std::nullopt;
    }
    virtual std::optional<std::int64_t> scrollableTabBarDefaultTabIndexForBar(
        OrviScrollableTabBar&) {
        return std::nullopt;
    }
    virtual std::optional<double> scrollableTabBarSelectedUnselectedSizeRatioForBar(
        OrviScrollableTabBar&) {
        return std::nullopt;
    }
    virtual std::optional<double> scrollableTabBarMaxTabsRatioForBar(OrviScrollableTabBar&) {
        return std::nullopt;
    }
    virtual std::optional<host::ImageRef> scrollableTabBarImageForTabAtIndex(
        OrviScrollableTabBar&, std::int64_t /*index*/) {
        return std::nullopt;
    }
    virtual std::optional<std::int32_t> scrollableTabBarStatusForTabAtIndex(
        OrviScrollableTabBar&, std::int64_t /*index*/) {
        return std::nullopt;
    }
};

class OrviScrollableTabBarDelegate {
public:
    virtual ~OrviScrollableTabBarDelegate() = default;
    virtual void scrollableTabBarDidScrollOnTabAtIndex(OrviScrollableTabBar&, std::int64_t) {}
    virtual void scrollableTabBarWillSelectTabAtIndex(OrviScrollableTabBar&, std::int64_t) {}
    virtual void scrollableTabBarDidSelectTabAtIndex(OrviScrollableTabBar&, std::int64_t) {}
};

// A scroll view that keeps its offset within half a cell of the middle of
// its content, moving back by a cell (and saying in which direction) each
// time the offset goes further.
class OrviUIScrollView : public host::ScrollView {
public:
    enum Status : std::int32_t {
        kNone = 0,
        kMovedBackFromStart = 1,  // horizontally, towards the start
        kMovedBackFromEnd = 2,
        kMovedBackFromTop = 3,
        kMovedBackFromBottom = 4,
    };
    using host::ScrollView::ScrollView;

    std::int32_t updateViewStatus() const { return status_; }
    void layoutSubviews() override;
    void checkOffset();
    // The host lays views out only when asked, so the strip also checks its
    // offset after every scroll (a finger's drag among them).
    void didScroll() override;
    // Also inside any subview's frame, so tabs drawn outside the strip take touches.
    bool pointInside(host::Point p, const host::Event* event) const override;

private:
    std::int32_t status_ = kNone;
    bool checking_ = false;
};

class TabItemView : public host::View {
public:
    explicit TabItemView(const host::Rect& frame);

    void setImage(host::ImageRef image);
    const host::ImageRef& image() const { return image_; }
    void setStatus(std::int32_t status);
    std::int32_t status() const { return status_; }
    void setEnableGradient(bool enable);
    bool enableGradient() const { return enableGradient_; }
    void setTitle(std::optional<std::string> title) { title_ = std::move(title); }
    const std::optional<std::string>& title() const { return title_; }
    std::int32_t tabIndex() const { return tabIndex_; }
    void setTabIndex(std::int32_t index) { tabIndex_ = index; }
    void resetTab();
    // The outline: from the top middle, corner arcs clockwise round the rectangle.
    host::Path createBorderPathInRect(const host::Rect& rect, double radius) const;

    host::ShapeLayer& backgroundLayer() const { return *background_; }
    host::ShapeLayer& statusLayer() const { return *veil_; }
    host::GradientLayer& gradientLayer() const { return *gloss_; }
    host::ImageView* imageView() const { return imageView_.get(); }

private:
    std::int32_t tabIndex_ = -1;
    host::ImageRef image_;
    std::shared_ptr<host::ImageView> imageView_;
    std::shared_ptr<host::ShapeLayer> background_;
    std::shared_ptr<host::ShapeLayer> veil_;
    std::shared_ptr<host::ShapeLayer> highlight_;
    std::shared_ptr<host::GradientLayer> gloss_;
    std::int32_t status_ = 0;
    std::optional<std::string> title_;
    bool enableGradient_ = true;
};

class OrviScrollableTabBar : public host::View, public host::ScrollViewDelegate {
public:
    static constexpr double kDecelerationRate = 0.9;
    static constexpr double kSettleDelayS = 0.2;
    static constexpr double kSettleTolerance = 0.01;  // of a cell

    static std::shared_ptr<OrviScrollableTabBar> Make(const host::Rect& frame);
    explicit OrviScrollableTabBar(const host::Rect& frame);
    ~OrviScrollableTabBar() override;

    void reloadData();
    void resetData();
    std::int32_t currentSelectedTabIndex() const {
        return static_cast<std::int32_t>(currentTabIndex_);
    }
    // Every change of size rebuilds and re-centres the bar.
    void setFrame(const host::Rect& frame) override;
    void setBounds(const host::Rect& bounds);
    void didMoveToSuperview() override;
    host::View* hitTest(host::Point p, const host::Event* event) override;
    void handleTap(host::GestureRecognizer& tap);
    void alignToCurrentTabAnimated(bool animated);
    void handleDidEndScrollingAnimation();

    void scrollViewDidScroll(host::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(host::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(host::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(host::ScrollView& scrollView) override;

    void setDataSource(const std::shared_ptr<OrviScrollableTabBarDataSource>& source) {
        dataSource_ = source;
    }
    void setDelegate(const std::shared_ptr<OrviScrollableTabBarDelegate>& delegate) {
        delegate_ = delegate;
    }

    // Read-back of the load.
    OrviUIScrollView& scrollView() const { return *scrollView_; }
    std::int64_t visibleTabs() const { return visibleTabs_; }
    std::int64_t numberOfTabs() const { return numberOfTabs_; }
    double cellLength() const;
    const std::vector<std::shared_ptr<TabItemView>>& visibleViews() const { return views_; }
    bool isScrolling() const { return isScrolling_; }
    bool isVertical() const { return type_ == 1; }

private:
    void initializeBar();
    void initializeTabs();
    void setTabsTransformation();
    void enqueueNewTab(int direction);
    std::int64_t Wrapped(std::int64_t index) const;
    void FillTab(TabItemView& view, std::int64_t index);
    double Along(host::Point p) const { return type_ == 1 ? p.y : p.x; }
    double ContentLength() const;

    host::WeakDelegate<OrviScrollableTabBarDataSource> dataSource_;
    host::WeakDelegate<OrviScrollableTabBarDelegate> delegate_;
    std::shared_ptr<OrviUIScrollView> scrollView_;
    std::int64_t visibleTabs_ = 0;
    std::int64_t numberOfTabs_ = 0;
    host::Size sizeOfTabs_{1, 1};
    std::vector<std::shared_ptr<TabItemView>> views_;
    std::int64_t currentTabIndex_ = -1;
    double selectedUnselectedRatio_ = 1;
    std::int32_t type_ = 0;
    bool isScrolling_ = false;
    bool enableGradient_ = true;
    bool reloading_ = false;
    host::PerformToken settle_;
};

}  // namespace brisel
