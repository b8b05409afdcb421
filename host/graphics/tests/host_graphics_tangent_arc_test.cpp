#include <gtest/gtest.h>

#include <cmath>

#include "host/graphics/host_graphics_context.h"
#include "host/graphics/host_path.h"
#include "host/graphics/host_system_symbol.h"

namespace {

using host::Color;
using host::GraphicsContext;
using host::Path;
using host::Point;

bool Near(Point a, Point b, double tolerance = 1e-9) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

// Every point of the arc part lies on the circle about the expected centre.
void ExpectOnCircle(const Path& path, Point center, double radius) {
    for (const auto& poly : path.flattened(0.01)) {
        for (std::size_t i = 1; i < poly.size(); ++i) {
            const double d = std::hypot(poly[i].x - center.x, poly[i].y - center.y);
            // Past the straight lead-in, the points are on the arc.
            if (poly[i].y > 0.5 || poly[i].x < 0) {
                EXPECT_NEAR(d, radius, 0.01);
            }
        }
    }
}

TEST(HostPathTangentArc, CornerArcs_MeetBothLines) {
    struct Case {
        Point from, corner, to;
        double radius;
        Point start, end, center;
    };
    const Case cases[] = {
        // Right, then down: a right turn.
        {{0, 0}, {100, 0}, {100, 100}, 10, {90, 0}, {100, 10}, {90, 10}},
        // Right, then up: a left turn.
        {{0, 0}, {100, 0}, {100, -100}, 10, {90, 0}, {100, -10}, {90, -10}},
        // An opening of 60 degrees: the tangent points sit r / tan(30°) from the corner.
        {{0, 0},
         {100, 0},
         {100 - 50, 50 * std::sqrt(3.0)},
         5,
         {100 - 5 * std::sqrt(3.0), 0},
         {100 - 2.5 * std::sqrt(3.0), 7.5},
         {100 - 5 * std::sqrt(3.0), 5}},
    };
    for (const Case& c : cases) {
        Path path;
        path.moveTo(c.from);
        path.addArcToPoint(c.corner, c.to, c.radius);
        const auto& e = path.elements();
        ASSERT_GE(e.size(), 3u);
        EXPECT_EQ(e[1].kind, Path::Kind::LineTo);
        EXPECT_TRUE(Near(e[1].points[0], c.start)) << e[1].points[0].x << "," << e[1].points[0].y;
        EXPECT_EQ(e.back().kind, Path::Kind::CurveTo);
        EXPECT_TRUE(Near(path.currentPoint(), c.end))
            << path.currentPoint().x << "," << path.currentPoint().y;
        // The arc stays on its circle (the lead-in line excepted) and is the
        // short way round: no longer than a half turn.
        double arc = path.length() - std::hypot(c.start.x - c.from.x, c.start.y - c.from.y);
        EXPECT_LT(arc, M_PI * c.radius);
        EXPECT_GT(arc, 0);
        ExpectOnCircle(path, c.center, c.radius);
    }
}

TEST(HostPathTangentArc, DegenerateCases_LineToTheCorner) {
    struct Case {
        bool withCurrent;
        Point corner, to;
        double radius;
    };
    const Case cases[] = {
        {true, {10, 0}, {20, 0}, 5},                                 // on one line, ahead
        {true, {10, 0}, {0, 0}, 5},                                  // straight back
        {true, {10, 0}, {10, 10}, 0},                                // no radius
        {true, {10, 0}, {10, 10}, -3}, {true, {0, 0}, {10, 10}, 5},  // corner on the current point
        {true, {10, 0}, {10, 0}, 5},                                 // second point on the corner
    };
    for (const Case& c : cases) {
        Path path;
        path.moveTo({0, 0});
        path.addArcToPoint(c.corner, c.to, c.radius);
        for (const auto& e : path.elements()) EXPECT_NE(e.kind, Path::Kind::CurveTo);
        EXPECT_TRUE(Near(path.currentPoint(), c.corner));
    }
    Path fresh;
    fresh.addArcToPoint({5, 5}, {50, 5}, 3);
    ASSERT_FALSE(fresh.elements().empty());
    EXPECT_EQ(fresh.elements()[0].kind, Path::Kind::MoveTo);
    EXPECT_TRUE(Near(fresh.elements()[0].points[0], {5, 5}));
}

// A box with rounded corners built from tangent arcs, filled: the corners'
// outer pixels stay empty, the pixels just inside each arc are filled.
TEST(HostPathTangentArc, RoundedBox_FillsOnPixels) {
    GraphicsContext context({40, 40}, 1);
    Path box;
    box.moveTo({20, 0});
    box.addArcToPoint({40, 0}, {40, 40}, 10);
    box.addArcToPoint({40, 40}, {0, 40}, 10);
    box.addArcToPoint({0, 40}, {0, 0}, 10);
    box.addArcToPoint({0, 0}, {40, 0}, 10);
    box.closeSubpath();
    context.setFillColor(Color::blackColor());
    context.fillPath(box);
    struct Probe {
        int x, y;
        bool filled;
    };
    const Probe probes[] = {
        {0, 0, false},  {39, 0, false},  {39, 39, false}, {0, 39, false},  // corners cut
        {1, 1, false},  {38, 38, false}, {5, 5, true},    {34, 5, true},
        {34, 34, true}, {5, 34, true},                                     // inside the arcs
        {20, 0, true},  {0, 20, true},   {39, 20, true},  {20, 39, true},  // straight edges
        {20, 20, true},
    };
    for (const Probe& p : probes) {
        const int alpha = context.pixelAt(p.x, p.y).alpha8();
        if (p.filled)
            EXPECT_GT(alpha, 200) << p.x << "," << p.y;
        else
            EXPECT_LT(alpha, 60) << p.x << "," << p.y;
    }
}

TEST(HostSystemSymbol, CrossInDisc_IsATemplateWithTheCrossCutOut) {
    const host::ImageRef symbol = host::SystemSymbolImage("xmark.circle.fill", 2);
    ASSERT_NE(symbol, nullptr);
    EXPECT_TRUE(symbol->isTemplate());
    EXPECT_EQ(symbol->size().width, 20);
    EXPECT_EQ(symbol->size().height, 20);
    EXPECT_EQ(symbol->pixelWidth(), 40);
    const host::ImageRef plain = symbol->rgba();
    struct Probe {
        int x, y;
        bool opaque;
    };
    const Probe probes[] = {
        {20, 20, false},                                                     // the cross's middle
        {16, 16, false}, {24, 16, false}, {16, 24, false}, {24, 24, false},  // its arms
        {20, 6, true},   {6, 20, true},   {34, 20, true},  {20, 34, true},   // the disc between
        {1, 1, false},   {38, 38, false},                                    // outside the disc
    };
    for (const Probe& p : probes) {
        const int alpha = plain->pixelAt(p.x, p.y).alpha8();
        if (p.opaque)
            EXPECT_GT(alpha, 240) << p.x << "," << p.y;
        else
            EXPECT_LT(alpha, 20) << p.x << "," << p.y;
    }
    EXPECT_EQ(host::SystemSymbolImage("xmark.circle.fill", 3)->pixelWidth(), 60);
    EXPECT_EQ(host::SystemSymbolImage("no.such.symbol"), nullptr);
    EXPECT_EQ(host::SystemSymbolImage("xmark.circle.fill", 0), nullptr);
}

}  // namespace
