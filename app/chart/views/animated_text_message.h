#pragma once

#include <memory>
#include <string>

#include "host/ui/host_image_view.h"
#include "host/ui/host_label.h"

// The transient message plate over the chart: a label with the message on
// a plate. The chart screen makes one at its start; showing and animating it
// belong to the map-mode messages. Main thread.
namespace brisel {

class AnimatedTextMessage final : public host::ImageView {
public:
    AnimatedTextMessage();
    const std::string& message() const { return message_; }
    // The text; the plate is laid out again for it.
    void setMessage(const std::string& message);
    const std::shared_ptr<host::Label>& messageLabel() const { return messageLabel_; }

private:
    std::shared_ptr<host::Label> messageLabel_;
    std::string message_;
};

}  // namespace brisel
