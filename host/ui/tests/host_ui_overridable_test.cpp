#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/graphics/host_graphics_context.h"
#include "host/render/host_compositor.h"
#include "host/ui/host_button.h"
#include "host/ui/host_label.h"
#include "host/ui/host_text_field.h"

namespace {

using host::Button;
using host::Color;
using host::ControlStateDisabled;
using host::ControlStateHighlighted;
using host::ControlStateNormal;

// A button that records what reaches its overridable setters.
class RecordingButton : public Button {
public:
    using Button::Button;
    std::vector<std::string> calls;
    void setTitle(std::optional<std::string> title, std::uint32_t state) override {
        calls.push_back("title");
        Button::setTitle(std::move(title), state);
    }
    void setTitleColor(std::optional<Color> color, std::uint32_t state) override {
        calls.push_back("titleColor");
        Button::setTitleColor(color, state);
    }
    void setImage(host::ImageRef image, std::uint32_t state) override {
        calls.push_back("image");
        Button::setImage(std::move(image), state);
    }
    void setBackgroundImage(host::ImageRef image, std::uint32_t state) override {
        calls.push_back("backgroundImage");
        Button::setBackgroundImage(std::move(image), state);
    }
    void setTitleShadowColor(std::optional<Color> color, std::uint32_t state) override {
        calls.push_back("titleShadowColor");
        Button::setTitleShadowColor(color, state);
    }
    void setBackgroundColor(std::optional<Color> color) override {
        calls.push_back("backgroundColor");
        Button::setBackgroundColor(color ? color->withAlpha(0.5) : color);
    }
};

TEST(OverridableSetters, ReachTheSubclassThroughTheBase) {
    auto button = std::make_shared<RecordingButton>(host::Rect{0, 0, 100, 40});
    Button& base = *button;
    base.setTitle("Go");
    base.setTitleColor(Color::redColor());
    base.setImage(nullptr);
    base.setBackgroundImage(nullptr);
    base.setTitleShadowColor(Color::blackColor());
    host::View& view = *button;
    view.setBackgroundColor(Color::whiteColor());
    EXPECT_EQ(button->calls,
              (std::vector<std::string>{"title", "titleColor", "image", "backgroundImage",
                                        "titleShadowColor", "backgroundColor"}));
    EXPECT_EQ(button->backgroundColor(), Color::white(1, 0.5));
}

TEST(TitleShadowColor, IsKeptPerStateWithTheNormalOneAsFallback) {
    Button button;
    EXPECT_EQ(button.titleShadowColor(), std::nullopt);
    button.setTitleShadowColor(Color::blackColor());
    button.setTitleShadowColor(Color::redColor(), ControlStateHighlighted);
    EXPECT_EQ(button.titleShadowColor(ControlStateNormal), Color::blackColor());
    EXPECT_EQ(button.titleShadowColor(ControlStateHighlighted), Color::redColor());
    EXPECT_EQ(button.titleShadowColor(ControlStateDisabled), Color::blackColor());
    button.setTitleShadowColor(std::nullopt);
    EXPECT_EQ(button.titleShadowColor(ControlStateDisabled), std::nullopt);
}

TEST(TitleShadowColor, IsDrawnOnePointBelowTheTitle) {
    host::Font::setFixedMetricMode(false);
    auto button = std::make_shared<Button>(host::Rect{0, 0, 120, 40}, host::ButtonType::Custom);
    button->setTitle("IIII");
    button->setTitleColor(Color::whiteColor());
    button->titleLabel().setFont(host::Font::boldSystemFont(20));
    host::RenderOptions options;
    options.background = Color::whiteColor();
    const auto plain = host::RenderView(*button, options);
    button->setTitleShadowColor(Color::blackColor());
    const auto shadowed = host::RenderView(*button, options);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(shadowed, nullptr);
    if (!button->titleLabel().font()->hasFace()) GTEST_SKIP() << "no fonts installed";
    // White on white shows nothing; the shadow shows dark pixels.
    int dark = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 120; ++x) {
            EXPECT_GT(plain->pixelAt(x, y).red, 0.9);
            if (shadowed->pixelAt(x, y).red < 0.5) ++dark;
        }
    }
    EXPECT_GT(dark, 20);
}

TEST(HasTitleColor, TellsWhetherAColourWasSet) {
    Button button;
    EXPECT_FALSE(button.hasTitleColor());
    button.setTitleColor(Color::redColor());
    EXPECT_TRUE(button.hasTitleColor());
    EXPECT_TRUE(button.hasTitleColor(ControlStateDisabled)) << "falls back to normal";
}

TEST(TextViewGeometry, ContentInsetSizeAndZoom) {
    host::Font::setFixedMetricMode(true);
    host::TextView view(host::Rect{0, 0, 200, 300});
    view.setFont(host::Font::systemFont(10));
    view.setText("one line");
    // The text (10 high in fixed metrics) and the container inset (8 + 8).
    EXPECT_EQ(view.contentSize().height, 26);
    EXPECT_EQ(view.contentSize().width, 200);
    view.setContentSize(host::Size{200, 101});
    EXPECT_EQ(view.contentSize().height, 101);
    view.setContentSize(std::nullopt);
    EXPECT_EQ(view.contentSize().height, 26);

    EXPECT_EQ(view.zoomScale(), 1);
    view.setZoomScale(2);
    EXPECT_EQ(view.zoomScale(), 2);
    for (double bad : {0.0, -1.0, std::nan("")}) {
        view.setZoomScale(bad);
        EXPECT_EQ(view.zoomScale(), 2) << bad;
    }
    EXPECT_TRUE(view.contentInset().isZero());
    view.setContentInset({40, 1, 2, 3});
    EXPECT_EQ(view.contentInset(), (host::EdgeInsets{40, 1, 2, 3}));
    host::Font::setFixedMetricMode(false);
}

}  // namespace
