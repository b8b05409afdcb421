/*
 * Draws a toolbar as a column of buttons from a list of button models and runs a model's stored
 * action when its button is tapped; a selectable table cell with a check box is built here too.
 * The builder needs a model and a view before a reload draws anything, and changes to the model
 * show after the next reload. A button's tag is its index in the model, which is how a tap finds
 * its way back. The builder must be owned by a shared pointer, because its link from the model and
 * its tap handlers are weak references to it.
 */
#include "app/ui/ui_toolbar_builder.h"

#include "app/ui/orvi_check_box_view.h"
#include "app/ui/orvi_small_views.h"
#include "app/ui/ui_cell_actions.h"
#include "host/ui/host_label.h"
#include "host/ui/host_stack_view.h"
#include "host/ui/host_value_controls.h"

namespace brisel {

// These fields are read and written one at a time under the button's own lock, and a setter
// redraws nothing by itself.
std::string UIButtonModel::text() const {
    std::lock_guard lock(mutex_);
    return text_;
}
void UIButtonModel::setText(std::string text) {
    std::lock_guard lock(mutex_);
    text_ = std::move(text);
}
int UIButtonModel::color() const {
    std::lock_guard lock(mutex_);
    return color_;
}
void UIButtonModel::setColor(int color) {
    std::lock_guard lock(mutex_);
    color_ = color;
}
double UIButtonModel::height() const {
    std::lock_guard lock(mutex_);
    return height_;
}
void UIButtonModel::setHeight(double height) {
    std::lock_guard lock(mutex_);
    height_ = height;
}
bool UIButtonModel::interactionEnabled() const {
    std::lock_guard lock(mutex_);
    return interactionEnabled_;
}
void UIButtonModel::setInteractionEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    interactionEnabled_ = enabled;
}

void ToolbarModel::addButton(std::shared_ptr<UIButtonModel> button) {
    std::lock_guard lock(mutex_);
    // A null button is dropped, so height() can read the stored ones without a test.
    if (button) buttons_.push_back(std::move(button));
}

std::int64_t ToolbarModel::numberOfButtons() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::int64_t>(buttons_.size());
}

std::shared_ptr<UIButtonModel> ToolbarModel::buttonAtIndex(std::int64_t index) const {
    std::lock_guard lock(mutex_);
    if (index < 0 || index >= static_cast<std::int64_t>(buttons_.size())) return nullptr;
    return buttons_[static_cast<std::size_t>(index)];
}

// Later buttons move down one index, while buttons already on screen keep their old tags; reload
// the toolbar after a removal so that taps match again.
bool ToolbarModel::removeButtonAtIndex(std::int64_t index) {
    std::lock_guard lock(mutex_);
    if (index < 0 || index >= static_cast<std::int64_t>(buttons_.size())) return false;
    buttons_.erase(buttons_.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

// Drops the dismiss button too but keeps the link to the builder, so a following reloadToolbar can
// empty the view.
void ToolbarModel::clear() {
    std::lock_guard lock(mutex_);
    buttons_.clear();
    dismiss_.reset();
}

std::shared_ptr<UIButtonModel> ToolbarModel::iphoneDismissButton() const {
    std::lock_guard lock(mutex_);
    return dismiss_;
}

void ToolbarModel::setIphoneDismissButton(std::shared_ptr<UIButtonModel> button) {
    std::lock_guard lock(mutex_);
    dismiss_ = std::move(button);
}

double ToolbarModel::height() const {
    std::lock_guard lock(mutex_);
    // Without any button the toolbar takes no room at all, not even the 10 point margin.
    if (buttons_.empty() && !dismiss_) return 0;
    // One 10 point gap on top and one below each button, matching the positions in
    // ToolbarBuilder::reloadToolbar. Two buttons and a dismiss button of 44 points give 10 + 3 *
    // 54 = 172.
    double height = 10;
    for (const auto& button : buttons_) height += button->height() + 10;
    if (dismiss_) height += dismiss_->height() + 10;
    return height;
}

void ToolbarModel::reloadToolbar() {
    std::shared_ptr<ToolbarBuilder> builder;
    {
        // The lock ends with this block, before the builder is called. setModel locks the builder
        // and then the model, so calling the builder from under the model's lock would take the
        // two in the opposite order.
        std::lock_guard lock(mutex_);
        builder = builder_.lock();
    }
    if (builder) builder->reloadToolbar();
}

void ToolbarModel::setToolbarBuilder(std::weak_ptr<ToolbarBuilder> builder) {
    std::lock_guard lock(mutex_);
    builder_ = std::move(builder);
}

std::shared_ptr<ToolbarModel> ToolbarBuilder::model() const {
    std::lock_guard lock(mutex_);
    return model_;
}

void ToolbarBuilder::setModel(std::shared_ptr<ToolbarModel> model) {
    std::lock_guard lock(mutex_);
    // The former model is unlinked first, so its reloadToolbar no longer reaches this builder.
    // Setting the same model again is harmless: the link is cut and then made anew.
    if (model_) model_->setToolbarBuilder({});
    model_ = std::move(model);
    if (model_) model_->setToolbarBuilder(weak_from_this());
}

void ToolbarBuilder::setToolbarView(std::shared_ptr<host::View> view,
                                    std::shared_ptr<host::LayoutConstraint> heightConstraint) {
    std::lock_guard lock(mutex_);
    view_ = std::move(view);
    constraint_ = std::move(heightConstraint);
}

void ToolbarBuilder::reloadToolbar() {
    const std::shared_ptr<ToolbarModel> model = this->model();
    std::shared_ptr<host::View> view;
    std::shared_ptr<host::LayoutConstraint> constraint;
    {
        // The pointers are copied so that the view work runs without the lock; the copies keep
        // both objects alive if setToolbarView replaces them meanwhile.
        std::lock_guard lock(mutex_);
        view = view_;
        constraint = constraint_;
    }
    if (!model || !view) return;
    if (constraint) constraint->setConstant(model->height());
    // Loops over a copy of the list, since removing a subview changes the view's own list.
    // Whatever the view holds is removed, not just buttons made here.
    for (const auto& subview : std::vector<std::shared_ptr<host::View>>(view->subviews()))
        subview->removeFromSuperview();
    double y = 10;
    const std::int64_t count = model->numberOfButtons();
    for (std::int64_t i = 0; i < count; ++i) {
        const auto button =
            createButtonWithModel(*model->buttonAtIndex(i), static_cast<int>(i), {10, y});
        // The next button starts 10 points below this one: with 44 point buttons the tops are at
        // 10, 64 and 118.
        y = button->frame().maxY() + 10;
    }
    // The dismiss button's tag lies past the list: with 3 buttons the tags are 0 to 2 and this one
    // is 4, so buttonPressed can tell it apart.
    if (const auto dismiss = model->iphoneDismissButton())
        createButtonWithModel(*dismiss, static_cast<int>(count) + 1, {10, y});
}

std::shared_ptr<host::Button> ToolbarBuilder::createButtonWithModel(const UIButtonModel& model,
                                                                    int tag, host::Point origin) {
    std::shared_ptr<host::View> view;
    {
        std::lock_guard lock(mutex_);
        view = view_;
    }
    // Leaves 10 points on either side, the left one coming from the origin's x: a 320 point view
    // gives 300 point buttons. Without a view the button is still made, with no width and no
    // parent.
    const double width = view ? view->frame().width() - 20 : 0;
    auto button = std::make_shared<OrviUIButton>(host::Rect{origin, {width, model.height()}});
    button->setButtonColor(model.color());
    button->setTag(tag);
    button->setTitle(model.text());
    button->setAutoresizingMask(host::AutoresizingFlexibleWidth);
    const bool enabled = model.interactionEnabled();
    button->setUserInteractionEnabled(enabled);
    button->setAlpha(enabled ? 1.0 : 0.4);
    if (view) view->addSubview(button);
    const auto indicator = model.getDataForKey(kPSButtonIndicator);
    // The type is tested before std::get, which throws on a value of another kind; such a value
    // simply gives no spinner.
    if (indicator && std::holds_alternative<bool>(*indicator) && std::get<bool>(*indicator)) {
        auto spinner = std::make_shared<host::ActivityIndicatorView>();
        spinner->color = host::Color::whiteColor();
        // The right margin is the one left fixed, so the spinner keeps its 15 points from the edge
        // and stays centred in height as the button resizes. In a 300 by 44 button a 20 by 20
        // spinner goes to x = 265, y = 12.
        spinner->setAutoresizingMask(host::AutoresizingFlexibleLeftMargin |
                                     host::AutoresizingFlexibleTopMargin |
                                     host::AutoresizingFlexibleBottomMargin);
        spinner->setHidesWhenStopped(true);
        const host::Size size = spinner->sizeThatFits({});
        spinner->setFrame({{button->frame().width() - size.width - 15,
                            (button->frame().height() - size.height) / 2},
                           size});
        button->addSubview(spinner);
        spinner->startAnimating();
    }
    // A strong reference would close a ring, since the builder holds the view, the view its button
    // and the button this handler. If the builder is gone, a tap does nothing.
    std::weak_ptr<ToolbarBuilder> weak = weak_from_this();
    button->addTarget(
        this,
        [weak](host::Control& sender, const host::Event*) {
            if (auto strong = weak.lock()) strong->buttonPressed(sender);
        },
        host::ControlEventTouchUpInside);
    return button;
}

void ToolbarBuilder::buttonPressed(const host::View& sender) {
    const std::shared_ptr<ToolbarModel> model = this->model();
    if (!model) return;
    // A tag below the count picks from the list; a larger one means the dismiss button, which may
    // be null and is then ignored.
    const std::shared_ptr<UIButtonModel> button = sender.tag() < model->numberOfButtons()
                                                      ? model->buttonAtIndex(sender.tag())
                                                      : model->iphoneDismissButton();
    if (button) PerformStoredAction(*button);
}

std::shared_ptr<ChooseItemCell> ChooseItemCell::Make(const std::string& reuseIdentifier) {
    auto cell = std::make_shared<ChooseItemCell>(reuseIdentifier);
    auto title = std::make_shared<host::Label>(host::Rect{{15, 0}, {240, 44}});
    // The title widens with the row while the box, with a flexible left margin, keeps its distance
    // from the right edge. A 24 point box at y = 10 is centred in 44 points.
    title->setAutoresizingMask(host::AutoresizingFlexibleWidth);
    cell->contentView().addSubview(title);
    cell->setItemTitle(title);
    auto box = CheckBoxView::Make({{270, 10}, {24, 24}});
    box->setAutoresizingMask(host::AutoresizingFlexibleLeftMargin);
    cell->contentView().addSubview(box);
    cell->setSelectedView(box);
    // Called by hand because the cell is made in code and no nib loader does it. It must follow
    // setSelectedView, as it rounds the check box.
    cell->awakeFromNib();
    return cell;
}

ChooseItemCell::ChooseItemCell(std::string reuseIdentifier)
    : host::TableViewCell(Style::Default, std::move(reuseIdentifier)) {}

void ChooseItemCell::awakeFromNib() {
    if (selectedView_) selectedView_->setRoundedCheckBox(true);
}

void ChooseItemCell::prepareForReuse() {
    host::TableViewCell::prepareForReuse();
    // The title alone is cleared here; the check box follows setSelected.
    if (itemTitle_) itemTitle_->setText("");
}

void ChooseItemCell::setSelected(bool selected, bool animated) {
    // The check box mirrors the row's selection and is set without the animated flag, which goes
    // to the base class alone.
    if (selectedView_) selectedView_->setOn(selected);
    host::TableViewCell::setSelected(selected, animated);
}

}  // namespace brisel
