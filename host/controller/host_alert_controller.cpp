#include "host/controller/host_alert_controller.h"

#include <algorithm>

#include "host/controller/host_container_view.h"
#include "host/ui/host_button.h"
#include "host/ui/host_label.h"
#include "host/ui/host_text_field.h"
#include "host/window/host_screen.h"

namespace host {

namespace {

constexpr double kAlertWidthPt = 270;
constexpr double kMarginPt = 16;
constexpr double kButtonHeightPt = 44;
constexpr double kFieldHeightPt = 30;

}  // namespace

AlertController::AlertController(std::string title, std::string message, AlertControllerStyle style)
    : message_(std::move(message)), style_(style) {
    setTitle(std::move(title));
    const bool pad = Screen::main().traits().idiom == TraitIdiom::Pad;
    setModalPresentationStyle(style == AlertControllerStyle::ActionSheet && pad
                                  ? ModalPresentationStyle::Popover
                                  : ModalPresentationStyle::OverFullScreen);
}

std::shared_ptr<AlertController> AlertController::make(std::string title, std::string message,
                                                       AlertControllerStyle style) {
    return std::make_shared<AlertController>(std::move(title), std::move(message), style);
}

AlertController::~AlertController() = default;

bool AlertController::addAction(AlertActionRef action) {
    if (!action) {
        return false;
    }
    if (action->style() == AlertAction::Style::Cancel &&
        std::any_of(actions_.begin(), actions_.end(),
                    [](const auto& a) { return a->style() == AlertAction::Style::Cancel; })) {
        return false;
    }
    actions_.push_back(std::move(action));
    return true;
}

void AlertController::setPreferredAction(const AlertActionRef& action) {
    if (!action || std::find(actions_.begin(), actions_.end(), action) != actions_.end()) {
        preferred_ = action;
    }
}

bool AlertController::addTextField(const std::function<void(TextField&)>& configure) {
    if (style_ != AlertControllerStyle::Alert) {
        return false;
    }
    auto field =
        std::make_shared<TextField>(Rect{0, 0, kAlertWidthPt - 2 * kMarginPt, kFieldHeightPt});
    field->setFont(Font::systemFont(13));
    field->setBackgroundColor(Color::whiteColor());
    if (configure) {
        configure(*field);
    }
    textFields_.push_back(std::move(field));
    return true;
}

bool AlertController::pressAction(std::string_view title) {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (actions_[i]->title() == title) {
            return pressAction(i);
        }
    }
    return false;
}

bool AlertController::pressAction(std::size_t index) {
    if (index >= actions_.size() || !actions_[index]->isEnabled() || pressing_ ||
        presentingViewController() == nullptr || isBeingDismissed()) {
        return false;
    }
    pressing_ = true;
    AlertActionRef action = actions_[index];
    auto self = std::static_pointer_cast<AlertController>(shared_from_this());
    for (const auto& f : textFields_) {
        f->resignFirstResponder();
    }
    const bool dismissed = dismiss(true, [self, action] {
        self->pressing_ = false;
        if (action->handler()) {
            action->handler()(*action);
        }
    });
    if (!dismissed) {
        pressing_ = false;
    }
    return dismissed;
}

void AlertController::loadView() {
    auto root = std::make_shared<ContainerView>(Screen::main().bounds());
    const bool popover = modalPresentationStyle() == ModalPresentationStyle::Popover;
    root->setBackgroundColor(popover ? Color::white(0.97) : Color::white(0, 0.4));
    root->onLayout = [this] { layoutCard(); };
    setView(root);

    card_ = std::make_shared<View>(Rect{0, 0, kAlertWidthPt, 100});
    card_->setBackgroundColor(Color::white(0.97));
    card_->layer().setCornerRadius(popover ? 0 : 13);
    card_->setClipsToBounds(true);
    card_->setAccessibilityIdentifier("AlertCard");
    root->addSubview(card_);

    if (!title().empty()) {
        auto label = std::make_shared<Label>();
        label->setText(title());
        label->setFont(Font::boldSystemFont(17));
        label->setTextAlignment(TextAlignment::Center);
        label->setNumberOfLines(0);
        label->setTag(1);
        card_->addSubview(label);
    }
    if (!message_.empty()) {
        auto label = std::make_shared<Label>();
        label->setText(message_);
        label->setFont(Font::systemFont(13));
        label->setTextAlignment(TextAlignment::Center);
        label->setNumberOfLines(0);
        label->setTag(2);
        card_->addSubview(label);
    }
    for (const auto& f : textFields_) {
        card_->addSubview(f);
    }
    // The cancel action comes last, as the platform shows it.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (actions_[i]->style() != AlertAction::Style::Cancel) {
            order.push_back(i);
        }
    }
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (actions_[i]->style() == AlertAction::Style::Cancel) {
            order.push_back(i);
        }
    }
    buttons_.clear();
    for (std::size_t i : order) {
        const auto& a = actions_[i];
        auto b = std::make_shared<Button>(ButtonType::System);
        b->setTitle(a->title());
        if (a->style() == AlertAction::Style::Destructive) {
            b->setTitleColor(Color::rgba(1, 0.23, 0.19));
        }
        if (a == preferred_ || (a->style() == AlertAction::Style::Cancel && !preferred_)) {
            b->titleLabel().setFont(Font::boldSystemFont(17));
        }
        b->setEnabled(a->isEnabled());
        b->setAccessibilityIdentifier("AlertAction:" + a->title());
        b->setBackgroundColor(Color::white(0.97));
        b->addTarget(
            this, [this, i](Control&, const Event*) { pressAction(i); }, ControlEventTouchUpInside);
        buttons_.push_back(b);
        card_->addSubview(b);
    }
    if (popover && (preferredContentSize().width <= 0 || preferredContentSize().height <= 0)) {
        setPreferredContentSize(
            {300, 80 + (kButtonHeightPt + 0.5) * static_cast<double>(buttons_.size())});
    }
}

void AlertController::layoutCard() {
    auto root = viewIfLoaded();
    if (!root || !card_) {
        return;
    }
    const Rect b = root->bounds();
    const bool sheet = style_ == AlertControllerStyle::ActionSheet;
    const bool popover = presentedStyle() == ModalPresentationStyle::Popover;
    const double width = popover ? b.width()
                         : sheet ? std::min(b.width() - 16, 400.0)
                                 : kAlertWidthPt;
    double y = kMarginPt + 4;
    for (int tag : {1, 2}) {
        if (View* label = card_->viewWithTag(tag); label != nullptr && label != card_.get()) {
            const Size s = label->sizeThatFits({width - 2 * kMarginPt, 0});
            label->setFrame({kMarginPt, y, width - 2 * kMarginPt, s.height});
            y += s.height + 4;
        }
    }
    for (const auto& f : textFields_) {
        y += 4;
        f->setFrame({kMarginPt, y, width - 2 * kMarginPt, kFieldHeightPt});
        y += kFieldHeightPt;
    }
    y += kMarginPt;
    // Two actions of an alert sit side by side; otherwise they are stacked.
    const bool sideBySide = !sheet && buttons_.size() == 2 && textFields_.empty();
    if (sideBySide) {
        const double half = (width - 0.5) / 2;
        buttons_[0]->setFrame({0, y + 0.5, half, kButtonHeightPt});
        buttons_[1]->setFrame({half + 0.5, y + 0.5, half, kButtonHeightPt});
        y += kButtonHeightPt + 0.5;
    } else {
        for (const auto& btn : buttons_) {
            btn->setFrame({0, y + 0.5, width, kButtonHeightPt});
            y += kButtonHeightPt + 0.5;
        }
    }
    if (popover) {
        card_->setFrame({0, 0, width, b.height()});
    } else if (sheet) {
        const double bottom = b.maxY() - root->safeAreaInsets().bottom - 8;
        card_->setFrame({b.midX() - width / 2, bottom - y, width, y});
    } else {
        card_->setFrame({b.midX() - width / 2, b.midY() - y / 2, width, y});
    }
}

}  // namespace host
