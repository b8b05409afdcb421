/*
 * Assembles the cursor from plain views. The constructors only store the colours; drawInFrame then
 * builds the balloon, its labels through MakeLabel and the line, so the label, balloon and line
 * accessors return null until its first call. A repeated call creates new labels, so texts have to
 * be set again on the labels fetched afterwards.
 */
#include "app/chart/overlays/draw_marker.h"

#include <algorithm>

#include "host/text/host_font.h"

namespace brisel {

DrawMarker::DrawMarker(const host::Color& color) : DrawMarker(color, std::nullopt) {}

DrawMarker::DrawMarker(const host::Color& leftColor, std::optional<host::Color> rightColor)
    : leftColor_(leftColor), rightColor_(std::move(rightColor)) {
    setUserInteractionEnabled(false);
    setBackgroundColor(host::Color::clearColor());
}

std::shared_ptr<host::Label> DrawMarker::MakeLabel(const host::Rect& frame,
                                                   const host::Color& color,
                                                   double fontSize) const {
    auto label = std::make_shared<host::Label>(frame);
    // Each label brings its own 3 point border, so two side by side meet in a 6 point white
    // divider.
    label->layer().setBorderWidth(3);
    label->layer().setBorderColor(host::Color::whiteColor());
    label->setBackgroundColor(color);
    label->setTextColor(host::Color::whiteColor());
    label->setTextAlignment(host::TextAlignment::Center);
    label->setFont(host::Font::named("Helvetica-Bold", fontSize));
    label->setText("");
    return label;
}

void DrawMarker::drawInFrame(const host::Rect& frame) {
    setFrame(frame);
    // A second drawing replaces the first.
    if (balloonView_) balloonView_->removeFromSuperview();
    if (lineView_) lineView_->removeFromSuperview();
    rightLabel_.reset();

    const int labels = rightColor_ ? 2 : 1;
    const double width = kLabelWidth * labels;
    balloonView_ = std::make_shared<host::View>(host::Rect(0, 0, width, kBalloonHeight));
    // Clipping cuts the labels' square corners to the balloon's radius.
    balloonView_->setClipsToBounds(true);
    balloonView_->layer().setCornerRadius(12);
    balloonView_->layer().setBorderWidth(3);
    balloonView_->layer().setBorderColor(host::Color::whiteColor());
    balloonView_->setBackgroundColor(host::Color::whiteColor());
    leftLabel_ = MakeLabel(host::Rect(0, 0, width / labels, kBalloonHeight), leftColor_, 22);
    balloonView_->addSubview(leftLabel_);
    if (rightColor_) {
        rightLabel_ =
            MakeLabel(host::Rect(width / 2, 0, width / 2, kBalloonHeight), *rightColor_, 24);
        balloonView_->addSubview(rightLabel_);
    }
    addSubview(balloonView_);

    // The floor of 0 keeps a frame lower than 40 points from giving a negative height; a frame 200
    // high gives 200 - 30 - 10 = 160.
    const double lineHeight = std::max(0.0, frame.height() - kBalloonHeight - 10);
    // Starts at 15, half the balloon's height; the balloon lies above it and covers the overlap,
    // so no gap shows between the two.
    lineView_ = std::make_shared<host::View>(host::Rect(0, kBalloonHeight / 2, 3, lineHeight));
    lineView_->setBackgroundColor(host::Color::whiteColor());
    insertSubviewBelow(lineView_, balloonView_.get());
    balloonWidth_ = width;
}

}  // namespace brisel
