#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/controller/host_view_controller.h"

// An alert or an action sheet: a title, a message, actions with styles and
// handlers, an optional preferred action and text fields (alerts only). It is
// shown by presenting it; pressing an action dismisses it and, once it is
// gone, runs the action's handler. On a pad an action sheet is a popover
// (anchored through popoverPresentationController()); elsewhere both sit over
// the full screen, the screen below dimmed.

namespace host {

class TextField;
class Button;

enum class AlertControllerStyle { ActionSheet = 0, Alert = 1 };

class AlertAction : public std::enable_shared_from_this<AlertAction> {
public:
    enum class Style { Default = 0, Cancel = 1, Destructive = 2 };
    using Handler = std::function<void(AlertAction&)>;

    AlertAction(std::string title, Style style, Handler handler)
        : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}

    const std::string& title() const { return title_; }
    Style style() const { return style_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    const Handler& handler() const { return handler_; }

private:
    std::string title_;
    Style style_;
    Handler handler_;
    bool enabled_ = true;
};

using AlertActionRef = std::shared_ptr<AlertAction>;

class AlertController : public ViewController {
public:
    AlertController(std::string title, std::string message, AlertControllerStyle style);
    static std::shared_ptr<AlertController> make(std::string title, std::string message,
                                                 AlertControllerStyle style);
    ~AlertController() override;

    const std::string& message() const { return message_; }
    void setMessage(std::string message) { message_ = std::move(message); }
    AlertControllerStyle preferredStyle() const { return style_; }

    // A second cancel action is refused (false), as the platform refuses it.
    bool addAction(AlertActionRef action);
    const std::vector<AlertActionRef>& actions() const { return actions_; }
    // Must be one of the actions (otherwise ignored); shown in bold.
    AlertActionRef preferredAction() const { return preferred_; }
    void setPreferredAction(const AlertActionRef& action);
    // Alerts only (false for action sheets); `configure` runs on the new field.
    bool addTextField(const std::function<void(TextField&)>& configure = {});
    const std::vector<std::shared_ptr<TextField>>& textFields() const { return textFields_; }

    // The test hook: presses the action as the user does. False when the
    // alert is not presented, the action is not there or is disabled, or a
    // press is already under way.
    bool pressAction(std::size_t index);
    bool pressAction(std::string_view title);
    // The buttons shown for the actions, in the order shown.
    const std::vector<std::shared_ptr<Button>>& actionButtons() const { return buttons_; }
    // The card that holds the title, message and buttons (made with the
    // view; null before): where callers add views of their own, as the
    // platform's alert view takes them.
    const std::shared_ptr<View>& cardView() const { return card_; }

    void loadView() override;

private:
    void layoutCard();

    std::string message_;
    AlertControllerStyle style_;
    std::vector<AlertActionRef> actions_;
    AlertActionRef preferred_;
    std::vector<std::shared_ptr<TextField>> textFields_;
    std::vector<std::shared_ptr<Button>> buttons_;
    std::shared_ptr<View> card_;
    bool pressing_ = false;
};

}  // namespace host
