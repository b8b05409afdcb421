/*
 * Checks the sort order of the geographic keys, which compare distance, name, code and position in
 * that order. The compare mode given at construction decides whether close positions count as
 * equal. Each comparison that sets a later field against an earlier one shows which of them wins.
 */
#include "engine/foundation/geo/orv_geo_key.h"

#include <gtest/gtest.h>

namespace Orvane {
namespace {

TEST(OrvGeoKey, Order_DistanceThenNameThenCodeThenPosition) {
    const OrvGeoPoint p(100, 100);
    // Distance 1 beats 2 although the name and the code would order the keys the other way.
    EXPECT_TRUE(OrvGeoKey(p, UNI::String("b"), 9, 1, OrvGeoKey::kCompareExact) <
                OrvGeoKey(p, UNI::String("a"), 0, 2, OrvGeoKey::kCompareExact));
    // Case is ignored: by character codes "BETA" would come before "alpha".
    EXPECT_TRUE(OrvGeoKey(p, UNI::String("alpha"), 9, 5, OrvGeoKey::kCompareExact) <
                OrvGeoKey(p, UNI::String("BETA"), 0, 5, OrvGeoKey::kCompareExact));
    EXPECT_FALSE(OrvGeoKey(p, UNI::String("ALPHA"), 0, 5, OrvGeoKey::kCompareExact) <
                 OrvGeoKey(p, UNI::String("alpha"), 0, 5, OrvGeoKey::kCompareExact));
    EXPECT_TRUE(OrvGeoKey(p, UNI::String("ALPHA"), 1, OrvGeoKey::kCompareExact) <
                OrvGeoKey(p, UNI::String("alpha"), 2, OrvGeoKey::kCompareExact));
    // Here x is compared before y, the reverse of OrvGeoPoint's own operators.
    EXPECT_TRUE(OrvGeoKey(OrvGeoPoint(1, 9), OrvGeoKey::kCompareExact) <
                OrvGeoKey(OrvGeoPoint(2, 0), OrvGeoKey::kCompareExact));
    EXPECT_TRUE(OrvGeoKey(OrvGeoPoint(1, 1), OrvGeoKey::kCompareExact) <
                OrvGeoKey(OrvGeoPoint(1, 2), OrvGeoKey::kCompareExact));
}

TEST(OrvGeoKey, NearCompare_TreatsPositionsWithin64MetresAsEqual) {
    const OrvGeoKey a(OrvGeoPoint(0, 0), UNI::String("x"), OrvGeoKey::kCompareNear);
    const OrvGeoKey near(OrvGeoPoint(64, 10), UNI::String("x"), OrvGeoKey::kCompareNear);
    // Neither key is less than the other, which is how an ordered container recognises equal keys.
    // A difference of 64 still counts as near, 65 does not.
    EXPECT_FALSE(a < near);
    EXPECT_FALSE(near < a);
    const OrvGeoKey far(OrvGeoPoint(65, 10), UNI::String("x"), OrvGeoKey::kCompareNear);
    EXPECT_TRUE(a < far);
    EXPECT_FALSE(far < a);
    // Exact comparison orders even the near pair.
    EXPECT_TRUE(OrvGeoKey(OrvGeoPoint(0, 0), OrvGeoKey::kCompareExact) <
                OrvGeoKey(OrvGeoPoint(64, 10), OrvGeoKey::kCompareExact));
}

TEST(OrvGeoKey, Constructors_DefaultOmittedFields) {
    const OrvGeoKey k(OrvGeoPoint(1, 2), OrvGeoKey::kCompareNear);
    EXPECT_EQ(k.GetPosition(), OrvGeoPoint(1, 2));
    // Shorter constructors leave the name empty and the distance and code at 0.
    EXPECT_TRUE(k.GetName().empty());
    EXPECT_EQ(k.GetDistance(), 0);
    EXPECT_EQ(k.code, 0);
}

}  // namespace
}  // namespace Orvane
