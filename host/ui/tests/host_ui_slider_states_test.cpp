#include <gtest/gtest.h>

#include "host/graphics/host_graphics_context.h"
#include "host/graphics/host_image.h"
#include "host/ui/host_value_controls.h"

namespace host {
namespace {

// The colour drawn at the thumb's centre.
Color ThumbColour(Slider& slider) {
    GraphicsContext context(slider.bounds().size, 1.0, false);
    slider.draw(context, slider.bounds());
    return context.pixelAt(static_cast<int>(slider.thumbCenterX()),
                           static_cast<int>(slider.bounds().midY()));
}

TEST(SliderThumbStates, TheDisabledThumbHasItsOwnImageAndFallsBackToTheNormalOne) {
    Slider slider(Rect{0, 0, 200, 31});
    slider.setValue(0.5);
    slider.setThumbImage(Image::filled(20, 20, Color::redColor()));
    slider.setThumbImage(Image::filled(20, 20, Color::blueColor()), ControlStateDisabled);
    EXPECT_GT(ThumbColour(slider).red, 0.9);
    slider.setEnabled(false);
    EXPECT_EQ(slider.currentThumbImage(), slider.thumbImage(ControlStateDisabled));
    const Color disabled = ThumbColour(slider);
    EXPECT_GT(disabled.blue, 0.9);
    EXPECT_LT(disabled.red, 0.1);
    slider.setThumbImage(nullptr, ControlStateDisabled);
    EXPECT_GT(ThumbColour(slider).red, 0.9) << "back to the normal image";
    slider.setEnabled(true);
    EXPECT_GT(ThumbColour(slider).red, 0.9);
}

}  // namespace
}  // namespace host
