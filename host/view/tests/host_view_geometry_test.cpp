#include "host/view/host_geometry.h"

#include <gtest/gtest.h>

#include <numbers>

#include "host/view/tests/host_view_test_util.h"

namespace {

using host::AffineTransform;
using host::Point;
using host::Rect;
using host::Transform3D;

constexpr double kEps = 1e-9;

using host_view_test::ExpectNear;

TEST(HostGeometryTest, Rect_ContainsIsHalfOpen) {
    const Rect r(10, 20, 30, 40);
    EXPECT_TRUE(r.contains(Point{10, 20}));
    EXPECT_TRUE(r.contains(Point{39.9, 59.9}));
    EXPECT_FALSE(r.contains(Point{40, 30}));
    EXPECT_FALSE(r.contains(Point{20, 60}));
    EXPECT_FALSE(Rect::null().contains(Point{0, 0}));
}

TEST(HostGeometryTest, Rect_NegativeSizesAreStandardized) {
    const Rect r(10, 10, -4, -6);
    EXPECT_EQ(r.standardized(), Rect(6, 4, 4, 6));
    EXPECT_DOUBLE_EQ(r.minX(), 6);
    EXPECT_DOUBLE_EQ(r.maxY(), 10);
}

TEST(HostGeometryTest, Rect_IntersectionAndUnion) {
    struct Case {
        Rect a, b;
        bool overlaps;
        Rect intersection;
    };
    const Case kCases[] = {
        {Rect(0, 0, 10, 10), Rect(5, 5, 10, 10), true, Rect(5, 5, 5, 5)},
        {Rect(0, 0, 10, 10), Rect(10, 0, 5, 5), false, Rect::null()},  // touching edges
        {Rect(0, 0, 10, 10), Rect(20, 20, 5, 5), false, Rect::null()},
        {Rect(0, 0, 10, 10), Rect(2, 2, 3, 3), true, Rect(2, 2, 3, 3)},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(c.a.intersects(c.b), c.overlaps);
        const Rect i = c.a.intersection(c.b);
        EXPECT_EQ(i.isNull(), c.intersection.isNull());
        if (!i.isNull()) {
            EXPECT_EQ(i, c.intersection);
        }
    }
    EXPECT_EQ(Rect(0, 0, 10, 10).unionWith(Rect(20, 5, 5, 10)), Rect(0, 0, 25, 15));
    EXPECT_EQ(Rect::null().unionWith(Rect(1, 2, 3, 4)), Rect(1, 2, 3, 4));
}

TEST(HostGeometryTest, Rect_InsetsAndIntegral) {
    EXPECT_EQ(Rect(0, 0, 100, 50).inset({10, 5, 20, 15}), Rect(5, 10, 80, 20));
    EXPECT_TRUE(Rect(0, 0, 10, 10).insetBy(6, 0).isNull());
    EXPECT_EQ(Rect(0.5, 0.2, 10, 10).integral(), Rect(0, 0, 11, 11));
}

TEST(HostGeometryTest, AffineTransform_ConcatAppliesLeftOperandFirst) {
    // Scale then translate: (1, 1) -> (2, 2) -> (12, 2).
    const AffineTransform t =
        AffineTransform::scale(2, 2).concat(AffineTransform::translation(10, 0));
    ExpectNear(t.apply(Point{1, 1}), {12, 2});
    // The "translated" form prepends: translate first, then scale.
    const AffineTransform u = AffineTransform::scale(2, 2).translated(10, 0);
    ExpectNear(u.apply(Point{1, 1}), {22, 2});
}

TEST(HostGeometryTest, AffineTransform_RotationTurnsClockwiseOnScreen) {
    const AffineTransform r = AffineTransform::rotation(std::numbers::pi / 2);
    // With y pointing down, +x turns to +y (down the screen).
    ExpectNear(r.apply(Point{1, 0}), {0, 1});
}

TEST(HostGeometryTest, AffineTransform_InverseUndoesTheTransform) {
    const AffineTransform t = AffineTransform::rotation(0.7)
                                  .concat(AffineTransform::scale(3, -2))
                                  .concat(AffineTransform::translation(5, 9));
    const Point p{4, -7};
    ExpectNear(t.inverted().apply(t.apply(p)), p);
    const AffineTransform singular = AffineTransform::scale(0, 1);
    EXPECT_FALSE(singular.isInvertible());
    EXPECT_EQ(singular.inverted(), singular);
}

TEST(HostGeometryTest, AffineTransform_RectIsTheBoundingBoxOfTheCorners) {
    const Rect r = AffineTransform::rotation(std::numbers::pi / 4).apply(Rect(0, 0, 2, 2));
    EXPECT_NEAR(r.width(), 2 * std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(r.height(), 2 * std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(r.minX(), -std::sqrt(2.0), 1e-9);
}

TEST(HostGeometryTest, Transform3D_AffinePartRoundTripsAndScalesCompose) {
    const AffineTransform a =
        AffineTransform::rotation(0.3).concat(AffineTransform::translation(4, 5));
    const Transform3D t = Transform3D::fromAffine(a);
    EXPECT_TRUE(t.isAffine());
    EXPECT_EQ(t.affine(), a);
    const Transform3D s = Transform3D::scale(2, 3, 4).concat(Transform3D::scale(0.5, 2, 1));
    EXPECT_NEAR(s.at(0, 0), 1, kEps);
    EXPECT_NEAR(s.at(1, 1), 6, kEps);
    EXPECT_NEAR(s.at(2, 2), 4, kEps);
    EXPECT_FALSE(s.isAffine());  // the z scale is kept
}

}  // namespace
