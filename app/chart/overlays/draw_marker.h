#pragma once

#include <memory>
#include <optional>

#include "host/ui/host_label.h"
#include "host/view/host_color.h"
#include "host/view/host_view.h"

// The value cursor of the track graphs: a white vertical line under a
// rounded white-rimmed balloon with one label in the left colour, or two
// side by side when there is a right colour. The graphs set the labels'
// texts; the marker ignores touches. Main thread.
namespace brisel {

class DrawMarker final : public host::View {
public:
    static constexpr double kBalloonHeight = 30;
    static constexpr double kLabelWidth = 105;

    explicit DrawMarker(const host::Color& color);
    DrawMarker(const host::Color& leftColor, std::optional<host::Color> rightColor);

    // Takes the frame and builds the balloon, then the line under it.
    void drawInFrame(const host::Rect& frame);

    int leftMargin = 10;
    int rightMargin = 10;
    const host::Color& leftColor() const { return leftColor_; }
    const std::optional<host::Color>& rightColor() const { return rightColor_; }
    const std::shared_ptr<host::Label>& leftLabel() const { return leftLabel_; }
    // None without a right colour.
    const std::shared_ptr<host::Label>& rightLabel() const { return rightLabel_; }
    const std::shared_ptr<host::View>& balloonView() const { return balloonView_; }
    const std::shared_ptr<host::View>& lineView() const { return lineView_; }
    double balloonWidth() const { return balloonWidth_; }

private:
    std::shared_ptr<host::Label> MakeLabel(const host::Rect& frame, const host::Color& color,
                                           double fontSize) const;

    host::Color leftColor_;
    std::optional<host::Color> rightColor_;
    std::shared_ptr<host::Label> leftLabel_;
    std::shared_ptr<host::Label> rightLabel_;
    std::shared_ptr<host::View> balloonView_;
    std::shared_ptr<host::View> lineView_;
    double balloonWidth_ = 0;
};

}  // namespace brisel
