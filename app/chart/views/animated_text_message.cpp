/*
 * Fits a message plate to its text: a new message is measured on a single line in the device's
 * font, and the frames of the plate and its label follow from that size. The label is created once
 * and reused for later messages.
 */
#include "app/chart/views/animated_text_message.h"

#include "app/chart/chart_images.h"
#include "host/device/host_device.h"
#include "host/text/host_font.h"
#include "host/text/host_text_layout.h"

namespace brisel {

AnimatedTextMessage::AnimatedTextMessage() {
    if (const auto plate = ChartImage("system_notification_bg")) {
        setImage(plate->withCapInsets({8, 8, 8, 8}));
    }
    setAutoresizingMask(host::AutoresizingFlexibleLeftMargin |
                        host::AutoresizingFlexibleRightMargin |
                        host::AutoresizingFlexibleBottomMargin);
    messageLabel_ = std::make_shared<host::Label>();
    messageLabel_->setTextColor(host::Color::whiteColor());
    messageLabel_->setBackgroundColor(host::Color::clearColor());
    addSubview(messageLabel_);
}

void AnimatedTextMessage::setMessage(const std::string& message) {
    // Repeating the same text leaves the frame as it is, along with any position given to the
    // plate since.
    if (message == message_) return;
    message_ = message;
    const auto font =
        host::Font::named("HelveticaNeue-Bold", host::Device::Current().IsPad() ? 24 : 13);
    const host::Size text = host::MeasureSingleLine(message_, font);
    // Ten points of margin on each side: a 100 x 16 text gives a 120 x 36 plate. The origin goes
    // back to 0, 0, so place the plate after this call.
    setFrame(host::Rect(0, 0, text.width + 20, text.height + 20));
    messageLabel_->setFrame(host::Rect(10, 10, text.width, text.height));
    messageLabel_->setFont(font);
    messageLabel_->setText(message_);
}

}  // namespace brisel
