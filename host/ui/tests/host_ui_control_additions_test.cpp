#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/gesture/host_touch_driver.h"
#include "host/graphics/host_image.h"
#include "host/render/host_compositor.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/text/host_font.h"
#include "host/ui/host_button.h"
#include "host/ui/host_image_view.h"
#include "host/ui/host_label.h"
#include "host/ui/host_scroll_view.h"
#include "host/ui/host_value_controls.h"

// The host controls' overridable geometry, per-state slider images, colour
// space kinds and the scroll view's deceleration.

namespace host {
namespace {

// A button that puts its image at the top left and its title right below.
class StackedButton : public Button {
public:
    using Button::Button;
    Rect imageRectForContentRect(const Rect&) const override { return {4, 2, 20, 20}; }
    Rect titleRectForContentRect(const Rect&) const override { return {0, 30, 40, 12}; }
    Size sizeThatFits(Size) const override { return {40, 42}; }
};

TEST(ButtonGeometry, LayoutFollowsTheOverriddenRectangles) {
    Font::setFixedMetricMode(true);
    auto button = std::make_shared<StackedButton>(Rect{0, 0, 100, 100}, ButtonType::Custom);
    button->setImage(Image::filled(20, 20, Color::redColor()));
    button->setTitle("Go");
    button->layoutIfNeeded();
    EXPECT_EQ(button->imageView().frame(), (Rect{4, 2, 20, 20}));
    EXPECT_EQ(button->titleLabel().frame(), (Rect{0, 30, 40, 12}));
    EXPECT_EQ(button->sizeThatFits({0, 0}), (Size{40, 42}));
    Font::setFixedMetricMode(false);
}

TEST(ButtonGeometry, DefaultRectanglesCentreImageBesideTitle) {
    Font::setFixedMetricMode(true);
    Button button(Rect{0, 0, 200, 40}, ButtonType::Custom);
    button.setImage(Image::filled(20, 20, Color::redColor()));
    button.setTitle("Go");
    const Rect content = button.contentRectForBounds(button.bounds());
    const Rect image = button.imageRectForContentRect(content);
    const Rect title = button.titleRectForContentRect(content);
    EXPECT_DOUBLE_EQ(image.minY(), 10);
    EXPECT_DOUBLE_EQ(title.minX(), image.maxX());
    EXPECT_NEAR((image.minX() + title.maxX()) / 2, 100, 1e-9);
    button.layoutIfNeeded();
    EXPECT_EQ(button.imageView().frame(), image);
    EXPECT_EQ(button.titleLabel().frame(), title);
    Font::setFixedMetricMode(false);
}

TEST(ColorSpace, EachKindAnswersItsOwnComponents) {
    EXPECT_EQ(Color::grey(0.5, 0.8).spaceKind, ColorSpaceKind::Monochrome);
    EXPECT_EQ(Color::grey(0.5, 0.8).components(), (std::vector<double>{0.5, 0.8}));
    EXPECT_EQ(Color::rgba(1, 0.5, 0.25).components(), (std::vector<double>{1, 0.5, 0.25, 1}));
    const Color pattern = Color::inOtherSpace(Color::rgba(0.2, 0.3, 0.4));
    EXPECT_EQ(pattern.spaceKind, ColorSpaceKind::Other);
    EXPECT_TRUE(pattern.components().empty());
    // Drawing still has its sRGB values, and a new alpha keeps the kind.
    EXPECT_DOUBLE_EQ(pattern.green, 0.3);
    EXPECT_EQ(Color::grey(0.5).withAlpha(0.2).spaceKind, ColorSpaceKind::Monochrome);
    EXPECT_NE(Color::grey(0.5), Color::white(0.5));
}

TEST(SliderImages, StatesFallBackToTheNormalImage) {
    Slider slider(Rect{0, 0, 200, 31});
    const ImageRef normal = Image::filled(30, 30, Color::redColor());
    const ImageRef pressed = Image::filled(20, 20, Color::blueColor());
    slider.setThumbImage(normal);
    slider.setThumbImage(pressed, ControlStateHighlighted);
    EXPECT_EQ(slider.thumbImage(ControlStateDisabled), normal);
    EXPECT_EQ(slider.currentThumbImage(), normal);
    slider.setHighlighted(true);
    EXPECT_EQ(slider.currentThumbImage(), pressed);
    // The thumb's radius is the image's half width: value 0 sits at 10.
    EXPECT_DOUBLE_EQ(slider.thumbCenterX(), 10);
    slider.setThumbImage(nullptr, ControlStateHighlighted);
    EXPECT_EQ(slider.currentThumbImage(), normal);
    EXPECT_DOUBLE_EQ(slider.thumbCenterX(), 15);
}

TEST(SliderImages, TrackImagesAndAClearTrackBeyondTheThumb) {
    auto canvas = std::make_shared<View>(Rect{0, 0, 200, 31});
    canvas->setBackgroundColor(Color::greenColor());
    auto slider = std::make_shared<Slider>(Rect{0, 0, 200, 31});
    slider->setValue(0.5);
    slider->setThumbImage(Image::blank(20, 20));
    slider->setMinimumTrackImage(Image::filled(4, 4, Color::redColor()));
    canvas->addSubview(slider);
    RenderOptions options;
    options.scale = 1;
    ImageRef image = RenderView(*canvas, options);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixelAt(40, 15), Color::redColor());
    EXPECT_EQ(image->pixelAt(160, 15), Color::rgba8(230, 230, 230));  // the grey track
    slider->maximumTrackTintColor = Color::clearColor();
    slider->setNeedsDisplay();
    image = RenderView(*canvas, options);
    EXPECT_EQ(image->pixelAt(160, 15), Color::greenColor());  // what lies below shows
    slider->setMaximumTrackImage(Image::filled(4, 4, Color::blueColor()));
    image = RenderView(*canvas, options);
    EXPECT_EQ(image->pixelAt(160, 15), Color::blueColor());
    EXPECT_EQ(image->pixelAt(40, 15), Color::redColor());
}

TEST(ScrollDeceleration, AFlickCarriesTheContentByTheRate) {
    ScrollView scroll(Rect{0, 0, 100, 100});
    EXPECT_DOUBLE_EQ(scroll.decelerationDistance(1000), 0);  // stops where the finger lifts
    scroll.setDecelerationRate(0.9);
    EXPECT_NEAR(scroll.decelerationDistance(1000), 9, 1e-9);
    EXPECT_NEAR(scroll.decelerationDistance(-500), -4.5, 1e-9);
    scroll.setDecelerationRate(1);
    EXPECT_DOUBLE_EQ(scroll.decelerationDistance(1000), 0);
}

TEST(ScrollDeceleration, TheContentSettlesFurtherThanTheFinger) {
    ScopedVirtualClock clock;
    auto root = std::make_shared<View>(Rect{0, 0, 400, 400});
    TouchDispatcher dispatcher{*root};
    TouchDriver driver{dispatcher};
    auto scroll = std::make_shared<ScrollView>(Rect{0, 0, 200, 200});
    scroll->setContentSize({2000, 200});
    root->addSubview(scroll);
    driver.drag({150, 100}, {50, 100}, 10, 0.1);  // 100 points in a tenth of a second
    TouchDriver::wait(ScrollView::kSettleS);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().x, 100);
    scroll->setContentOffset({0, 0});
    scroll->setDecelerationRate(ScrollView::kDecelerationRateFast);
    driver.drag({150, 100}, {50, 100}, 10, 0.1);
    TouchDriver::wait(ScrollView::kSettleS);
    EXPECT_GT(scroll->contentOffset().x, 150);
    main_queue::runUntilIdle();
}

// A view that moves its own offset back whenever it passes 300 (as an
// endless strip does): the drag goes on from where the code put it.
class WrappingScroll : public ScrollView {
public:
    using ScrollView::ScrollView;
    int wraps = 0;

protected:
    void didScroll() override {
        if (contentOffset().x > 300) {
            ++wraps;
            setContentOffset({contentOffset().x - 200, 0});
        }
    }
};

TEST(ScrollDrag, AnOffsetChangedDuringADragIsKept) {
    ScopedVirtualClock clock;
    auto root = std::make_shared<View>(Rect{0, 0, 400, 400});
    TouchDispatcher dispatcher{*root};
    TouchDriver driver{dispatcher};
    auto scroll = std::make_shared<WrappingScroll>(Rect{0, 0, 400, 200});
    scroll->setContentSize({2000, 200});
    scroll->setContentOffset({250, 0});
    root->addSubview(scroll);
    // 100 points left: past 300 once, moved back by 200, then on by the rest.
    driver.drag({300, 100}, {200, 100}, 10, 1.0);
    EXPECT_EQ(scroll->wraps, 1);
    EXPECT_NEAR(scroll->contentOffset().x, 150, 1e-9);
    main_queue::runUntilIdle();
}

}  // namespace
}  // namespace host
