/*
 * Builds and runs a confirmation card whose primary button is enabled only while all the items are
 * ticked. The texts and items must be set before the view loads, because loadView copies them into
 * labels and buttons once. A tap on a row flips the item in items_, and RefreshItems then carries
 * the whole state back to the titles and the primary button. Both closing buttons end in
 * CloseThen, which dismisses the card before running the caller's block.
 */
#include "app/objectinfo/check_list_alert_view_controler.h"

#include <algorithm>
#include <utility>

#include "host/text/host_font.h"
#include "host/ui/host_button.h"
#include "host/ui/host_label.h"
#include "host/view/host_layer.h"

namespace brisel {
namespace {

constexpr double kCardWidthPt = 300;
constexpr double kMarginPt = 16;
constexpr double kTitleHeightPt = 24;
constexpr double kDescriptionHeightPt = 64;
constexpr double kItemHeightPt = 36;
constexpr double kButtonHeightPt = 44;

// The tick is part of the button's title, so showing a change means setting the whole title again.
const char* BoxText(bool ticked) { return ticked ? "\u2611 " : "\u2610 "; }

}  // namespace

std::shared_ptr<CheckListAlertViewControler> CheckListAlertViewControler::fromNib() {
    // The constructor is protected, which std::make_shared cannot call; the derived struct has a
    // public one. Shared ownership is required, since CloseThen calls shared_from_this.
    struct Made final : CheckListAlertViewControler {};
    return std::make_shared<Made>();
}

void CheckListAlertViewControler::loadView() {
    // A card centred over a dimmed screen, as the nib lays it out.
    auto root = std::make_shared<host::View>(host::Rect(0, 0, 390, 844));
    root->setAutoresizingMask(host::AutoresizingFlexibleWidth | host::AutoresizingFlexibleHeight);
    root->setBackgroundColor(host::Color::rgba(0, 0, 0, 0.4));
    const double inner = kCardWidthPt - 2 * kMarginPt;
    // Must add up the same rows that the running y steps through below. With three items it is 16
    // + 24 + 64 + 108 + 88 + 16 = 316, which puts the card's top at (844 - 316) / 2 = 264.
    const double height = kMarginPt + kTitleHeightPt + kDescriptionHeightPt +
                          kItemHeightPt * static_cast<double>(items_.size()) + 2 * kButtonHeightPt +
                          kMarginPt;
    auto card = std::make_shared<host::View>(host::Rect((root->bounds().width() - kCardWidthPt) / 2,
                                                        (root->bounds().height() - height) / 2,
                                                        kCardWidthPt, height));
    // With all four margins flexible and the size fixed, the card stays centred when the root is
    // resized to the real screen.
    card->setAutoresizingMask(
        host::AutoresizingFlexibleLeftMargin | host::AutoresizingFlexibleRightMargin |
        host::AutoresizingFlexibleTopMargin | host::AutoresizingFlexibleBottomMargin);
    card->setBackgroundColor(host::Color::whiteColor());
    card->layer().setCornerRadius(12);
    double y = kMarginPt;
    auto title = std::make_shared<host::Label>(host::Rect(kMarginPt, y, inner, kTitleHeightPt));
    title->setFont(host::Font::boldSystemFont(17));
    title->setAdjustsFontSizeToFitWidth(true);
    title->setTextAlignment(host::TextAlignment::Center);
    title->setText(titleString_);
    card->addSubview(title);
    y += kTitleHeightPt;
    auto description =
        std::make_shared<host::Label>(host::Rect(kMarginPt, y, inner, kDescriptionHeightPt));
    description->setFont(host::Font::systemFont(14));
    description->setNumberOfLines(0);
    description->setTextAlignment(host::TextAlignment::Center);
    description->setText(descriptionString_);
    card->addSubview(description);
    y += kDescriptionHeightPt;
    // Button i must stand for item i, so buttons from an earlier load are dropped before new ones
    // are added.
    itemButtons_.clear();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto box = std::make_shared<host::Button>(host::Rect(kMarginPt, y, inner, kItemHeightPt));
        box->addTarget(
            this, [this, i](host::Control&, const host::Event*) { toggleItemAtIndex(i); },
            host::ControlEventTouchUpInside);
        card->addSubview(box);
        itemButtons_.push_back(box);
        y += kItemHeightPt;
    }
    primaryButton_ =
        std::make_shared<host::Button>(host::Rect(kMarginPt, y, inner, kButtonHeightPt));
    primaryButton_->setTitle(primaryText_, host::ControlStateNormal);
    primaryButton_->setTitleColor(host::Color::rgba(0.8, 0.1, 0.1), host::ControlStateNormal);
    primaryButton_->setTitleColor(host::Color::rgba(0.7, 0.7, 0.7), host::ControlStateDisabled);
    primaryButton_->addTarget(
        this, [this](host::Control&, const host::Event*) { primaryButtonPressed(); },
        host::ControlEventTouchUpInside);
    card->addSubview(primaryButton_);
    y += kButtonHeightPt;
    cancelButton_ =
        std::make_shared<host::Button>(host::Rect(kMarginPt, y, inner, kButtonHeightPt));
    cancelButton_->setTitle(cancelText_, host::ControlStateNormal);
    cancelButton_->addTarget(
        this, [this](host::Control&, const host::Event*) { cancelButtonPressed(); },
        host::ControlEventTouchUpInside);
    card->addSubview(cancelButton_);
    root->addSubview(card);
    setView(root);
    // The boxes have no titles until this call, which also sets the primary button's first enabled
    // state.
    RefreshItems();
}

void CheckListAlertViewControler::RefreshItems() {
    // Before the view loads there are no item buttons and no primary button, so toggling an item
    // then changes only the data. The double bound also covers a list replaced by one of another
    // length.
    for (std::size_t i = 0; i < itemButtons_.size() && i < items_.size(); ++i) {
        itemButtons_[i]->setTitle(BoxText(items_[i].selected) + items_[i].name,
                                  host::ControlStateNormal);
    }
    if (primaryButton_) primaryButton_->setEnabled(allItemsSelected());
}

void CheckListAlertViewControler::toggleItemAtIndex(std::size_t index) {
    if (index >= items_.size()) return;
    items_[index].selected = !items_[index].selected;
    RefreshItems();
}

bool CheckListAlertViewControler::allItemsSelected() const {
    // True for an empty list, so a confirmation without items can be accepted at once.
    return std::all_of(items_.begin(), items_.end(),
                       [](const ChooserItem& item) { return item.selected; });
}

bool CheckListAlertViewControler::primaryButtonPressed() {
    // Checked here as well as through the button's enabled state, because this method is public
    // and can be called without a tap.
    if (!allItemsSelected()) return false;
    CloseThen(destroyBlock_);
    return true;
}

void CheckListAlertViewControler::cancelButtonPressed() { CloseThen(cancelBlock_); }

void CheckListAlertViewControler::CloseThen(std::function<void()> block) {
    // Kept alive until the block has run: the presenter lets go of it.
    auto self = shared_from_this();
    // Without a presenter, dismiss is not called at all. When it is called and returns true, the
    // block is left to its completion, whose captured self keeps this controller alive until then.
    const bool closing = presentingViewController() != nullptr && dismiss(true, [self, block] {
                             if (block) block();
                         });
    // Nothing is being closed, so the block runs at once. This counts on dismiss not running its
    // completion when it returns false; otherwise the block would run twice.
    if (!closing && block) block();
}

}  // namespace brisel
