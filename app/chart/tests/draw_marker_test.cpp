/*
 * Checks the geometry and view order that drawInFrame gives a DrawMarker built with one or two
 * label colours. The marker is drawn into a frame and then read back through its balloon, label
 * and line views. Drawing the same marker twice shows that its subviews are replaced, not piled
 * up.
 */
#include "app/chart/overlays/draw_marker.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using brisel::DrawMarker;

TEST(DrawMarker, OneOrTwoLabelsShareTheBalloonOverALineFromItsCentre) {
    struct Case {
        std::optional<host::Color> right;
        double balloonWidth;
        double leftWidth;
    };
    const host::Color red = host::Color::rgba(1, 0, 0);
    const host::Color blue = host::Color::rgba(0, 0, 1);
    // A label is 105 wide, so one colour gives a balloon of 105 and two give 2 x 105 = 210, the
    // second label starting at x = 105.
    for (const Case& c : {Case{std::nullopt, 105, 105}, Case{blue, 210, 105}}) {
        DrawMarker marker(red, c.right);
        marker.drawInFrame(host::Rect(40, 20, 3, 200));
        EXPECT_EQ(marker.frame(), host::Rect(40, 20, 3, 200));
        EXPECT_EQ(marker.balloonWidth(), c.balloonWidth);
        EXPECT_EQ(marker.balloonView()->frame(), host::Rect(0, 0, c.balloonWidth, 30));
        EXPECT_TRUE(marker.balloonView()->clipsToBounds());
        EXPECT_EQ(marker.leftLabel()->frame(), host::Rect(0, 0, c.leftWidth, 30));
        EXPECT_EQ(marker.leftLabel()->backgroundColor(), std::optional<host::Color>(red));
        EXPECT_EQ(marker.leftLabel()->font()->pointSize(), 22);
        EXPECT_TRUE(marker.leftLabel()->text().empty());
        if (c.right) {
            ASSERT_TRUE(marker.rightLabel());
            EXPECT_EQ(marker.rightLabel()->frame(), host::Rect(105, 0, 105, 30));
            EXPECT_EQ(marker.rightLabel()->backgroundColor(), c.right);
            EXPECT_EQ(marker.rightLabel()->font()->pointSize(), 24);
        } else {
            EXPECT_FALSE(marker.rightLabel());
        }
        // The line runs from the balloon's centre down, 200 - 30 - 10 tall,
        // behind the balloon.
        EXPECT_EQ(marker.lineView()->frame(), host::Rect(0, 15, 3, 160));
        // The first subview lies furthest back, so the balloon, 30 tall, hides the line from y =
        // 15 to y = 30.
        ASSERT_EQ(marker.subviews().size(), 2u);
        EXPECT_EQ(marker.subviews().front(), marker.lineView());
        EXPECT_EQ(marker.subviews().back(), marker.balloonView());
        EXPECT_FALSE(marker.isUserInteractionEnabled());
    }
}

TEST(DrawMarker, DrawingAgainReplacesTheBalloonAndAShortFrameHasNoLine) {
    DrawMarker marker(host::Color::rgba(0, 1, 0));
    marker.drawInFrame(host::Rect(0, 0, 3, 200));
    marker.drawInFrame(host::Rect(0, 0, 3, 25));
    EXPECT_EQ(marker.subviews().size(), 2u);
    // 25 - 30 - 10 would be -15, so the height is held at 0.
    EXPECT_EQ(marker.lineView()->frame().height(), 0);
}

}  // namespace
