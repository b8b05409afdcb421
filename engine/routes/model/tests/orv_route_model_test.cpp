/*
 * Checks the behaviour of routes, legs, waypoints and route settings: text forms, defaults,
 * copying, waypoint lookup, grouping, unit conversion and totals. Small helpers build points and
 * legs with chosen ids, and the assertions follow those ids to see which object came back. The
 * distance unit is shared through the settings singleton, so tests that convert distances set it
 * through a scope object that restores the earlier unit.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/routes/model/orv_route_leg.h"
#include "engine/routes/model/orv_route_object.h"
#include "engine/routes/model/orv_route_point.h"

namespace {

using Orvane::AutomaticType;
using Orvane::OrvGeoPoint;
using Orvane::OrvRouteLeg;
using Orvane::OrvRouteObject;
using Orvane::OrvRoutePoint;

// The second coordinate is fixed at 1000, so test points differ in x, id and kind.
OrvRoutePoint Point(uint32_t id, double x, OrvRoutePoint::WPType type) {
    return OrvRoutePoint(id, OrvGeoPoint(x, 1000.0), type);
}

// Legs are Calculated unless a test says otherwise, so they make a route automatic by default.
OrvRouteLeg Leg(uint32_t id, const OrvRoutePoint& a, const OrvRoutePoint& b,
                OrvRouteLeg::OrvLegType type = OrvRouteLeg::Calculated) {
    return OrvRouteLeg(id, a, b, type, OrvRouteLeg::Valid);
}

// Keeps the user's distance unit for one test.
class DistanceUnitScope {
public:
    // The initialiser saves the old unit before the body replaces it; reading it afterwards would
    // save the new one.
    explicit DistanceUnitScope(Orvane::DistanceUnit unit)
        : mBefore(Orvane::OrvGlobalSettings::GetInstance().GetDistanceUnit()) {
        Orvane::OrvGlobalSettings::GetInstance().SetDistanceUnit(unit);
    }
    // Runs on an early return from a failed ASSERT too, so the changed unit does not leak into
    // later tests.
    ~DistanceUnitScope() { Orvane::OrvGlobalSettings::GetInstance().SetDistanceUnit(mBefore); }

private:
    Orvane::DistanceUnit mBefore;
};

TEST(RouteTextForms, WaypointTypesBothWaysExactAndCaseSensitive) {
    struct Case {
        int value;
        const char* text;
    };
    // Bare numbers instead of enumerators make the test fail when the enum is renumbered, not just
    // when a text changes.
    const Case kCases[] = {{0, "Auto"}, {1, "Manual"}, {2, "Invalid"}, {3, "Empty"}};
    for (const Case& c : kCases) {
        const auto type = static_cast<OrvRoutePoint::WPType>(c.value);
        EXPECT_EQ(OrvRoutePoint::WPTypeToString(type).toUtf8(), c.text);
        EXPECT_EQ(OrvRoutePoint::WPTypeFromString(UNI::String(c.text)), type);
    }
    // 7 has no row in the table. The cast is well defined because the enum has a fixed underlying
    // type.
    EXPECT_EQ(OrvRoutePoint::WPTypeToString(static_cast<OrvRoutePoint::WPType>(7)).toUtf8(),
              "Manual");
    EXPECT_EQ(OrvRoutePoint::WPTypeFromString(UNI::String("auto")), OrvRoutePoint::Manual);
    EXPECT_EQ(OrvRoutePoint::WPTypeFromString(UNI::String("Auto ")), OrvRoutePoint::Manual);
    EXPECT_EQ(OrvRoutePoint::WPTypeFromString(UNI::String("")), OrvRoutePoint::Manual);
}

TEST(RouteTextForms, LegTypesBothWays) {
    struct Case {
        int value;
        const char* text;
    };
    const Case kCases[] = {{0, "Manual"}, {1, "Calculated"}, {2, "Pending"}, {3, "ToBeCalculated"}};
    for (const Case& c : kCases) {
        const auto type = static_cast<OrvRouteLeg::OrvLegType>(c.value);
        EXPECT_EQ(OrvRouteLeg::LegTypeToString(type).toUtf8(), c.text);
        EXPECT_EQ(OrvRouteLeg::LegTypeFromString(UNI::String(c.text)), type);
    }
    // 9 is no leg type, so the text falls back to "Manual", as it does for waypoints.
    EXPECT_EQ(OrvRouteLeg::LegTypeToString(static_cast<OrvRouteLeg::OrvLegType>(9)).toUtf8(),
              "Manual");
    EXPECT_EQ(OrvRouteLeg::LegTypeFromString(UNI::String("pending")), OrvRouteLeg::Manual);
}

TEST(RouteTextForms, CalculationStatusesBothWaysIncludingBothEndsInvalid) {
    struct Case {
        unsigned value;
        const char* text;
    };
    // Apart from 0 and 48 the values are single bits; 48 is 16 + 32, StartInvalid and EndInvalid
    // together, with a text of its own.
    const Case kCases[] = {
        {0, "NotYetCalculated"},
        {1, "Valid"},
        {2, "Invalid"},
        {4, "TooLong"},
        {8, "ChartError"},
        {16, "StartInvalid"},
        {32, "EndInvalid"},
        // Both ends unusable: a saved route must read this back, not "Valid".
        {48, "StartEndInvalid"},
        {64, "CollisionDetected"},
        {128, "DepthCollisionDetected"},
        {256, "DangerousDepthCollisionDetected"},
        {512, "WarningManual"},
        {1024, "DownloadMapsAgain"},
    };
    for (const Case& c : kCases) {
        const auto status = static_cast<OrvRouteLeg::OrvLegCalculationStatus>(c.value);
        EXPECT_EQ(OrvRouteLeg::LegCalcStatusToString(status).toUtf8(), c.text);
        EXPECT_EQ(OrvRouteLeg::LegCalcStatusFromString(UNI::String(c.text)), status);
    }
    // 80 is 64 + 16, a combination that has no text of its own, unlike 48, and so is written as
    // "Valid".
    const auto other = static_cast<OrvRouteLeg::OrvLegCalculationStatus>(80);
    EXPECT_EQ(OrvRouteLeg::LegCalcStatusToString(other).toUtf8(), "Valid");
    EXPECT_EQ(OrvRouteLeg::LegCalcStatusFromString(UNI::String("valid")), OrvRouteLeg::Valid);
    EXPECT_EQ(OrvRouteLeg::LegCalcStatusFromString(UNI::String("")), OrvRouteLeg::Valid);
}

TEST(RoutePoint, ConstructedPointsHaveNewUuidsCopiesKeepThem) {
    const OrvRoutePoint a;
    const OrvRoutePoint b;
    EXPECT_NE(a.GetUUID().toUtf8(), b.GetUUID().toUtf8());
    // The text form has 32 hexadecimal digits and 4 hyphens, 36 characters in all.
    EXPECT_EQ(a.GetUUID().size(), 36u);
    EXPECT_EQ(a.type, OrvRoutePoint::Auto);
    EXPECT_EQ(a.id, 0u);
    EXPECT_EQ(a.position, OrvGeoPoint(0.0, 0.0));
    EXPECT_TRUE(a.GetName().empty());

    const OrvRoutePoint first(a);
    OrvRoutePoint second(OrvGeoPoint(5.0, 6.0), OrvRoutePoint::Manual);
    // Assignment replaces the target's own UUID and its Manual kind, so the point takes over the
    // identity of the source.
    second = a;
    EXPECT_EQ(first.GetUUID().toUtf8(), a.GetUUID().toUtf8());
    EXPECT_EQ(second.GetUUID().toUtf8(), a.GetUUID().toUtf8());
    EXPECT_EQ(second.type, OrvRoutePoint::Auto);

    OrvRoutePoint named(3, OrvGeoPoint(1.0, 2.0), OrvRoutePoint::Invalid);
    named.SetName(UNI::String("Reef"));
    named.SetUUID(UNI::String("0f8fad5b-d9cb-469f-a165-70867728950e"));
    const OrvRoutePoint copy = named;
    EXPECT_EQ(copy.GetName().toUtf8(), "Reef");
    // The UUID was set in lower case but reads back in upper case, so compare UUID texts after
    // both have gone through the same form.
    EXPECT_EQ(copy.GetUUID().toUtf8(), "0F8FAD5B-D9CB-469F-A165-70867728950E");
    EXPECT_EQ(copy.id, 3u);
    EXPECT_EQ(copy.type, OrvRoutePoint::Invalid);
}

TEST(RouteLeg, DefaultsAndDistanceInTheUsersUnit) {
    const OrvRouteLeg leg;
    EXPECT_EQ(leg.GetID(), 0u);
    EXPECT_EQ(leg.GetType(), OrvRouteLeg::ToBeCalculated);
    EXPECT_EQ(leg.GetStatus(), OrvRouteLeg::NotYetCalculated);
    EXPECT_EQ(leg.GetETAData().distance, 0.0f);
    EXPECT_TRUE(leg.GetSpeedLimits().empty());
    EXPECT_TRUE(leg.GetMessages().empty());

    OrvRouteLeg measured;
    // 2000 metres and 7200 seconds; the later expectations are worked out from these.
    measured.SetETAData({2000.0f, 7200.0f});
    {
        DistanceUnitScope km(Orvane::DistanceUnit::Kilometers);
        EXPECT_FLOAT_EQ(measured.GetDistance(), 2.0f);
        measured.SetDistance(3.0f);
        EXPECT_FLOAT_EQ(measured.GetETAData().distance, 3000.0f);
    }
    {
        DistanceUnitScope nm(Orvane::DistanceUnit::NauticalMiles);
        measured.SetDistance(1.0f);
        // One nautical mile comes out of the conversion as about 1852.27 metres, and converting
        // back returns 1 within the tolerance.
        EXPECT_NEAR(measured.GetETAData().distance, 1852.27f, 0.01f);
        EXPECT_NEAR(measured.GetDistance(), 1.0f, 1e-5f);
    }
    // 7200 seconds are 2 hours, and 2 hours at 10 per hour use 20. The distance changes above have
    // left the time alone.
    EXPECT_FLOAT_EQ(measured.GetConsumption(10.0f), 20.0f);
}

TEST(RouteLeg, CopiesCarryLimitsAndMessages) {
    OrvRouteLeg leg = Leg(4, Point(1, 0, OrvRoutePoint::Manual), Point(2, 10, OrvRoutePoint::Auto));
    leg.SetSpeedLimits({Orvane::PointAndSpeedLimit(OrvGeoPoint(0, 1000), 2.5f)});
    leg.SetMessages({Orvane::ARUIMessage(Orvane::ARUIMessage::kIconWarning,
                                         Orvane::ARUIMessage::kAnywherePosition,
                                         {Orvane::ARUIMessage::kMsgLand}, {}, 74, 2)});
    OrvRouteLeg copy(leg);
    // Clearing the source after the copy shows that the copy holds messages of its own.
    leg.ClearMessages();
    ASSERT_EQ(copy.GetMessages().size(), 1u);
    EXPECT_EQ(copy.GetMessages()[0].GetCategoryID(), 74);
    ASSERT_EQ(copy.GetSpeedLimits().size(), 1u);
    EXPECT_FLOAT_EQ(copy.GetSpeedLimits()[0].mSpeedLimitValue, 2.5f);
    EXPECT_EQ(copy.GetStart().GetUUID().toUtf8(), leg.GetStart().GetUUID().toUtf8());
    OrvRouteLeg moved;
    moved = std::move(copy);
    EXPECT_EQ(moved.GetID(), 4u);
    EXPECT_EQ(moved.GetMessages().size(), 1u);
}

TEST(RouteObject, NewRouteIsEmptyAndNamed) {
    const OrvRouteObject route(AutomaticType::D2D);
    EXPECT_TRUE(route.IsEmpty());
    EXPECT_EQ(route.GetWayPointsCount(), 0u);
    EXPECT_EQ(route.GetName().toUtf8(), "Unnamed Route");
    EXPECT_EQ(route.automaticType, AutomaticType::D2D);
    EXPECT_EQ(route.temporaryPoint.type, OrvRoutePoint::Empty);
    EXPECT_TRUE(route.isTmpPointStart);
    EXPECT_EQ(route.GetRouteSettings(), Orvane::OrvRouteSettings{});
    // Both dates come from one clock reading, so this holds even if a second passes during
    // construction.
    EXPECT_FALSE(route.creationDate != route.modificationDate);
    EXPECT_NE(OrvRouteObject().GetUUID().toUtf8(), route.GetUUID().toUtf8());
    const OrvRouteObject copy(route);
    EXPECT_EQ(copy.GetUUID().toUtf8(), route.GetUUID().toUtf8());
}

TEST(RouteObject, OnePointRouteHasOneWaypointAndNoLeg) {
    OrvRouteObject route;
    route.temporaryPoint = Point(1, 50, OrvRoutePoint::Manual);
    EXPECT_EQ(route.GetWayPointsCount(), 1u);
    EXPECT_EQ(route.GetLegsCount(), 0u);
    EXPECT_FALSE(route.IsEmpty());
    // The id 9 is a marker: a successful read replaces it with 1, while a failed one must leave it
    // in place.
    OrvRoutePoint out(9, OrvGeoPoint(7, 7), OrvRoutePoint::Auto);
    ASSERT_TRUE(route.GetWayPoint(0, out));
    EXPECT_EQ(out.id, 1u);
    EXPECT_EQ(out.position, OrvGeoPoint(50, 1000));
    OrvRoutePoint untouched(9, OrvGeoPoint(7, 7), OrvRoutePoint::Auto);
    EXPECT_FALSE(route.GetWayPoint(1, untouched));
    EXPECT_EQ(untouched.id, 9u);
    // Set to false first, as true is the default and the reset would otherwise show no effect.
    route.isTmpPointStart = false;
    route.ResetTemporaryPoint();
    EXPECT_TRUE(route.IsEmpty());
    EXPECT_TRUE(route.isTmpPointStart);
    EXPECT_FALSE(route.GetWayPoint(0, untouched));
}

TEST(RouteObject, WaypointsAreReadFromTheLegs) {
    OrvRouteObject route;
    const OrvRoutePoint a = Point(1, 0, OrvRoutePoint::Manual);
    const OrvRoutePoint b = Point(2, 10, OrvRoutePoint::Manual);
    const OrvRoutePoint c = Point(3, 20, OrvRoutePoint::Manual);
    route.AppendRouteLeg(Leg(1, a, b));
    route.AppendRouteLeg(Leg(2, b, c));
    // A temporary point beside existing legs must be ignored: the count stays 3, not 4.
    route.temporaryPoint = a;
    EXPECT_EQ(route.GetWayPointsCount(), 3u);
    OrvRoutePoint out;
    // Indexes 0 and 1 come from the legs' starts and index 2 from the last leg's end; the ids were
    // chosen as index + 1.
    for (uint32_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(route.GetWayPoint(i, out));
        EXPECT_EQ(out.id, i + 1);
    }
    EXPECT_FALSE(route.GetWayPoint(3, out));
    EXPECT_EQ(route.GetRouteLeg(1)->GetID(), 2u);
    EXPECT_EQ(route.GetRouteLeg(2), nullptr);
}

TEST(RouteObject, AutomaticTypeFollowsTheLegs) {
    // The stored type is NGSR, yet the route reports Manual until it has a leg that is not manual.
    OrvRouteObject route(AutomaticType::NGSR);
    EXPECT_EQ(route.GetAutomaticType(), AutomaticType::Manual);
    EXPECT_TRUE(route.IsManualRoute());
    const OrvRoutePoint a = Point(1, 0, OrvRoutePoint::Manual);
    const OrvRoutePoint b = Point(2, 10, OrvRoutePoint::Manual);
    route.AppendRouteLeg(Leg(1, a, b, OrvRouteLeg::Manual));
    EXPECT_EQ(route.GetAutomaticType(), AutomaticType::Manual);
    EXPECT_TRUE(route.IsManualRoute());
    // Here the stored NGSR is returned although the single leg is manual, because the legs are
    // looked at just when the stored type is Manual.
    EXPECT_EQ(OrvRouteObject::RetrieveOldRouteAutomaticType(route), AutomaticType::NGSR);
    // One Pending leg beside a manual one is enough to bring the stored type back.
    route.AppendRouteLeg(Leg(2, b, a, OrvRouteLeg::Pending));
    EXPECT_EQ(route.GetAutomaticType(), AutomaticType::NGSR);
    EXPECT_FALSE(route.IsManualRoute());

    OrvRouteObject old(AutomaticType::Manual);
    old.AppendRouteLeg(Leg(1, a, b, OrvRouteLeg::Calculated));
    EXPECT_EQ(OrvRouteObject::RetrieveOldRouteAutomaticType(old), AutomaticType::D2D);
    OrvRouteObject manual(AutomaticType::Manual);
    manual.AppendRouteLeg(Leg(1, a, b, OrvRouteLeg::Manual));
    EXPECT_EQ(OrvRouteObject::RetrieveOldRouteAutomaticType(manual), AutomaticType::Manual);
}

// The user's legs are A to B, split at x, and B to C, split at y.
TEST(RouteObject, UserLegsGroupAutomaticInnerPointsAndDropAnOpenTail) {
    const OrvRoutePoint A = Point(1, 0, OrvRoutePoint::Manual);
    const OrvRoutePoint x = Point(2, 5, OrvRoutePoint::Auto);
    const OrvRoutePoint B = Point(3, 10, OrvRoutePoint::Manual);
    const OrvRoutePoint y = Point(4, 15, OrvRoutePoint::Auto);
    const OrvRoutePoint C = Point(5, 20, OrvRoutePoint::Invalid);
    OrvRouteObject route;
    route.AppendRouteLeg(Leg(1, A, x));
    route.AppendRouteLeg(Leg(2, x, B));
    // This leg ends at the Auto point y, so its group stays open and is left out of the result.
    route.AppendRouteLeg(Leg(3, B, y));
    auto groups = route.GetUserLegs();
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(groups[0].size(), 2u);
    EXPECT_EQ(groups[0][0]->GetID(), 1u);
    EXPECT_EQ(groups[0][1]->GetID(), 2u);

    // Appending may move the legs in memory and leave the pointers in groups dangling, so the
    // groups are fetched again before use. C is Invalid, which closes a group just as Manual does.
    route.AppendRouteLeg(Leg(4, y, C));
    groups = route.GetUserLegs();
    ASSERT_EQ(groups.size(), 2u);
    ASSERT_EQ(groups[1].size(), 2u);
    EXPECT_EQ(groups[1][0]->GetID(), 3u);
    EXPECT_EQ(groups[1][1]->GetID(), 4u);
    EXPECT_TRUE(OrvRouteObject().GetUserLegs().empty());
}

TEST(RouteObject, MapIdsAndRenamesAndTotals) {
    OrvRouteObject route;
    route.AddMapId(7);
    route.AddMapId(7);
    route.AddMapId(3);
    // The second 7 is dropped and the ids keep the order of insertion; they are not sorted.
    EXPECT_EQ(route.GetMapIDs(), (std::vector<uint32_t>{7, 3}));
    route.SetName(UNI::String("Bay tour"));
    EXPECT_EQ(route.GetName().toUtf8(), "Bay tour");
    route.SetUUID(UNI::String("0f8fad5b-d9cb-469f-a165-70867728950e"));
    EXPECT_EQ(route.GetUUID().toUtf8(), "0F8FAD5B-D9CB-469F-A165-70867728950E");
    route.settings.consumption = 12.0f;
    route.SetRequiredTime(1800.0f);
    // 1800 seconds are half an hour, so 12 per hour gives 6.
    EXPECT_FLOAT_EQ(route.GetConsumption(), 6.0f);
    // Needed before SetDistance, which reads 2.5 in the user's current unit; in kilometres that is
    // 2500 metres.
    DistanceUnitScope km(Orvane::DistanceUnit::Kilometers);
    route.SetDistance(2.5f);
    EXPECT_FLOAT_EQ(route.GetDistanceInMeters(), 2500.0f);
    EXPECT_FLOAT_EQ(route.GetDistance(), 2.5f);
}

TEST(RouteSettings, BeginWithTheRoutingSettings) {
    Orvane::OrvRouteSettings s;
    EXPECT_FLOAT_EQ(s.averageSpeed, 0.5f);
    EXPECT_FLOAT_EQ(s.consumption, 1.0f);
    EXPECT_EQ(s.consumptionUnit, 0);
    // The defaults of the two structures must agree, so changing one means changing the other.
    EXPECT_EQ(s.RoutingSettings(), Orvane::AutoRoutingSettings{});
    // A negative safety draft is legitimate input and must pass through unclamped.
    s.safetyDraftInMeters = -0.3f;
    s.shorelineDistance = 50.0f;
    const Orvane::AutoRoutingSettings r = s.RoutingSettings();
    EXPECT_FLOAT_EQ(r.safetyDraftInMeters, -0.3f);
    EXPECT_FLOAT_EQ(r.shorelineDistance, 50.0f);
    // Eleven fields of four bytes without padding; adding or widening a field fails here.
    EXPECT_EQ(sizeof(Orvane::OrvRouteSettings), 11u * 4u);
}

}  // namespace
