#include <gtest/gtest.h>

#include <algorithm>

#include "host/runloop/host_clock.h"
#include "host/runloop/host_run_loop.h"
#include "host/view/host_view.h"

namespace {

using host::Rect;
using host::View;

// Caps its width at 100 points, as a view with a largest useful size does.
class CappedView : public View {
public:
    using View::View;
    void setFrame(const Rect& frame) override {
        ++frameCalls;
        View::setFrame(
            Rect(frame.origin.x, frame.origin.y, std::min(100.0, frame.width()), frame.height()));
    }
    int frameCalls = 0;
};

// Keeps tagged subviews in an inner view.
class RoutingView : public View {
public:
    explicit RoutingView(const Rect& frame) : View(frame), inner(std::make_shared<View>(frame)) {
        View::addSubview(inner);
    }
    void addSubview(std::shared_ptr<View> view) override {
        if (view->tag() == 7) {
            inner->addSubview(std::move(view));
        } else {
            View::addSubview(std::move(view));
        }
    }
    std::shared_ptr<View> inner;
};

class HostViewOverrideTest : public ::testing::Test {
protected:
    void TearDown() override { host::RunLoop::main().discardPending(); }
    host::ScopedVirtualClock clock_;
};

TEST_F(HostViewOverrideTest, SetFrame_OverrideSeesDirectCallsAndAutoresizing) {
    auto capped = std::make_shared<CappedView>(Rect(0, 0, 50, 50));
    View& asView = *capped;
    asView.setFrame(Rect(0, 0, 300, 40));
    EXPECT_EQ(capped->frame(), Rect(0, 0, 100, 40));

    auto parent = std::make_shared<View>(Rect(0, 0, 80, 80));
    capped->setAutoresizingMask(host::AutoresizingFlexibleWidth);
    parent->addSubview(capped);
    capped->frameCalls = 0;
    parent->setFrame(Rect(0, 0, 400, 80));  // the width grows by 320
    EXPECT_GE(capped->frameCalls, 1);
    EXPECT_EQ(capped->frame().width(), 100);
}

TEST_F(HostViewOverrideTest, AddSubview_OverrideRoutesThroughTheBaseReference) {
    auto routing = std::make_shared<RoutingView>(Rect(0, 0, 50, 50));
    View& asView = *routing;
    auto tagged = std::make_shared<View>(Rect(0, 0, 5, 5));
    tagged->setTag(7);
    auto plain = std::make_shared<View>(Rect(0, 0, 5, 5));
    asView.addSubview(tagged);
    asView.addSubview(plain);
    EXPECT_EQ(tagged->superview(), routing->inner.get());
    EXPECT_EQ(plain->superview(), routing.get());
    // The insert forms place the view where they are told.
    auto inserted = std::make_shared<View>(Rect(0, 0, 5, 5));
    inserted->setTag(7);
    routing->insertSubview(inserted, 0);
    EXPECT_EQ(inserted->superview(), routing.get());
}

}  // namespace
