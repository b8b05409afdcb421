/*
 * Tests how an icon view stays tied to a Mercator position inside the chart container, and how it
 * answers touches. The fixture builds a container with known extents, so the expected view points
 * can be worked out by hand. Moving the icon in the view changes its geographic centre, and
 * setting that centre moves the icon. A recording delegate shows which moves and selections were
 * reported.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "engine/api/map/orvi_container_view.h"
#include "engine/api/map/orvi_global_context.h"
#include "engine/api/map/orvi_icon_view.h"
#include "host/gesture/host_touch.h"
#include "host/runloop/host_clock.h"

namespace {

// Moves are recorded as Mercator points but selections as view points, each in order of arrival.
class MoveCounter : public OrviIconViewDelegate {
public:
    void iconDidMove(OrviIconView&, OrviMercatorPoint to) override { moves.push_back(to); }
    void iconDidSelect(OrviIconView&, host::Point into) override { selections.push_back(into); }
    std::vector<OrviMercatorPoint> moves;
    std::vector<host::Point> selections;
};

class IconViewTest : public testing::Test {
protected:
    void SetUp() override {
        savedView_ = CHART_VIEW_SIDE;
        // With 51200 metres across 512 units, one unit is 100 metres, and Mercator (0, 0) lies at
        // view point (256, 256). The old side is put back in TearDown() because the global
        // outlives the test.
        CHART_VIEW_SIDE = 512;
        container_ = std::make_shared<OrviContainerView>();
        container_->setExtents(OrviMercatorSquare{{0, 0}, 51200});
    }
    void TearDown() override { CHART_VIEW_SIDE = savedView_; }
    std::shared_ptr<OrviContainerView> container_;

private:
    std::int32_t savedView_ = 0;
};

TEST_F(IconViewTest, AngleOfATransform) {
    const float pi = std::numbers::pi_v<float>;
    EXPECT_FLOAT_EQ(OrviIconView::getAngleForTransform(host::AffineTransform::identity()), 0);
    // A half turn (b = 0, d = -1) reads 0.
    EXPECT_FLOAT_EQ(OrviIconView::getAngleForTransform({-1, 0, 0, -1, 0, 0}), 0);
    EXPECT_NEAR(OrviIconView::getAngleForTransform(host::AffineTransform::rotation(pi / 6)), pi / 6,
                1e-6);
    // Negative turns come back as the matching positive angle: -30 degrees reads as 330.
    EXPECT_NEAR(OrviIconView::getAngleForTransform(host::AffineTransform::rotation(-pi / 6)),
                2 * pi - pi / 6, 1e-6);
    EXPECT_NEAR(OrviIconView::getAngleForTransform(host::AffineTransform::rotation(5 * pi / 6)),
                5 * pi / 6, 1e-5);
}

TEST_F(IconViewTest, FollowsItsGeographicCentre) {
    auto icon = std::make_shared<OrviIconView>(host::Rect{0, 0, 10, 10});
    container_->addSubview(icon);
    icon->setGeoCenter({1000, 2000});
    // 1000 m east is 10 units right of 256, and 2000 m north is 20 units up, as view y grows
    // downwards.
    EXPECT_EQ(icon->center(), (host::Point{266, 236}));
    container_->setExtents(OrviMercatorSquare{{1000, 2000}, 51200});
    // The geographic centre is unchanged; the icon works out its view position again from the new
    // extents, whose centre it now shares.
    icon->GeoPointDidUpdate();
    EXPECT_EQ(icon->center(), (host::Point{256, 256}));
    icon->setIconCenter({300, 256});
    // 44 units right of the middle is 4400 m east of the extents' centre at 1000.
    EXPECT_EQ(icon->geoCenter(), (OrviMercatorPoint{5400, 2000}));
}

TEST_F(IconViewTest, KeepsItsSizeAndStaysUpright) {
    auto icon = std::make_shared<OrviIconView>(host::Rect{0, 0, 10, 10});
    container_->addSubview(icon);
    const float pi = std::numbers::pi_v<float>;
    container_->setTransform(host::AffineTransform::rotation(pi / 2).scaled(2, 2));
    // The icon's own transform must cancel the container's quarter turn and doubling, so the two
    // together come out as the identity.
    const host::AffineTransform whole = icon->transform().concat(container_->transform());
    EXPECT_NEAR(whole.a, 1, 1e-6);
    EXPECT_NEAR(whole.b, 0, 1e-6);
    EXPECT_NEAR(whole.d, 1, 1e-6);
}

TEST_F(IconViewTest, TwoFingersDoNotMoveButStillTellTheDelegate) {
    auto icon = std::make_shared<OrviIconView>(host::Rect{250, 250, 10, 10});
    container_->addSubview(icon);
    MoveCounter delegate;
    icon->delegate = &delegate;
    icon->shouldMove = true;
    const host::Point before = icon->center();
    host::Touch a(1, {300, 300}, 1, host::Clock::TimePoint{});
    host::Touch b(2, {310, 300}, 1, host::Clock::TimePoint{});
    host::TouchList both{&a, &b};
    host::Event pinch(both, host::Clock::TimePoint{});
    EXPECT_FALSE(icon->orviTouchesMoved(both, &pinch));
    EXPECT_EQ(icon->center(), before);
    // The delegate hears of the two-finger move although the icon stayed where it was.
    EXPECT_EQ(delegate.moves.size(), 1u);
    host::TouchList one{&a};
    host::Event drag(one, host::Clock::TimePoint{});
    EXPECT_FALSE(icon->orviTouchesMoved(one, &drag));
    EXPECT_EQ(icon->center(), (host::Point{300, 300}));
    // The touch is 44 units right of and below the middle, hence 4400 m east and 4400 m south.
    EXPECT_EQ(delegate.moves.back(), (OrviMercatorPoint{4400, -4400}));
    // Selection answers with the touch in the superview.
    icon->shouldSelect = true;
    EXPECT_FALSE(icon->orviTouchesBegan(one, &drag));
    ASSERT_EQ(delegate.selections.size(), 1u);
    EXPECT_EQ(delegate.selections[0], (host::Point{300, 300}));
}

}  // namespace
