/*
 * Checks the distance tool from its read-out texts to its pins, line and balloon on a chart
 * screen. The text tests call the formatting functions directly; the others start the tool and
 * feed it touches, position fixes, settings and notifications, then read the pins' positions and
 * the balloon's labels. Two coordinate systems meet here: pins are placed in overlay-view points,
 * while touches are given in window points, and the fixture converts between them and Mercator
 * metres. The tool takes its fixes from the fake GPS, so a fix has to be posted before a start
 * that should use the boat.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/chart/overlays/distance_overlay_controller.h"
#include "app/chart/tests/chart_test_env.h"
#include "app/chart/views/distance_balloon_view.h"
#include "app/settings/setup_model.h"
#include "app/ui/orvi_pop_over_balloon.h"
#include "engine/api/map/orvi_overlay_controller.h"
#include "engine/api/map/quenmar.h"

namespace {

using brisel::DistanceOverlayController;
using brisel::DistanceTextForNauticalMiles;
using brisel::PinOverlayItemView;
using chart_test::ChartTest;

// Dividing a distance in kilometres or statute miles by these gives the nautical miles the text
// function takes: 0.25 km is about 0.135 NM.
constexpr double kKmPerNm = 1.8522700032;
constexpr double kMiPerNm = 1.1511900425;

struct TextCase {
    double distanceNm;
    int unit;
    const char* value;
    const char* smallUnit;  // null: the unit label keeps the unit's own text
};

// Small distances switch to metres or feet: 0.0999 km reads 100 m, and 0.05 mile reads 0.05 * 5280
// = 264 ft. The number of decimals depends on the value before rounding, so 9.96 reads 10.0 while
// 10.4 reads 10. A tie goes up: 3.25 is exact in binary and reads 3.3, where printf's usual
// round-to-even would give 3.2. The texts begin with a space.
TEST(DistanceTexts, ReadOutsByUnitWithTheirRoundingAndSmallUnits) {
    const std::vector<TextCase> cases{
        {0.0999 / kKmPerNm, 1, " 100", "m"},
        {0.25 / kKmPerNm, 1, " 0.3", nullptr},
        {9.96 / kKmPerNm, 1, " 10.0", nullptr},
        {10.4 / kKmPerNm, 1, " 10", nullptr},
        {0.05, 2, " 304", "ft"},
        {0.05 / kMiPerNm, 3, " 264", "ft"},
        {8, 3, " 9.2", nullptr},
        {3.25, 2, " 3.3", nullptr},
        {0, 2, " 0", "ft"},
        {120.4, 2, " 120", nullptr},
    };
    for (const TextCase& c : cases) {
        const auto text = DistanceTextForNauticalMiles(static_cast<float>(c.distanceNm), c.unit);
        ASSERT_TRUE(text) << c.distanceNm << " unit " << c.unit;
        EXPECT_EQ(text->value, c.value) << c.distanceNm << " unit " << c.unit;
        EXPECT_EQ(text->smallUnit.has_value(), c.smallUnit != nullptr) << c.value;
        // The check above does not end the test, so an empty smallUnit has to be ruled out again
        // before it is dereferenced.
        if (c.smallUnit != nullptr && text->smallUnit) {
            EXPECT_EQ(*text->smallUnit, c.smallUnit);
        }
    }
    // No length unit: the caller keeps its previous text.
    EXPECT_FALSE(DistanceTextForNauticalMiles(1.0f, 0));
    // 0 and 4 lie just outside the units 1 to 3 (km, NM, statute miles).
    EXPECT_FALSE(DistanceTextForNauticalMiles(1.0f, 4));
}

TEST(DistanceTexts, BearingsReadWholeDegreesOrDashes) {
    EXPECT_EQ(brisel::BearingText(0), "0\u00B0");
    EXPECT_EQ(brisel::BearingText(359), "359\u00B0");
    EXPECT_EQ(brisel::BearingText(-1), "--");
}

class DistanceToolTest : public ChartTest {
protected:
    // Length unit 1 is kilometres and display mode 1 gives the black line. The chart is centred at
    // 10 Mercator metres a point, which the point and metre figures in the tests rely on.
    void SetUp() override {
        ChartTest::SetUp();
        Quenmar::setParameterValue(host::SettingValue::Integer(1), "lengthUnit");
        Quenmar::setParameterValue(host::SettingValue::Integer(1), "displayMode");
        CenterAt(centre_, 10);
        tool_ = chart_->distanceOverlayController();
        ASSERT_TRUE(tool_);
    }
    // These parameters are set through static calls and do not belong to the fixture, so without
    // the reset the next test would start with this one's unit and display mode.
    void TearDown() override {
        Quenmar::resetParameterValueForKey("lengthUnit");
        Quenmar::resetParameterValueForKey("displayMode");
        ChartTest::TearDown();
    }

    OrviOverlayView& Overlay() { return *manager_->overlayView(); }
    // A pin's centre in the window.
    host::Point InWindow(const PinOverlayItemView& pin) {
        // The pin's centre is in the overlay view's coordinates, while the touch driver needs
        // window coordinates.
        return Overlay().convertPointTo(pin.center(), window_.get());
    }
    host::Point OverlayCentre() { return tool_->getOverlayViewCenter(); }
    ::OrviMercatorPoint GeoAtOverlay(host::Point p) { return tool_->geoPointForViewPoint(p); }
    // The own position on (GPS on), at an overlay-view point.
    ::OrviMercatorPoint FixAt(host::Point p) {
        const ::OrviMercatorPoint at = GeoAtOverlay(p);
        const auto ll = LatLongFromOrviMercatorPoint(at);
        fakes_->gps->gpsOn = true;
        fakes_->gps->postFix(ll[0], ll[1], 0, -1);
        // Returns the point computed back from the latitude and longitude that were posted, not
        // the one computed from p. The tests compare it with a linked pin by exact equality, and
        // the round trip can change the last bits.
        return OrviMercatorPointFromCLLocation(ll[0], ll[1]);
    }
    std::string Value() { return tool_->distanceLabelsView()->valueLabel()->text(); }
    std::string Unit() { return tool_->distanceLabelsView()->unitLabel()->text(); }
    std::string Bearing() { return tool_->headingLabelsView()->valueLabel()->text(); }
    // A finger from the pin's centre through the given offsets, then lifted.
    // (Far enough from an earlier touch not to count as its second tap.)
    void DragPin(const PinOverlayItemView& pin, const std::vector<host::Point>& offsets) {
        Wait(0.5);
        // Each offset counts from this starting point and not from the previous move, so {-3, 0}
        // followed by {-30, 0} ends 30 points to the left. It is read once, because the pin moves
        // under the finger.
        const host::Point from = InWindow(pin);
        driver_->down(1, from);
        for (const host::Point d : offsets) {
            host::TouchDriver::wait(host::TouchDriver::kStepS);
            driver_->move(1, {from.x + d.x, from.y + d.y});
        }
        driver_->up(1);
        Wait(0.1);
    }

    const ::OrviMercatorPoint centre_ = OrviMercatorPointFromCLLocation(37.8, -122.5);
    std::shared_ptr<DistanceOverlayController> tool_;
};

TEST_F(DistanceToolTest, TheToolStartsHiddenAndWithoutAFixPlacesThePinsAroundTheCentre) {
    EXPECT_FALSE(tool_->isEnabled());
    EXPECT_TRUE(tool_->pinA()->isHidden());
    tool_->start();
    Wait(0.1);
    EXPECT_TRUE(tool_->isEnabled());
    const host::Point c = OverlayCentre();
    // Without a fix the pins stand 20 points either side of the centre, which makes the 40 points
    // measured below.
    EXPECT_NEAR(tool_->pinA()->center().x, c.x - 20, 0.5);
    EXPECT_NEAR(tool_->pinB()->center().x, c.x + 20, 0.5);
    EXPECT_NEAR(tool_->pinB()->center().y, c.y, 0.5);
    // The balloon stands on pin B with its pointer on the pin's top middle.
    ASSERT_TRUE(tool_->distanceBalloon());
    EXPECT_EQ(tool_->distanceBalloon()->tag(), 1);
    EXPECT_EQ(tool_->distanceBalloon()->superview(), tool_->pinB().get());
    EXPECT_NEAR(tool_->distanceBalloon()->center().x, PinOverlayItemView::kWidth / 2, 1e-9);
    EXPECT_NEAR(tool_->distanceBalloon()->center().y, 0, 1e-9);
    EXPECT_EQ(tool_->pinB()->balloonFrame, tool_->distanceBalloon()->frame());
    // 40 points at 10 Mercator metres a point, eastwards: 316 m at 37.8° N.
    EXPECT_EQ(Value(), " 0.3");
    EXPECT_EQ(Unit(), "km");
    EXPECT_EQ(Bearing(), "90\u00B0");
    EXPECT_EQ(tool_->distanceLabelsView()->nameLabel()->text(), "Distance");
    EXPECT_TRUE(tool_->headingLabelsView()->unitLabel()->isHidden());
    // The bearing column starts at least 3 points after the distance column; 1e-9 only absorbs
    // floating-point error.
    EXPECT_GE(tool_->headingLabelsView()->frame().minX(),
              tool_->distanceLabelsView()->frame().width() + 3 - 1e-9);

    tool_->stop();
    EXPECT_FALSE(tool_->isEnabled());
    EXPECT_FALSE(tool_->distanceBalloon());
    EXPECT_TRUE(tool_->pinA()->isHidden());
    EXPECT_TRUE(tool_->lineShapeLayer()->isHidden());
}

TEST_F(DistanceToolTest, BearingsRunFromThePinWithoutTheBalloonAndNorthReadsZero) {
    tool_->start();
    const ::OrviMercatorPoint a = centre_;
    const ::OrviMercatorPoint north{a.x, a.y + 5000};
    // The balloon is on pin B, so the bearing runs from A to B: the same x and a larger y is due
    // north. With both pins on one point there is no direction, which reads as dashes, while the
    // distance reads 0.
    tool_->setA(a, north);
    EXPECT_EQ(Bearing(), "0\u00B0");
    tool_->setA(a, a);
    EXPECT_EQ(Bearing(), "--");
    EXPECT_EQ(Value(), " 0");
    // A tap on pin A moves the balloon there: the bearing from B to A.
    tool_->setA(a, north);
    Wait(0.1);
    driver_->tap(InWindow(*tool_->pinA()));
    Wait(0.5);
    ASSERT_TRUE(tool_->distanceBalloon());
    EXPECT_EQ(tool_->distanceBalloon()->tag(), 0);
    EXPECT_EQ(tool_->distanceBalloon()->superview(), tool_->pinA().get());
    EXPECT_EQ(Bearing(), "180\u00B0");
    // The frame is emptied when the balloon leaves, so that pin B no longer takes touches where
    // its balloon used to be.
    EXPECT_TRUE(tool_->pinB()->balloonFrame.isEmpty());
}

TEST_F(DistanceToolTest, DraggingThePinWithoutTheBalloonTakesTheBalloonAtTheFirstMove) {
    tool_->start();
    Wait(0.1);
    ASSERT_EQ(tool_->distanceBalloon()->tag(), 1);
    const host::Point before = tool_->pinA()->center();
    DragPin(*tool_->pinA(), {{-3, 0}, {-30, 0}});
    EXPECT_EQ(tool_->distanceBalloon()->tag(), 0);
    EXPECT_NEAR(tool_->pinA()->center().x, before.x - 30, 0.5);
    EXPECT_EQ(tool_->touchedDistancePin(), nullptr);
    // Balloon on A: from B westwards.
    EXPECT_NEAR(tool_->pinB()->center().x - tool_->pinA()->center().x, 70, 0.5);
    // The expected text is computed from the pins' own geographic points, because the drag ends
    // only to within half a point of 70 points apart.
    EXPECT_EQ(
        Value(),
        DistanceTextForNauticalMiles(OrviNMPointsDistance(tool_->getA(), tool_->getB()), 1)->value);
    EXPECT_EQ(Bearing(), "270\u00B0");
}

TEST_F(DistanceToolTest, APinDraggedWithinFifteenPointsOfTheBoatLinksAndLeavesAtFifteen) {
    const host::Point c = OverlayCentre();
    const ::OrviMercatorPoint boat = FixAt({c.x - 100, c.y});
    tool_->startFromGpsPosition(true, std::nullopt);
    Wait(0.1);
    // The boat is 100 points left of the centre and pin A is linked to it, so the drags below
    // start on the boat and their offsets are distances from it.
    ASSERT_EQ(tool_->connectedPin(), tool_->pinA().get());
    // Dragged 14 points away: still linked and snapped back on the boat.
    DragPin(*tool_->pinA(), {{7, 0}, {14, 0}});
    EXPECT_EQ(tool_->connectedPin(), tool_->pinA().get());
    EXPECT_EQ(tool_->getA().x, boat.x);
    // The first move 15 points away unlinks it and it follows the finger.
    DragPin(*tool_->pinA(), {{10, 0}, {15, 0}, {40, 0}});
    EXPECT_EQ(tool_->connectedPin(), nullptr);
    const host::Point boatPoint = tool_->viewPointForGeoPoint(boat);
    EXPECT_NEAR(tool_->pinA()->center().x - boatPoint.x, 40, 0.5);
    // A new fix moves only a linked pin.
    const ::OrviMercatorPoint a = tool_->getA();
    // The boat moves 10 points to the right; pin A has to stay, since its link is gone.
    FixAt({c.x - 90, c.y});
    EXPECT_EQ(tool_->getA().x, a.x);
}

TEST_F(DistanceToolTest, WithBothPinsNearTheBoatPinALinksAndFollowsEveryFix) {
    const host::Point c = OverlayCentre();
    FixAt(c);
    tool_->start();
    // Both pins are 5 points from the boat, within the linking distance on either side, so neither
    // is nearer and pin A wins.
    tool_->setA(GeoAtOverlay({c.x + 5, c.y}), GeoAtOverlay({c.x - 5, c.y}));
    Wait(0.1);
    EXPECT_EQ(tool_->connectedPin(), tool_->pinA().get());
    // A jump of 60 points is far beyond the 15 that break a link while dragging. A fix carries the
    // linked pin along however far the boat went.
    const ::OrviMercatorPoint next = FixAt({c.x + 60, c.y});
    EXPECT_EQ(tool_->getA().x, next.x);
    EXPECT_EQ(tool_->getA().y, next.y);
    // GPS off: unlinked, and the pin stays where it is.
    fakes_->gps->gpsOn = false;
    // The flag is cleared before the notification is posted, so that whoever reads the GPS state
    // while handling it finds it off.
    host::NotificationCenter::defaultCenter().post(brisel::kGpsBecomeInactiveNotification);
    EXPECT_EQ(tool_->connectedPin(), nullptr);
    EXPECT_EQ(tool_->getA().x, next.x);
}

TEST_F(DistanceToolTest, StartPutsPinBAtTheChartCentreOnlyWhenTheBoatIsOffIt) {
    const host::Point c = OverlayCentre();
    // Boat 10 points off the centre: B goes 20 points right of the centre.
    FixAt({c.x + 6, c.y + 8});
    // The boat is sqrt(6 * 6 + 8 * 8) = 10 points from the centre, too near for pin B to be put on
    // the centre itself.
    tool_->start();
    Wait(0.1);
    EXPECT_NEAR(tool_->pinB()->center().x, c.x + 20, 0.5);
    EXPECT_NEAR(tool_->pinB()->center().y, c.y, 0.5);
    tool_->stop();
    // Boat 30 points off: B at the chart centre.
    const ::OrviMercatorPoint boat = FixAt({c.x - 30, c.y});
    tool_->start();
    Wait(0.1);
    EXPECT_EQ(tool_->getA().x, boat.x);
    // Exact equality holds because pin B gets the map's geographic centre itself; a centre
    // converted from view points could differ in the last bits.
    EXPECT_EQ(tool_->getB().x, manager_->orviMapView()->geoCenter().x);
    EXPECT_EQ(tool_->getB().y, manager_->orviMapView()->geoCenter().y);
}

TEST_F(DistanceToolTest, MeasuringToAPointGoesFromTheBoatOrStaysAsStartLeftIt) {
    // 3000 Mercator metres are 300 points at this scale, so a pin B left 20 points from the centre
    // cannot be mistaken for one at the target.
    const ::OrviMercatorPoint target{centre_.x + 3000, centre_.y};
    tool_->orvTo(target);
    const host::Point c = OverlayCentre();
    EXPECT_NEAR(tool_->pinB()->center().x, c.x + 20, 0.5);  // no fix: as start left it
    const ::OrviMercatorPoint boat = FixAt({c.x - 50, c.y});
    // The tool is already running here: the second call moves both pins without a stop in between.
    tool_->orvTo(target);
    EXPECT_EQ(tool_->getA().x, boat.x);
    EXPECT_EQ(tool_->getB().x, target.x);
}

TEST_F(DistanceToolTest, FixesWhileHiddenChangeNothingAndUnitChangesReachAnOpenBalloon) {
    const host::Point c = OverlayCentre();
    FixAt(c);
    tool_->start();
    ASSERT_EQ(tool_->connectedPin(), tool_->pinA().get());
    // Pin A is still linked while hidden, so it is the hiding that keeps the next fix from moving
    // it.
    tool_->setHidden(true);
    const ::OrviMercatorPoint a = tool_->getA();
    FixAt({c.x + 50, c.y});
    EXPECT_EQ(tool_->getA().x, a.x);
    tool_->setHidden(false);
    EXPECT_TRUE(tool_->distanceBalloon()->isHidden() == false);

    // 100000 Mercator metres are roughly 79 km at this latitude, or about 43 NM, far enough apart
    // for the two units to give different texts.
    tool_->setA(centre_, {centre_.x + 100000, centre_.y});
    const std::string km = Value();
    Quenmar::setParameterValue(host::SettingValue::Integer(2), "lengthUnit");
    host::UserInfo info;
    info.set("DistanceUnit_key", true);
    // Another sender is ignored.
    int other = 0;
    // The new unit is already stored at this point. The text staying in kilometres shows that
    // neither the stored value nor a notification from another sender refreshes the balloon; it
    // takes one sent by the shared SetupModel.
    host::NotificationCenter::defaultCenter().post("setup_did_change", &other, info);
    EXPECT_EQ(Value(), km);
    host::NotificationCenter::defaultCenter().post("setup_did_change",
                                                   &brisel::SetupModel::sharedInstance(), info);
    EXPECT_NE(Value(), km);
    EXPECT_EQ(Unit(), "NM");
}

TEST_F(DistanceToolTest, TheLineJoinsThePinsInTheDisplayModesColourAndEasyViewWidth) {
    tool_->start();
    tool_->setA(centre_, {centre_.x + 2000, centre_.y + 1000});
    Wait(0.1);
    tool_->updateShapeLayers();
    const auto& line = tool_->lineShapeLayer();
    ASSERT_TRUE(line->path());
    EXPECT_EQ(line->strokeColor(), host::Color::blackColor());
    EXPECT_DOUBLE_EQ(line->lineWidth(), 2.0);
    // The pins are 2000 by 1000 Mercator metres apart, so the line's box is about 200 by 100
    // points.
    const auto box = line->path()->boundingBox();
    const host::Point a = tool_->viewPointForGeoPoint(tool_->getA());
    const host::Point b = tool_->viewPointForGeoPoint(tool_->getB());
    EXPECT_NEAR(box.width(), std::fabs(b.x - a.x), 0.5);
    EXPECT_NEAR(box.height(), std::fabs(b.y - a.y), 0.5);
    Quenmar::setParameterValue(host::SettingValue::Integer(2), "displayMode");
    // The base width of 2 times this factor gives the 3 checked below. The display mode and the
    // factor are set first, as the layer is brought up to date by updateShapeLayers.
    tool_->easyViewScaleFactor = 1.5;
    tool_->setIsEasyViewActive(true);
    tool_->updateShapeLayers();
    EXPECT_EQ(line->strokeColor(), host::Color::whiteColor());
    EXPECT_DOUBLE_EQ(line->lineWidth(), 3.0);
}

TEST_F(DistanceToolTest, APinsHitTestTakesItsBalloon) {
    tool_->start();
    Wait(0.1);
    const auto& pin = *tool_->pinB();
    const host::Rect balloon = pin.balloonFrame;
    ASSERT_FALSE(balloon.isEmpty());
    // The balloon is a subview of the pin, so its frame is already in the coordinates pointInside
    // takes. Without it the pin would answer only for its own area and touches on the balloon
    // would miss.
    EXPECT_TRUE(pin.pointInside(balloon.center(), nullptr));
    // The same numbers are now read in pin A's own coordinates, where there is no balloon.
    EXPECT_FALSE(tool_->pinA()->pointInside({balloon.midX(), balloon.midY()}, nullptr));
    EXPECT_FALSE(pin.pointInside({balloon.maxX() + 5, balloon.minY() - 5}, nullptr));
}

}  // namespace
