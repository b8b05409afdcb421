#include "host/view/host_layer.h"

#include <gtest/gtest.h>

#include <numbers>

#include "host/runloop/host_clock.h"
#include "host/runloop/host_run_loop.h"
#include "host/view/tests/host_view_test_util.h"

namespace {

using host::AnimatableValue;
using host::Layer;
using host::Point;
using host::Rect;
using host::Transform3D;

using host_view_test::ExpectNear;

class HostViewLayerTest : public ::testing::Test {
protected:
    void TearDown() override { host::RunLoop::main().discardPending(); }
    host::ScopedVirtualClock clock_;
};

TEST_F(HostViewLayerTest, Sublayers_InsertAboveBelowAndMoveBetweenParents) {
    auto root = std::make_shared<Layer>();
    auto a = std::make_shared<Layer>();
    auto b = std::make_shared<Layer>();
    auto c = std::make_shared<Layer>();
    root->addSublayer(a);
    root->insertSublayerBelow(b, a.get());
    root->insertSublayerAbove(c, b.get());
    ASSERT_EQ(root->sublayers().size(), 3u);
    EXPECT_EQ(root->sublayers()[0], b);
    EXPECT_EQ(root->sublayers()[1], c);
    EXPECT_EQ(root->sublayers()[2], a);
    root->insertSublayer(a, 0);  // moving within the same parent
    EXPECT_EQ(root->sublayers()[0], a);
    EXPECT_EQ(root->sublayers().size(), 3u);
    auto other = std::make_shared<Layer>();
    other->addSublayer(c);
    EXPECT_EQ(root->sublayers().size(), 2u);
    EXPECT_EQ(c->superlayer(), other.get());
    c->addSublayer(other);  // would make a cycle
    EXPECT_EQ(other->superlayer(), nullptr);
    c->removeFromSuperlayer();
    EXPECT_TRUE(other->sublayers().empty());
    EXPECT_EQ(c->superlayer(), nullptr);
}

TEST_F(HostViewLayerTest, DestroyedSuperlayer_LeavesSublayersDetached) {
    auto child = std::make_shared<Layer>();
    {
        auto parent = std::make_shared<Layer>();
        parent->addSublayer(child);
    }
    EXPECT_EQ(child->superlayer(), nullptr);
}

TEST_F(HostViewLayerTest, Geometry_FrameFollowsAnchorPositionAndBoundsOrigin) {
    Layer layer;
    layer.setFrame(Rect(10, 10, 40, 20));
    EXPECT_EQ(layer.position(), (Point{30, 20}));
    layer.setAnchorPoint({1, 1});
    EXPECT_EQ(layer.frame(), Rect(-10, 0, 40, 20));
    layer.setBounds(Rect(5, 5, 40, 20));  // a bounds origin moves the content, not the frame
    EXPECT_EQ(layer.frame(), Rect(-10, 0, 40, 20));
    ExpectNear(layer.convertToSuperlayer({5, 5}), {-10, 0});
    ExpectNear(layer.convertFromSuperlayer({-10, 0}), {5, 5});
}

TEST_F(HostViewLayerTest, Convert_BetweenLayersOfOneTree) {
    auto root = std::make_shared<Layer>();
    auto a = std::make_shared<Layer>();
    auto b = std::make_shared<Layer>();
    root->setFrame(Rect(0, 0, 300, 300));
    a->setFrame(Rect(100, 0, 100, 100));
    a->setAffineTransform(
        host::AffineTransform::rotation(std::numbers::pi));  // half a turn about (150, 50)
    b->setFrame(Rect(50, 50, 100, 100));
    root->addSublayer(a);
    root->addSublayer(b);
    ExpectNear(a->convertPoint({0, 0}, nullptr), {200, 100});
    ExpectNear(a->convertPoint({0, 0}, b.get()), {150, 50});
    const Rect r = a->convertRect(Rect(0, 0, 10, 10), b.get());
    EXPECT_NEAR(r.minX(), 140, 1e-9);
    EXPECT_NEAR(r.minY(), 40, 1e-9);
}

TEST_F(HostViewLayerTest, KeyPaths_ReadAndWriteTheModel) {
    Layer layer;
    struct Case {
        const char* key;
        AnimatableValue value;
    };
    const Case kCases[] = {
        {"position", Point{3, 4}},
        {"opacity", 0.25},
        {"cornerRadius", 6.0},
        {"zPosition", 2.0},
        {"borderWidth", 1.5},
        {"bounds", Rect(0, 0, 8, 9)},
        {"bounds.size", host::Size{7, 6}},
        {"backgroundColor", host::Color::redColor()},
        {"position.x", 11.0},
        {"transform.scale", 2.0},
        {"transform.rotation.z", 0.5},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(layer.setValueForKeyPath(c.key, c.value));
        const auto read = layer.valueForKeyPath(c.key);
        ASSERT_TRUE(read.has_value());
        if (const double* d = std::get_if<double>(&c.value)) {
            EXPECT_NEAR(std::get<double>(*read), *d, 1e-9);
        } else {
            EXPECT_EQ(*read, c.value);
        }
    }
    EXPECT_FALSE(layer.setValueForKeyPath("opacity", Point{1, 2}));  // wrong kind
    EXPECT_FALSE(layer.setValueForKeyPath("noSuchKey", 1.0));
    EXPECT_FALSE(layer.valueForKeyPath("noSuchKey").has_value());
    // Scale and rotation compose into the transform.
    const host::AffineTransform t = layer.affineTransform();
    EXPECT_NEAR(t.a, 2 * std::cos(0.5), 1e-9);
    EXPECT_NEAR(t.b, 2 * std::sin(0.5), 1e-9);
}

TEST_F(HostViewLayerTest, TransformParts_AnimateOnTopOfTheModel) {
    Layer layer;
    layer.setAffineTransform(host::AffineTransform::rotation(0.3));
    host::BasicAnimation grow;
    grow.keyPath = "transform.scale";
    grow.from = 1.0;
    grow.to = 3.0;
    grow.durationS = 2;
    layer.addAnimation(grow, "grow");
    clock_.advance(host::seconds(1));
    const host::AffineTransform shown = layer.presentedTransform().affine();
    EXPECT_NEAR(std::hypot(shown.a, shown.b), 2, 1e-9);    // scale 2 at half-time
    EXPECT_NEAR(std::atan2(shown.b, shown.a), 0.3, 1e-9);  // the model's rotation kept
    EXPECT_EQ(layer.transform(), Transform3D::fromAffine(host::AffineTransform::rotation(0.3)));
}

TEST_F(HostViewLayerTest, ShapeLayer_KeyPathsAndDefaults) {
    host::ShapeLayer shape;
    EXPECT_EQ(shape.fillColor(), host::Color::blackColor());
    EXPECT_FALSE(shape.strokeColor().has_value());
    EXPECT_DOUBLE_EQ(shape.strokeEnd(), 1.0);
    ASSERT_TRUE(shape.setValueForKeyPath("strokeEnd", 0.4));
    EXPECT_DOUBLE_EQ(shape.strokeEnd(), 0.4);
    ASSERT_TRUE(
        shape.setValueForKeyPath("position", Point{1, 1}));  // the base layer's keys still work
}

}  // namespace
