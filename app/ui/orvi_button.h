#pragma once

#include <memory>

#include "host/graphics/host_path.h"
#include "host/runloop/host_perform_token.h"
#include "host/ui/host_button.h"

// The older glossy button: a two-layer rounded box (or a left-pointing back
// shape) painted in one colour given as hue, saturation and brightness,
// darker while pressed, with a white gloss ring and an optional black
// outline.
namespace host {
class GraphicsContext;
}

namespace brisel {

// Hue, saturation and value, each 0 to 1.
struct hsvColor_tag {
    double hue = 0;
    double saturation = 0;
    double value = 0;
};

class OrviButton : public host::Button {
public:
    // Pressed, the colours are this much darker.
    static constexpr double kPressedDarkeningBrightness = 0.1;
    static constexpr double kHesitateS = 0.1;

    explicit OrviButton(const host::Rect& frame);
    // The back button: the localised "Back" in 12-point bold, the back shape
    // in blue (0, 140/255, 1).
    static std::shared_ptr<OrviButton> initForBackButtonType();

    // Converts and stores the colour; no redraw.
    void setColor(const host::Color& color);
    void setHue(double hue);
    void setSaturation(double saturation);
    void setBrightness(double brightness);
    double hue() const { return hue_; }
    double saturation() const { return saturation_; }
    double brightness() const { return brightness_; }
    bool drawOuterStroke = true;
    bool isBackButton = false;

    // A grey colour's single component is red, green and blue alike; an RGB
    // colour gives its three; a colour of any other space gives black.
    static hsvColor_tag RGB2HSV(const host::Color& color);

    void touchesBegan(const host::TouchList& touches, const host::Event* event) override;
    void touchesMoved(const host::TouchList& touches, const host::Event* event) override;
    void touchesEnded(const host::TouchList& touches, const host::Event* event) override;
    void touchesCancelled(const host::TouchList& touches, const host::Event* event) override;
    void draw(host::GraphicsContext& context, const host::Rect& dirty) override;

    // The drawing operations.
    static void fillVerticalGradient(host::GraphicsContext& context, const host::Rect& rect,
                                     const host::Color& start, const host::Color& end);
    static void fillGlossyGradient(host::GraphicsContext& context, const host::Rect& rect,
                                   const host::Color& start, const host::Color& end);
    static host::Path makeRoundedBoxPath(const host::Rect& rect, double radius);
    static host::Path makeBackArrowPath(const host::Rect& rect, double radius);

private:
    // One more redraw after the platform has left the pressed state.
    void hesitateUpdate();

    double hue_ = 1.0;
    double saturation_ = 1.0;
    double brightness_ = 1.0;
    host::PerformToken hesitate_;
};

}  // namespace brisel
