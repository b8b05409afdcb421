#include "host/view/host_view.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/runloop/host_run_loop.h"
#include "host/view/tests/host_view_test_util.h"

namespace {

using host::AutoresizingFlexibleBottomMargin;
using host::AutoresizingFlexibleHeight;
using host::AutoresizingFlexibleLeftMargin;
using host::AutoresizingFlexibleRightMargin;
using host::AutoresizingFlexibleTopMargin;
using host::AutoresizingFlexibleWidth;
using host::Point;
using host::Rect;
using host::View;

using host_view_test::ExpectNear;

// A stand-in for a window: the root of a tree that counts as on screen.
class RootView : public View {
public:
    using View::View;
    bool isWindowRoot() const override { return true; }
};

// Records its hooks in order.
class RecordingView : public View {
public:
    explicit RecordingView(std::vector<std::string>* log, const Rect& frame = {})
        : View(frame), log_(log) {}
    void layoutSubviews() override { log_->push_back("layout"); }
    void willMoveToSuperview(View* s) override {
        log_->push_back(s ? "willMoveToSuperview" : "willMoveToNone");
    }
    void didMoveToSuperview() override { log_->push_back("didMoveToSuperview"); }
    void willMoveToWindow(View* w) override {
        log_->push_back(w ? "willMoveToWindow" : "willLeaveWindow");
    }
    void didMoveToWindow() override {
        log_->push_back(window() ? "didMoveToWindow" : "didLeaveWindow");
    }

private:
    std::vector<std::string>* log_;
};

class HostViewTreeTest : public ::testing::Test {
protected:
    void TearDown() override { host::RunLoop::main().discardPending(); }
    host::ScopedVirtualClock clock_;
};

TEST_F(HostViewTreeTest, Frame_FollowsCenterBoundsAndTransform) {
    View v(Rect(10, 20, 100, 50));
    EXPECT_EQ(v.center(), (Point{60, 45}));
    EXPECT_EQ(v.bounds(), Rect(0, 0, 100, 50));
    v.setTransform(host::AffineTransform::scale(2, 2));
    // Scaled about the centre: the frame grows on every side.
    EXPECT_EQ(v.frame(), Rect(-40, -5, 200, 100));
    EXPECT_EQ(v.bounds(), Rect(0, 0, 100, 50));
}

TEST_F(HostViewTreeTest, AnchorPoint_MovesTheFrameAroundThePosition) {
    View v(Rect(0, 0, 100, 50));
    v.layer().setAnchorPoint({0, 0});
    EXPECT_EQ(v.frame(), Rect(50, 25, 100, 50));
}

TEST_F(HostViewTreeTest, AddSubview_OrdersViewsAndLayersAlike) {
    auto parent = std::make_shared<View>(Rect(0, 0, 100, 100));
    auto a = std::make_shared<View>();
    auto b = std::make_shared<View>();
    auto c = std::make_shared<View>();
    parent->addSubview(a);
    parent->addSubview(b);
    parent->insertSubview(c, 0);
    ASSERT_EQ(parent->subviews().size(), 3u);
    EXPECT_EQ(parent->subviews()[0], c);
    EXPECT_EQ(parent->subviews()[2], b);
    EXPECT_EQ(parent->layer().sublayers()[0], c->layerRef());
    parent->bringSubviewToFront(c.get());
    EXPECT_EQ(parent->subviews().back(), c);
    EXPECT_EQ(parent->layer().sublayers().back(), c->layerRef());
    parent->sendSubviewToBack(b.get());
    EXPECT_EQ(parent->subviews().front(), b);
    EXPECT_EQ(parent->layer().sublayers().front(), b->layerRef());
    parent->exchangeSubviews(0, 2);
    EXPECT_EQ(parent->subviews().front(), c);
    EXPECT_EQ(parent->subviews().back(), b);
}

TEST_F(HostViewTreeTest, AddSubview_MovesAViewFromItsPreviousSuperview) {
    auto first = std::make_shared<View>();
    auto second = std::make_shared<View>();
    auto child = std::make_shared<View>();
    first->addSubview(child);
    second->addSubview(child);
    EXPECT_TRUE(first->subviews().empty());
    EXPECT_TRUE(first->layer().sublayers().empty());
    EXPECT_EQ(child->superview(), second.get());
    EXPECT_EQ(child->layer().superlayer(), &second->layer());
}

TEST_F(HostViewTreeTest, AddSubview_RefusesCycles) {
    auto a = std::make_shared<View>();
    auto b = std::make_shared<View>();
    a->addSubview(b);
    b->addSubview(a);
    a->addSubview(a);
    EXPECT_EQ(a->superview(), nullptr);
    EXPECT_EQ(a->subviews().size(), 1u);
    EXPECT_TRUE(b->subviews().empty());
}

TEST_F(HostViewTreeTest, RemoveFromSuperview_KeepsTheViewAliveForItsHooks) {
    std::vector<std::string> log;
    auto root = std::make_shared<RootView>(Rect(0, 0, 100, 100));
    auto child = std::make_shared<RecordingView>(&log);
    root->addSubview(child);
    EXPECT_EQ(log, (std::vector<std::string>{"willMoveToSuperview", "willMoveToWindow",
                                             "didMoveToSuperview", "didMoveToWindow"}));
    log.clear();
    std::weak_ptr<View> weak = child;
    child.reset();
    weak.lock()->removeFromSuperview();
    EXPECT_EQ(log, (std::vector<std::string>{"willMoveToNone", "willLeaveWindow",
                                             "didMoveToSuperview", "didLeaveWindow"}));
    EXPECT_TRUE(weak.expired());
}

TEST_F(HostViewTreeTest, Autoresizing_FollowsTheSuperviewOnResize) {
    struct Case {
        const char* name;
        std::uint32_t mask;
        Rect expected;
    };
    // A 100x100 superview grows to 200x150; the child starts at (10, 20, 30, 40).
    const Case kCases[] = {
        {"none", 0, Rect(10, 20, 30, 40)},
        {"flexible width and height", AutoresizingFlexibleWidth | AutoresizingFlexibleHeight,
         Rect(10, 20, 130, 90)},
        {"flexible left and top", AutoresizingFlexibleLeftMargin | AutoresizingFlexibleTopMargin,
         Rect(110, 70, 30, 40)},
        {"flexible right and bottom",
         AutoresizingFlexibleRightMargin | AutoresizingFlexibleBottomMargin, Rect(10, 20, 30, 40)},
        // Both margins share the change in proportion: 10:60 and 20:40.
        {"flexible margins",
         AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin |
             AutoresizingFlexibleTopMargin | AutoresizingFlexibleBottomMargin,
         Rect(10 + 100.0 * 10 / 70, 20 + 50.0 * 20 / 60, 30, 40)},
        // Width and right margin share 100 in proportion 30:60.
        {"flexible width and right", AutoresizingFlexibleWidth | AutoresizingFlexibleRightMargin,
         Rect(10, 20, 30 + 100.0 * 30 / 90, 40)},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto parent = std::make_shared<View>(Rect(0, 0, 100, 100));
        auto child = std::make_shared<View>(Rect(10, 20, 30, 40));
        child->setAutoresizingMask(c.mask);
        parent->addSubview(child);
        parent->setFrame(Rect(0, 0, 200, 150));
        const Rect f = child->frame();
        EXPECT_NEAR(f.origin.x, c.expected.origin.x, 1e-9);
        EXPECT_NEAR(f.origin.y, c.expected.origin.y, 1e-9);
        EXPECT_NEAR(f.size.width, c.expected.size.width, 1e-9);
        EXPECT_NEAR(f.size.height, c.expected.size.height, 1e-9);
    }
}

TEST_F(HostViewTreeTest, Autoresizing_IsOffWhenTheSuperviewSaysSo) {
    auto parent = std::make_shared<View>(Rect(0, 0, 100, 100));
    auto child = std::make_shared<View>(Rect(0, 0, 100, 100));
    child->setAutoresizingMask(AutoresizingFlexibleWidth);
    parent->addSubview(child);
    parent->setAutoresizesSubviews(false);
    parent->setBounds(Rect(0, 0, 300, 100));
    EXPECT_EQ(child->frame(), Rect(0, 0, 100, 100));
}

TEST_F(HostViewTreeTest, Layout_RunsOnResizeTopDownOncePerPass) {
    std::vector<std::string> log;
    auto root = std::make_shared<RootView>(Rect(0, 0, 100, 100));
    auto child = std::make_shared<RecordingView>(&log, Rect(0, 0, 50, 50));
    root->addSubview(child);
    root->layoutIfNeeded();
    log.clear();
    child->setFrame(Rect(0, 0, 60, 60));
    child->setNeedsLayout();
    EXPECT_TRUE(log.empty());
    // In a window the pass runs on the next turn of the main queue.
    host::main_queue::runUntilIdle();
    EXPECT_EQ(log, std::vector<std::string>{"layout"});
    log.clear();
    root->layoutIfNeeded();
    EXPECT_TRUE(log.empty());
}

TEST_F(HostViewTreeTest, Layout_ALayoutLoopIsCutOffInsteadOfSpinningForEver) {
    struct Restless : View {
        using View::View;
        int passes = 0;
        void layoutSubviews() override {
            ++passes;
            setNeedsLayout();  // a faulty view that always wants more
        }
    };
    auto root = std::make_shared<RootView>(Rect(0, 0, 100, 100));
    auto restless = std::make_shared<Restless>(Rect(0, 0, 10, 10));
    root->addSubview(restless);
    host::main_queue::runUntilIdle();
    EXPECT_EQ(restless->passes, View::kMaxChainedLayoutPasses + 1);
    // A request from outside layout starts a fresh run of passes.
    restless->setNeedsLayout();
    host::main_queue::runUntilIdle();
    EXPECT_EQ(restless->passes, 2 * (View::kMaxChainedLayoutPasses + 1));
}

TEST_F(HostViewTreeTest, HitTest_FindsTheFrontmostViewThroughTransforms) {
    auto root = std::make_shared<View>(Rect(0, 0, 200, 200));
    auto rotated = std::make_shared<View>(Rect(50, 50, 100, 20));
    rotated->setTransform(
        host::AffineTransform::rotation(std::numbers::pi / 2));  // now 20 wide, 100 high
    auto back = std::make_shared<View>(Rect(0, 0, 200, 40));
    root->addSubview(back);
    root->addSubview(rotated);
    // Inside the rotated band (x 90..110, y 10..110) but outside its untransformed frame.
    EXPECT_EQ(root->hitTest({100, 15}, nullptr), rotated.get());
    EXPECT_EQ(root->hitTest({60, 55}, nullptr),
              root.get());  // in the old frame, not the turned one
    EXPECT_EQ(root->hitTest({20, 20}, nullptr), back.get());
    EXPECT_EQ(root->hitTest({300, 20}, nullptr), nullptr);
    rotated->setHidden(true);
    EXPECT_EQ(root->hitTest({100, 15}, nullptr), back.get());
    back->setUserInteractionEnabled(false);
    EXPECT_EQ(root->hitTest({100, 15}, nullptr), root.get());
    back->setUserInteractionEnabled(true);
    back->setAlpha(0.0);
    EXPECT_EQ(root->hitTest({20, 20}, nullptr), root.get());
}

TEST_F(HostViewTreeTest, HitTest_SubviewsOutsideTheirSuperviewAreNotHit) {
    auto root = std::make_shared<View>(Rect(0, 0, 200, 200));
    auto box = std::make_shared<View>(Rect(0, 0, 50, 50));
    auto overhang = std::make_shared<View>(Rect(40, 40, 40, 40));
    root->addSubview(box);
    box->addSubview(overhang);
    EXPECT_EQ(root->hitTest({45, 45}, nullptr), overhang.get());
    EXPECT_EQ(root->hitTest({70, 70}, nullptr), root.get());
}

// A view that takes touches in a larger area than its bounds.
class WideTarget : public View {
public:
    using View::View;
    bool pointInside(Point p, const host::Event*) const override {
        return bounds().insetBy(-10, -10).contains(p);
    }
};

TEST_F(HostViewTreeTest, HitTest_HonoursOverriddenPointInside) {
    auto root = std::make_shared<View>(Rect(0, 0, 200, 200));
    auto target = std::make_shared<WideTarget>(Rect(50, 50, 20, 20));
    root->addSubview(target);
    EXPECT_EQ(root->hitTest({45, 45}, nullptr), target.get());
}

TEST_F(HostViewTreeTest, Convert_PointsAndRectsBetweenViewsThroughTransforms) {
    auto root = std::make_shared<View>(Rect(0, 0, 400, 400));
    auto a = std::make_shared<View>(Rect(100, 100, 100, 100));
    auto b = std::make_shared<View>(Rect(10, 10, 20, 20));
    root->addSubview(a);
    a->addSubview(b);
    ExpectNear(b->convertPointTo({0, 0}, root.get()), {110, 110});
    ExpectNear(root->convertPointTo({110, 110}, b.get()), {0, 0});
    ExpectNear(b->convertPointFrom({110, 110}, nullptr), {0, 0});
    a->setBounds(Rect(50, 0, 100, 100));  // scrolled by 50
    ExpectNear(b->convertPointTo({0, 0}, root.get()), {60, 110});
    a->setTransform(host::AffineTransform::scale(2, 2));  // about a's centre (150, 150)
    // b's origin is at (10 - 50, 10) = (-40, 10) from a's bounds origin;
    // a's bounds centre (100, 50) sits at (150, 150).
    ExpectNear(b->convertPointTo({0, 0}, root.get()),
               {150 + 2 * (-40.0 - 50), 150 + 2 * (10.0 - 50)});
    const Rect r = b->convertRectTo(Rect(0, 0, 20, 20), root.get());
    EXPECT_NEAR(r.width(), 40, 1e-9);
    const Rect back = b->convertRectFrom(r, root.get());
    EXPECT_NEAR(back.minX(), 0, 1e-9);
    EXPECT_NEAR(back.width(), 20, 1e-9);
}

TEST_F(HostViewTreeTest, SafeArea_IsTheOverlapWithTheRootInsets) {
    auto root = std::make_shared<RootView>(Rect(0, 0, 390, 844));
    root->setRootSafeAreaInsets({47, 0, 34, 0});
    auto top = std::make_shared<View>(Rect(0, 0, 390, 100));
    auto middle = std::make_shared<View>(Rect(0, 200, 390, 100));
    root->addSubview(top);
    root->addSubview(middle);
    EXPECT_EQ(top->safeAreaInsets(), (host::EdgeInsets{47, 0, 0, 0}));
    EXPECT_TRUE(middle->safeAreaInsets().isZero());
    EXPECT_EQ(root->safeAreaInsets(), (host::EdgeInsets{47, 0, 34, 0}));
}

TEST_F(HostViewTreeTest, TintColor_IsInheritedAndChangesAreAnnounced) {
    struct TintView : View {
        int changes = 0;
        void tintColorDidChange() override { ++changes; }
    };
    auto parent = std::make_shared<TintView>();
    auto child = std::make_shared<TintView>();
    auto own = std::make_shared<TintView>();
    parent->addSubview(child);
    parent->addSubview(own);
    own->setTintColor(host::Color::greenColor());
    EXPECT_EQ(child->tintColor(), host::Color::systemBlue());
    parent->setTintColor(host::Color::redColor());
    EXPECT_EQ(child->tintColor(), host::Color::redColor());
    EXPECT_EQ(own->tintColor(), host::Color::greenColor());
    EXPECT_EQ(child->changes, 1);
    EXPECT_EQ(own->changes, 1);  // its own setting only
}

TEST_F(HostViewTreeTest, Lookup_ByTagAndAccessibilityIdentifier) {
    auto root = std::make_shared<View>();
    auto a = std::make_shared<View>();
    auto b = std::make_shared<View>();
    root->addSubview(a);
    a->addSubview(b);
    b->setTag(7);
    b->setAccessibilityIdentifier("map.zoomIn");
    EXPECT_EQ(root->viewWithTag(7), b.get());
    EXPECT_EQ(root->viewWithTag(8), nullptr);
    EXPECT_EQ(root->findByAccessibilityIdentifier("map.zoomIn"), b.get());
    EXPECT_EQ(root->findByAccessibilityIdentifier("missing"), nullptr);
}

TEST_F(HostViewTreeTest, Responder_NextIsTheOwnerElseTheSuperview) {
    struct Owner : host::ViewOwner, host::Responder {
        host::Responder* ownerResponder() override { return this; }
    };
    auto parent = std::make_shared<View>();
    auto child = std::make_shared<View>();
    parent->addSubview(child);
    EXPECT_EQ(child->nextResponder(), parent.get());
    Owner owner;
    child->setOwner(&owner);
    EXPECT_EQ(child->nextResponder(), static_cast<host::Responder*>(&owner));
}

}  // namespace
