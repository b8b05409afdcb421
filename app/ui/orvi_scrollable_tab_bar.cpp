/*
 * Shows an endless row or column of tabs by recycling a small, odd number of views around the
 * current one. The scroll view is one cell long and draws outside its bounds. When it drifts over
 * half a cell from its middle it jumps back by a cell; the bar hears of this in
 * scrollViewDidScroll, steps the current index and shifts the views equally, so the picture stays
 * still. reloadData must size the strip before the views are made. The end of a scroll leads to
 * alignment and, after a delay, to the delegate's selection calls.
 */
#include "app/ui/orvi_scrollable_tab_bar.h"

#include <algorithm>
#include <cmath>

#include "host/gesture/host_gesture_recognizers.h"
#include "host/graphics/host_path.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/ui/host_image_view.h"
#include "host/view/host_layer.h"

namespace brisel {
namespace {

constexpr double kBorderWidthPt = 3;
constexpr double kCornerRadiusPt = 5;
// Twice the border width: at a side of 6 the inner rect is already 0 wide, so smaller tabs are
// drawn without a border.
constexpr double kMinSideForBorderPt = 6;
const host::Color kBorderColor = host::Color::rgba(20 / 255.0, 60 / 255.0, 0.4);

}  // namespace

// ---- OrviUIScrollView ---------------------------------------------------------------------

void OrviUIScrollView::layoutSubviews() {
    host::ScrollView::layoutSubviews();
    checkOffset();
}

void OrviUIScrollView::didScroll() {
    // checkOffset sets the offset itself, so scrolls made inside its loop must not start another
    // check.
    if (!checking_) checkOffset();
}

// Brings the strip back near its middle in whole cells. With a cell of 100 and a content length of
// 500 the middle offset is 200 and the allowed span 150 to 250; an offset of 140 moves by 100 to
// 240, and one of 270 moves back to 170.
void OrviUIScrollView::checkOffset() {
    status_ = kNone;
    const host::Rect b = bounds();
    const host::Point offset = contentOffset();
    std::int32_t status = kNone;
    double count = 0;
    host::Point step;
    // Half a cell either side of the middle position is allowed.
    auto check = [&](double cell, double contentLength, double at, std::int32_t below,
                     std::int32_t above) {
        // A view with no size yet has no cell to divide by.
        if (!(cell > 0)) return false;
        const double cells = std::trunc(contentLength / cell);
        const double lower = cell * (cells - 1) / 2 - cell / 2;
        const double upper = lower + cell;
        if (at < lower) {
            status = below;
            // The number of cells needed to get back into the span: 130 short with a cell of 100
            // gives 2.
            count = std::ceil((lower - at) / cell);
            return true;
        }
        if (at > upper) {
            status = above;
            count = std::ceil((at - upper) / cell);
            return true;
        }
        return false;
    };
    // Across the scrolling direction the content is one cell long, so the span there is half a
    // cell either side of 0 and an offset of 0 passes.
    if (check(b.width(), contentSize().width, offset.x, kMovedBackFromStart, kMovedBackFromEnd)) {
        step = {status == kMovedBackFromStart ? b.width() : -b.width(), 0};
    } else if (check(b.height(), contentSize().height, offset.y, kMovedBackFromTop,
                     kMovedBackFromBottom)) {
        step = {0, status == kMovedBackFromTop ? b.height() : -b.height()};
    } else {
        return;
    }
    // One cell a move, so the bar recycles one tab view for each cell passed.
    auto keep = shared_from_this();
    checking_ = true;
    for (double i = 0; i < std::max(1.0, count); ++i) {
        const host::Point next{contentOffset().x + step.x, contentOffset().y + step.y};
        if (next.x == 0 && next.y == 0) break;
        // Set just for the length of this move, so the bar reads it in scrollViewDidScroll and
        // counts the cell once.
        status_ = status;
        setContentOffset(next, false);
        status_ = kNone;
    }
    checking_ = false;
}

// The strip's bounds cover one cell while the neighbouring tabs are drawn outside them, so a touch
// on a subview's frame has to count as inside too.
bool OrviUIScrollView::pointInside(host::Point p, const host::Event* event) const {
    if (host::ScrollView::pointInside(p, event)) return true;
    return std::any_of(
        subviews().begin(), subviews().end(),
        [p](const std::shared_ptr<host::View>& v) { return v->frame().contains(p); });
}

// ---- TabItemView --------------------------------------------------------------------------

TabItemView::TabItemView(const host::Rect& frame) : host::View(frame) {
    const double w = frame.width();
    const double h = frame.height();
    const bool framed = w >= kMinSideForBorderPt && h >= kMinSideForBorderPt;
    const double border = framed ? kBorderWidthPt : 0;
    const double radius = framed ? kCornerRadiusPt : 0;

    background_ = std::make_shared<host::ShapeLayer>();
    // Inset by half the line width because a stroke is centred on its path: the outer edge of the
    // 3 point border then lies on the frame's edge.
    background_->setPath(std::make_shared<host::Path>(
        createBorderPathInRect({border / 2, border / 2, w - border, h - border}, radius)));
    background_->setFillColor(host::Color::whiteColor());
    background_->setStrokeColor(kBorderColor);
    background_->setLineWidth(border);
    background_->setZPosition(-1);

    const host::Rect inner{border, border, w - 2 * border, h - 2 * border};
    veil_ = std::make_shared<host::ShapeLayer>();
    // The radius shrinks with the inset, 5 - 1.5 = 3.5, so the veil follows the inner edge of the
    // border.
    veil_->setPath(
        std::make_shared<host::Path>(createBorderPathInRect(inner, radius - border / 2)));
    veil_->setFillColor(host::Color::white(1, 0.7));
    veil_->setStrokeColor(host::Color::white(1, 0.7));
    veil_->setLineWidth(0);
    // In front of the image that setImage adds later, so the veil pales the image as well.
    veil_->setZPosition(1);
    veil_->setHidden(true);

    highlight_ = std::make_shared<host::ShapeLayer>();
    highlight_->setFrame(bounds());

    gloss_ = std::make_shared<host::GradientLayer>();
    gloss_->setFrame(inner);
    gloss_->colors = {host::Color::white(1, 0.3), host::Color::white(200 / 255.0, 0.3)};
    gloss_->startPoint = {0.5, 0};
    gloss_->endPoint = {0.5, 1};
    gloss_->setShouldRasterize(true);

    layer().addSublayer(background_);
    layer().addSublayer(gloss_);
    layer().addSublayer(veil_);
    setClipsToBounds(false);
}

// Starts at the middle of the top side and rounds each corner with an arc aimed at the corner and
// then along the next side; the straight parts join one arc to the next. The middle lines are the
// view's own, not the rect's, so the rect must be centred in the view, as both rects passed by the
// constructor are.
host::Path TabItemView::createBorderPathInRect(const host::Rect& r, double radius) const {
    const double w = bounds().width();
    const double h = bounds().height();
    host::Path path;
    path.moveTo({w / 2, r.minY()});
    path.addArcToPoint({r.maxX(), r.minY()}, {r.maxX(), h / 2}, radius);
    path.addArcToPoint({r.maxX(), r.maxY()}, {w / 2, r.maxY()}, radius);
    path.addArcToPoint({r.minX(), r.maxY()}, {r.minX(), h / 2}, radius);
    path.addArcToPoint({r.minX(), r.minY()}, {w / 2, r.minY()}, radius);
    path.closeSubpath();
    return path;
}

// The old image view goes first, so a recycled tab holds one at most, and null leaves the tab
// without any. The image keeps its own size and is centred, not fitted to the tab.
void TabItemView::setImage(host::ImageRef image) {
    if (imageView_) {
        imageView_->removeFromSuperview();
        imageView_.reset();
    }
    image_ = std::move(image);
    if (!image_) return;
    const host::Size size = image_->size();
    imageView_ = std::make_shared<host::ImageView>(host::Rect{{0, 0}, size});
    imageView_->setImage(image_);
    imageView_->setCenter({bounds().midX(), bounds().midY()});
    // Touches then land on the tab view, which carries the tap recogniser.
    imageView_->setUserInteractionEnabled(false);
    addSubview(imageView_);
}

// A status other than 0 puts the veil over the tab.
void TabItemView::setStatus(std::int32_t status) {
    status_ = status;
    veil_->setHidden(status == 0);
}

void TabItemView::setEnableGradient(bool enable) {
    enableGradient_ = enable;
    gloss_->setHidden(!enable);
}

void TabItemView::resetTab() {
    status_ = 0;  // stored only: the veil follows at the next setStatus
    // Marks a view that stands for no tab; enqueueNewTab soon calls FillTab, which gives it an
    // image, a status and an index again.
    tabIndex_ = -1;
    setImage(nullptr);
    title_.reset();
}

// ---- OrviScrollableTabBar -----------------------------------------------------------------

std::shared_ptr<OrviScrollableTabBar> OrviScrollableTabBar::Make(const host::Rect& frame) {
    auto bar = std::make_shared<OrviScrollableTabBar>(frame);
    // The strip gets a shared pointer to the bar as its delegate, so this has to wait until a
    // shared_ptr owns the bar.
    bar->initializeBar();
    return bar;
}

OrviScrollableTabBar::OrviScrollableTabBar(const host::Rect& frame) : host::View(frame) {}

OrviScrollableTabBar::~OrviScrollableTabBar() = default;

void OrviScrollableTabBar::initializeBar() {
    setBackgroundColor(host::Color::whiteColor());
    scrollView_ = std::make_shared<OrviUIScrollView>(host::Rect{});
    scrollView_->setClipsToBounds(false);
    scrollView_->setContentSize({0, 0});
    scrollView_->bounces = false;
    scrollView_->showsHorizontalScrollIndicator = false;
    scrollView_->showsVerticalScrollIndicator = false;
    scrollView_->setDelegate(std::static_pointer_cast<OrviScrollableTabBar>(shared_from_this()));
    scrollView_->setDecelerationRate(kDecelerationRate);
    // Type 1 is a column and 0 a row, and a square frame makes a row. setFrame and setBounds keep
    // the direction chosen here.
    type_ = frame().height() > frame().width() ? 1 : 0;
    isScrolling_ = false;
    // Makes the first reload that finds tabs ask the source for its default one.
    currentTabIndex_ = -1;
    views_.clear();
    resetData();
    addSubview(scrollView_);
    setClipsToBounds(true);
}

// The current index is left alone, so a reload stays on the tab it was showing.
void OrviScrollableTabBar::resetData() {
    for (const std::shared_ptr<TabItemView>& view : views_) view->removeFromSuperview();
    views_.clear();
    numberOfTabs_ = 0;
    visibleTabs_ = 0;
    sizeOfTabs_ = {1, 1};
    selectedUnselectedRatio_ = 1;
    enableGradient_ = true;
}

// A C++ remainder takes the sign of the dividend, so negative ones are lifted: with 5 tabs, -1
// gives 4 and 7 gives 2. Without tabs the result is 0, which avoids a division by zero.
std::int64_t OrviScrollableTabBar::Wrapped(std::int64_t index) const {
    if (numberOfTabs_ <= 0) return 0;
    const std::int64_t r = index % numberOfTabs_;
    return r < 0 ? r + numberOfTabs_ : r;
}

// The strip's bounds are one cell long, so their length along the scrolling direction is the cell
// that reloadData worked out.
double OrviScrollableTabBar::cellLength() const {
    if (!scrollView_) return 0;
    return type_ == 1 ? scrollView_->bounds().height() : scrollView_->bounds().width();
}

double OrviScrollableTabBar::ContentLength() const {
    return type_ == 1 ? scrollView_->contentSize().height : scrollView_->contentSize().width;
}

// The index must be wrapped already, as both callers do. An answer the source leaves out becomes
// no image and status 0.
void OrviScrollableTabBar::FillTab(TabItemView& view, std::int64_t index) {
    std::shared_ptr<OrviScrollableTabBarDataSource> source = dataSource_.lock();
    host::ImageRef image;
    std::int32_t status = 0;
    if (source) {
        image = source->scrollableTabBarImageForTabAtIndex(*this, index).value_or(nullptr);
        status = source->scrollableTabBarStatusForTabAtIndex(*this, index).value_or(0);
    }
    view.setImage(std::move(image));
    view.setStatus(status);
    view.setTabIndex(static_cast<std::int32_t>(index));
}

void OrviScrollableTabBar::reloadData() {
    // Sizing the strip can scroll it, and the source is called as well, so a reload asked for in
    // the middle of this one is ignored.
    if (!scrollView_ || reloading_) return;
    reloading_ = true;
    // Read before the strip's bounds are set with a zero origin below, and put back once the new
    // sizes are in.
    const host::Point remembered = scrollView_->contentOffset();
    resetData();
    std::shared_ptr<OrviScrollableTabBarDataSource> source = dataSource_.lock();
    if (!source) {
        reloading_ = false;
        return;
    }
    const std::int64_t n = source->scrollableTabBarNumberOfTabsForBar(*this).value_or(0);
    const host::Size size =
        source->scrollableTabBarSizeOfTabsForBar(*this).value_or(host::Size{1, 1});
    sizeOfTabs_ = {std::max(1.0, size.width), std::max(1.0, size.height)};
    enableGradient_ = source->scrollableTabBarEnableGradient(*this).value_or(true);
    const double spacing =
        std::trunc(source->scrollableTabBarTabsMinSpacingForBar(*this).value_or(0));
    // Without tabs there is nothing to index: no tab views, no cell.
    if (n <= 0) {
        scrollView_->setContentSize({0, 0});
        reloading_ = false;
        return;
    }
    numberOfTabs_ = n;
    // Without an answer the default is tab 1, which the next step wraps to 0 when there is a
    // single tab. A kept index past the end wraps too: 7 with 5 tabs becomes 2.
    if (currentTabIndex_ == -1) {
        currentTabIndex_ = source->scrollableTabBarDefaultTabIndexForBar(*this).value_or(1);
    }
    if (currentTabIndex_ >= n || currentTabIndex_ < 0) currentTabIndex_ = Wrapped(currentTabIndex_);
    selectedUnselectedRatio_ =
        std::max(1.0, source->scrollableTabBarSelectedUnselectedSizeRatioForBar(*this).value_or(1));
    const std::optional<double> maxCells = source->scrollableTabBarMaxTabsRatioForBar(*this);

    const host::Rect b = bounds();
    const float barLength = static_cast<float>(type_ == 1 ? b.height() : b.width());
    const double tabLength = type_ == 1 ? sizeOfTabs_.height : sizeOfTabs_.width;
    float cell = static_cast<float>(tabLength + spacing);
    // The source can cap how many cells fit in the bar. A bar of 320 with tabs of 60 and a spacing
    // of 4 has cells of 64, five to the bar; a cap of 4 widens them to 80. A cap below 1 is
    // ignored.
    if (maxCells && *maxCells >= 1 && barLength / cell > *maxCells) {
        cell = static_cast<float>(barLength / *maxCells);
    }
    // Rounded up to a tenth of a point, 64.04 to 64.1, since rounding down could fit more cells in
    // the bar than the cap allows.
    cell = std::ceil(cell * 10.0f) / 10.0f;
    // Two views more than fit, then made odd so that one is in the middle: 320 / 80 gives 4 + 2 =
    // 6, and 6 | 1 is 7, three either side of the current tab.
    const auto visible = static_cast<std::int64_t>(std::floor(barLength / cell)) + 2;
    visibleTabs_ = visible | 1;

    const double c = cell;
    const double length = static_cast<double>(visibleTabs_) * c;
    if (type_ == 1) {
        scrollView_->setBounds({0, 0, b.width(), c});
        scrollView_->setContentSize({b.width(), length});
    } else {
        scrollView_->setBounds({0, 0, c, b.height()});
        scrollView_->setContentSize({length, b.height()});
    }
    scrollView_->setCenter({b.midX(), b.midY()});
    // A zero offset is taken as not placed yet and replaced by the middle one: 560 / 2 - 80 / 2 =
    // 240 for seven cells of 80.
    if (remembered.x == 0 && remembered.y == 0) {
        host::Point centred = remembered;
        (type_ == 1 ? centred.y : centred.x) = length / 2 - c / 2;
        scrollView_->setContentOffset(centred, false);
    } else {
        scrollView_->setContentOffset(remembered, false);
    }
    // Has to follow the sizes and the offset, which placing and scaling the tabs read back from
    // the strip.
    initializeTabs();
    if (!isScrolling_) alignToCurrentTabAnimated(false);
    reloading_ = false;
}

void OrviScrollableTabBar::initializeTabs() {
    const double c = cellLength();
    const std::int64_t k = (visibleTabs_ - 1) / 2;
    const double start = (ContentLength() - static_cast<double>(visibleTabs_) * c) / 2;
    const host::Rect strip = scrollView_->bounds();
    std::weak_ptr<host::View> weakSelf = weak_from_this();
    for (std::int64_t i = 0; i < visibleTabs_; ++i) {
        auto view = std::make_shared<TabItemView>(host::Rect{{0, 0}, sizeOfTabs_});
        // The middle view gets the current tab. Fewer tabs than views repeat: 3 tabs on 7 views
        // around tab 0 run 0, 1, 2, 0, 1, 2, 0.
        FillTab(*view, Wrapped(currentTabIndex_ + i - k));
        view->setEnableGradient(enableGradient_);
        const double along = start + static_cast<double>(i) * c + c / 2;
        view->setCenter(type_ == 1 ? host::Point{strip.width() / 2, along}
                                   : host::Point{along, strip.height() / 2});
        auto tap = std::make_shared<host::TapGestureRecognizer>(
            [weakSelf](host::GestureRecognizer& recognizer) {
                if (auto self = std::static_pointer_cast<OrviScrollableTabBar>(weakSelf.lock())) {
                    self->handleTap(recognizer);
                }
            });
        view->addGestureRecognizer(tap);
        views_.push_back(view);
        scrollView_->addSubview(view);
    }
    setTabsTransformation();
}

// Full size at the bar's centre, falling evenly to 1 / ratio one cell away and staying there: a
// ratio of 2 and a cell of 80 give 0.75 at 40 points and 0.5 from 80 on. Centres are converted to
// the bar's coordinates so that the scroll offset counts.
void OrviScrollableTabBar::setTabsTransformation() {
    const double c = cellLength();
    if (!(c > 0)) return;
    const double ratio = selectedUnselectedRatio_;
    const double centre = Along({bounds().midX(), bounds().midY()});
    for (const std::shared_ptr<TabItemView>& view : views_) {
        const host::Point p = scrollView_->convertPointTo(view->center(), this);
        const double d = std::fabs(Along(p) - centre);
        const double scale = std::max(1 / ratio, 1 - (1 - 1 / ratio) * d / c);
        view->setTransform(host::AffineTransform::scale(scale, scale));
    }
}

// Moves the views one cell to match the strip's jump, towards the end for directions 0 and 3 and
// towards the start for 1 and 2, and reuses the one pushed out. With 5 views and a cell of 100,
// moving forward takes the last centre from 450 to 550, past 500, so that view goes to 50. The
// caller must step currentTabIndex_ first, because the refill counts from it.
void OrviScrollableTabBar::enqueueNewTab(int direction) {
    if (numberOfTabs_ <= 0 || views_.empty()) return;
    if (direction < 0 || direction > 3) return;
    const bool forward = direction == 3 || direction == 0;
    const double c = cellLength();
    const double spare = ContentLength() - static_cast<double>(visibleTabs_) * c;
    const std::int64_t k = (visibleTabs_ - 1) / 2;
    auto along = [this](const host::View& v) { return Along(v.center()); };
    auto moveTo = [this](host::View& v, double at) {
        host::Point p = v.center();
        (type_ == 1 ? p.y : p.x) = at;
        v.setCenter(p);
    };
    TabItemView* recycled = nullptr;
    for (const std::shared_ptr<TabItemView>& view : views_) {
        const double at = along(*view) + (forward ? c : -c);
        moveTo(*view, at);
        const bool left =
            forward ? at > static_cast<double>(visibleTabs_) * c + spare / 2 : at < spare / 2;
        if (left) recycled = view.get();
    }
    if (recycled == nullptr) return;
    recycled->resetTab();
    moveTo(*recycled, forward ? spare / 2 + c / 2
                              : spare / 2 + static_cast<double>(visibleTabs_ - 1) * c + c / 2);
    // The freed slot is k places from the middle: with tab 4 now current and k = 2, forward shows
    // tab 2 and backward tab 6, wrapped.
    FillTab(*recycled, Wrapped(forward ? currentTabIndex_ - k : currentTabIndex_ + k));
}

void OrviScrollableTabBar::setFrame(const host::Rect& frame) {
    host::View::setFrame(frame);
    // The cell count and the strip's centre depend on the bar's size, so they are worked out
    // again, but not before initializeBar has made the strip.
    if (!scrollView_) return;
    scrollView_->setContentOffset({0, 0}, false);
    reloadData();
}

void OrviScrollableTabBar::setBounds(const host::Rect& bounds) {
    host::View::setBounds(bounds);
    if (!scrollView_) return;
    scrollView_->setContentOffset({0, 0}, false);
    reloadData();
}

void OrviScrollableTabBar::didMoveToSuperview() {
    // Without a superview there is nowhere to show tabs, so none are built.
    if (superview() != nullptr) reloadData();
}

host::View* OrviScrollableTabBar::hitTest(host::Point p, const host::Event* event) {
    host::View* hit = host::View::hitTest(p, event);
    // The strip covers one cell, so a touch on an empty part of the bar would miss it; handing it
    // over lets a drag start there too.
    return hit == this ? scrollView_.get() : hit;
}

// Scrolls the tapped tab's cell into the one-cell strip. The current index is not set here; it
// changes in scrollViewDidScroll as the strip passes cells.
void OrviScrollableTabBar::handleTap(host::GestureRecognizer& tap) {
    host::View* view = tap.view();
    const double c = cellLength();
    if (view == nullptr || !(c > 0)) return;
    const host::Rect strip = scrollView_->bounds();
    const double at = Along(view->center()) - c / 2;
    scrollView_->scrollRectToVisible(
        type_ == 1 ? host::Rect{0, at, strip.width(), c} : host::Rect{at, 0, c, strip.height()},
        true);
}

// The current tab sits in the middle slot, so aligning means scrolling to slot k without looking
// at the index: k = 3 and a cell of 80 give an offset of 240.
void OrviScrollableTabBar::alignToCurrentTabAnimated(bool animated) {
    if (visibleTabs_ == 0) return;
    const double c = cellLength();
    const std::int64_t k = (visibleTabs_ - 1) / 2;
    const double at =
        (ContentLength() - static_cast<double>(visibleTabs_) * c) / 2 + static_cast<double>(k) * c;
    const host::Rect strip = scrollView_->bounds();
    scrollView_->scrollRectToVisible(
        type_ == 1 ? host::Rect{0, at, strip.width(), c} : host::Rect{at, 0, c, strip.height()},
        animated);
}

void OrviScrollableTabBar::handleDidEndScrollingAnimation() {
    const double c = cellLength();
    const double p = static_cast<double>((visibleTabs_ - 1) / 2) * c;
    const double off = Along(scrollView_->contentOffset()) - p;
    // A strip still past the middle by more than the tolerance, but by less than a cell, is
    // aligned again first, and the selection calls are left for the end of that scroll.
    if (off > kSettleTolerance * c && std::fabs(off) < c) {
        alignToCurrentTabAnimated(true);
        return;
    }
    auto keep = shared_from_this();  // a delegate may let the bar go
    if (auto d = delegate_.lock()) {
        d->scrollableTabBarWillSelectTabAtIndex(*this, currentTabIndex_);
        d->scrollableTabBarDidSelectTabAtIndex(*this, currentTabIndex_);
    }
    // Cleared after the calls, so a reloadData made by the delegate inside them does not align the
    // strip.
    isScrolling_ = false;
}

void OrviScrollableTabBar::scrollViewDidScroll(host::ScrollView& scrollView) {
    // New movement drops a selection that is still waiting out its delay.
    settle_.cancel();
    isScrolling_ = true;
    const std::int64_t before = currentTabIndex_;
    if (&scrollView == scrollView_.get() && numberOfTabs_ > 0) {
        // A jump back from the start or top means the previous tab was reached, so the index goes
        // down; one from the end or bottom raises it.
        switch (scrollView_->updateViewStatus()) {
            case OrviUIScrollView::kMovedBackFromStart:
                currentTabIndex_ = Wrapped(currentTabIndex_ - 1);
                enqueueNewTab(3);
                break;
            case OrviUIScrollView::kMovedBackFromEnd:
                currentTabIndex_ = Wrapped(currentTabIndex_ + 1);
                enqueueNewTab(2);
                break;
            case OrviUIScrollView::kMovedBackFromTop:
                currentTabIndex_ = Wrapped(currentTabIndex_ - 1);
                enqueueNewTab(0);
                break;
            case OrviUIScrollView::kMovedBackFromBottom:
                currentTabIndex_ = Wrapped(currentTabIndex_ + 1);
                enqueueNewTab(1);
                break;
            default:
                break;
        }
    }
    // With a single tab the index wraps onto itself, so the delegate is told nothing.
    if (currentTabIndex_ != before) {
        if (auto d = delegate_.lock()) {
            d->scrollableTabBarDidScrollOnTabAtIndex(*this, currentTabIndex_);
        }
    }
    // The scales depend on the distance from the centre, so they follow each scroll even when the
    // index stays the same.
    setTabsTransformation();
}

void OrviScrollableTabBar::scrollViewDidEndDragging(host::ScrollView& scrollView,
                                                    bool willDecelerate) {
    // A drag let go without momentum has no deceleration to end, so it is aligned here; otherwise
    // scrollViewDidEndDecelerating does it.
    if (!scrollView.isPagingEnabled() && !willDecelerate) alignToCurrentTabAnimated(true);
}

void OrviScrollableTabBar::scrollViewDidEndDecelerating(host::ScrollView& scrollView) {
    if (!scrollView.isPagingEnabled()) alignToCurrentTabAnimated(true);
}

void OrviScrollableTabBar::scrollViewDidEndScrollingAnimation(host::ScrollView&) {
    // Cancelling first leaves one pending selection at most when animations end in quick
    // succession. The weak reference below lets the bar go during the delay.
    settle_.cancel();
    std::weak_ptr<host::View> weak = weak_from_this();
    settle_ = host::main_queue::postAfter(host::seconds(kSettleDelayS), [weak] {
        if (auto self = std::static_pointer_cast<OrviScrollableTabBar>(weak.lock())) {
            self->handleDidEndScrollingAnimation();
        }
    });
}

}  // namespace brisel
