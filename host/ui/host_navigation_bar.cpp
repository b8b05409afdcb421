#include "host/ui/host_navigation_bar.h"

#include <algorithm>

#include "host/ui/host_button.h"
#include "host/ui/host_label.h"

namespace host {

namespace {

constexpr double kSideMarginPt = 8;
constexpr double kItemGapPt = 8;

std::shared_ptr<Button> MakeItemButton(const BarButtonItemRef& item) {
    auto b = std::make_shared<Button>(ButtonType::System);
    if (item->image) {
        b->setImage(item->image);
    } else {
        b->setTitle(item->displayTitle());
    }
    if (item->style == BarButtonItem::Style::Done) {
        b->titleLabel().setFont(Font::boldSystemFont(17));
    }
    b->setEnabled(item->enabled);
    b->setAccessibilityIdentifier(item->accessibilityIdentifier);
    std::weak_ptr<BarButtonItem> weak = item;
    b->addTarget(
        nullptr,
        [weak](Control&, const Event*) {
            if (auto it = weak.lock()) {
                it->press();
            }
        },
        ControlEventTouchUpInside);
    b->setContentEdgeInsets({0, 4, 0, 4});
    b->sizeToFit();
    item->setViewInBar(b);
    return b;
}

}  // namespace

std::shared_ptr<View> MakeBarButtonView(const BarButtonItemRef& item) {
    if (item->customView) {
        item->setViewInBar(item->customView);
        return item->customView;
    }
    if (item->systemItem == BarButtonItem::SystemItem::FlexibleSpace ||
        item->systemItem == BarButtonItem::SystemItem::FixedSpace) {
        auto space = std::make_shared<View>(Rect{0, 0, item->width, 0});
        item->setViewInBar(space);
        return space;
    }
    return MakeItemButton(item);
}

// ---- NavigationBar --------------------------------------------------------------------

namespace {
const Color kBarBackground = Color::white(0.97);
}

NavigationBar::NavigationBar()
    : View(Rect{0, 0, 320, kHeightPt}), titleLabel_(std::make_shared<Label>()) {
    titleLabel_->setTextAlignment(TextAlignment::Center);
    addSubview(titleLabel_);
    applyLook();
}

void NavigationBar::setBarTintColor(std::optional<Color> color) {
    barTint_ = color;
    applyLook();
}

void NavigationBar::setTitleTextAttributes(std::optional<TextAttributes> attributes) {
    titleAttributes_ = std::move(attributes);
    applyLook();
}

void NavigationBar::setAppearances(BarAppearances appearances) {
    appearances_ = std::move(appearances);
    applyLook();
}

void NavigationBar::applyLook() {
    const std::optional<BarAppearance>& standard = appearances_.standard;
    std::optional<Color> background = barTint_;
    if (standard && standard->backgroundColor) background = standard->backgroundColor;
    setBackgroundColor(background.value_or(kBarBackground));
    std::optional<TextAttributes> title = titleAttributes_;
    if (standard && standard->titleTextAttributes) title = standard->titleTextAttributes;
    titleLabel_->setFont(title && title->font ? title->font : Font::boldSystemFont(17));
    titleLabel_->setTextColor(title ? title->color : Color::blackColor());
    setNeedsLayout();
}

void NavigationBar::showItem(const NavigationItem& top, const std::string& backTitle,
                             bool showsBack) {
    for (const auto& b : left_) {
        b->removeFromSuperview();
    }
    for (const auto& b : right_) {
        b->removeFromSuperview();
    }
    left_.clear();
    right_.clear();
    if (backButton_) {
        backButton_->removeFromSuperview();
        backButton_.reset();
    }
    if (titleView_) {
        titleView_->removeFromSuperview();
        titleView_.reset();
    }
    auto place = [this](const BarButtonItemRef& item, std::vector<std::shared_ptr<Button>>& side) {
        auto v = MakeBarButtonView(item);
        if (auto b = std::dynamic_pointer_cast<Button>(v)) {
            side.push_back(b);
        }
        addSubview(v);
    };
    for (const auto& item : top.leftBarButtonItems) {
        place(item, left_);
    }
    for (const auto& item : top.rightBarButtonItems) {
        place(item, right_);
    }
    if (showsBack && !top.hidesBackButton && top.leftBarButtonItems.empty()) {
        backButton_ = std::make_shared<Button>(ButtonType::System);
        backButton_->setTitle("\u2039 " + backTitle);
        backButton_->setAccessibilityIdentifier("NavigationBarBackButton");
        backButton_->addTarget(
            this,
            [this](Control&, const Event*) {
                if (onBack) {
                    auto back = onBack;  // the pop replaces this bar's buttons
                    back();
                }
            },
            ControlEventTouchUpInside);
        backButton_->sizeToFit();
        addSubview(backButton_);
    }
    titleLabel_->setText(top.title);
    if (top.titleView) {
        titleView_ = top.titleView;
        addSubview(titleView_);
    }
    titleLabel_->setHidden(titleView_ != nullptr);
    setNeedsLayout();
    layoutIfNeeded();
}

void NavigationBar::layoutSubviews() {
    // The items sit in the bottom 44 points; above them is the status bar.
    const Rect b = bounds();
    const double top = b.maxY() - kHeightPt;
    double left = kSideMarginPt;
    double right = b.maxX() - kSideMarginPt;
    auto centreY = [&](double h) { return top + (kHeightPt - h) / 2; };
    if (backButton_) {
        const Size s = backButton_->sizeThatFits({});
        backButton_->setFrame({left, centreY(s.height), s.width, s.height});
        left += s.width + kItemGapPt;
    }
    for (const auto& btn : left_) {
        const Size s = btn->sizeThatFits({});
        btn->setFrame({left, centreY(s.height), s.width, s.height});
        left += s.width + kItemGapPt;
    }
    for (const auto& btn : right_) {
        const Size s = btn->sizeThatFits({});
        right -= s.width;
        btn->setFrame({right, centreY(s.height), s.width, s.height});
        right -= kItemGapPt;
    }
    // The title is centred on the bar when it fits between the items.
    View& title = titleView_ ? *titleView_ : static_cast<View&>(*titleLabel_);
    Size s = titleView_ ? titleView_->frame().size : titleLabel_->sizeThatFits({});
    const double half = std::max(0.0, std::min(b.midX() - left, right - b.midX()));
    s.width = std::min(s.width, 2 * half);
    title.setFrame({b.midX() - s.width / 2, centreY(s.height), s.width, s.height});
}

// ---- Toolbar ------------------------------------------------------------------------------

Toolbar::Toolbar() : View(Rect{0, 0, 320, kHeightPt}) { applyLook(); }

void Toolbar::setBarTintColor(std::optional<Color> color) {
    barTint_ = color;
    applyLook();
}

void Toolbar::setAppearances(BarAppearances appearances) {
    appearances_ = std::move(appearances);
    applyLook();
}

void Toolbar::applyLook() {
    std::optional<Color> background = barTint_;
    if (appearances_.standard && appearances_.standard->backgroundColor) {
        background = appearances_.standard->backgroundColor;
    }
    setBackgroundColor(background.value_or(kBarBackground));
}

void Toolbar::setItems(const std::vector<BarButtonItemRef>& items) {
    for (const auto& v : itemViews_) {
        v->removeFromSuperview();
    }
    itemViews_.clear();
    items_ = items;
    for (const auto& item : items_) {
        auto v = MakeBarButtonView(item);
        itemViews_.push_back(v);
        addSubview(v);
    }
    setNeedsLayout();
    layoutIfNeeded();
}

void Toolbar::layoutSubviews() {
    const Rect b = bounds();
    double fixed = 0;
    int flexible = 0;
    std::vector<Size> sizes;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        Size s = itemViews_[i]->sizeThatFits({});
        if (items_[i]->systemItem == BarButtonItem::SystemItem::FlexibleSpace) {
            ++flexible;
            s = {0, 0};
        } else if (items_[i]->systemItem == BarButtonItem::SystemItem::FixedSpace) {
            s = {items_[i]->width, 0};
        }
        sizes.push_back(s);
        fixed += s.width;
    }
    const double gaps = items_.empty() ? 0 : kItemGapPt * static_cast<double>(items_.size() - 1);
    const double spare = std::max(0.0, b.width() - 2 * kSideMarginPt - fixed - gaps);
    const double flex = flexible > 0 ? spare / flexible : 0;
    double x = kSideMarginPt;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        double w = sizes[i].width;
        if (items_[i]->systemItem == BarButtonItem::SystemItem::FlexibleSpace) {
            w = flex;
        }
        itemViews_[i]->setFrame({x, (kHeightPt - sizes[i].height) / 2, w, sizes[i].height});
        x += w + kItemGapPt;
    }
}

// ---- TabBar -------------------------------------------------------------------------------------

TabBar::TabBar() : View(Rect{0, 0, 320, kHeightPt}) { setBackgroundColor(kBarBackground); }

void TabBar::setItemTitleTextAttributes(std::optional<TextAttributes> attributes,
                                        std::uint32_t state) {
    if (attributes) {
        itemTitleAttributes_[state] = std::move(*attributes);
    } else {
        itemTitleAttributes_.erase(state);
    }
    styleTitles();
}

std::optional<TextAttributes> TabBar::itemTitleTextAttributes(std::uint32_t state) const {
    auto it = itemTitleAttributes_.find(state);
    if (it == itemTitleAttributes_.end()) return std::nullopt;
    return it->second;
}

void TabBar::styleTitles() {
    for (std::size_t i = 0; i < buttons_.size() && i < titles_.size(); ++i) {
        for (const std::uint32_t state : {ControlStateNormal, ControlStateSelected}) {
            std::optional<AttributedString> title;
            if (auto attributes = itemTitleTextAttributes(state)) {
                title = AttributedString(titles_[i], *attributes);
            }
            buttons_[i]->setAttributedTitle(std::move(title), state);
        }
    }
}

void TabBar::setItems(const std::vector<TabBarItem>& items, std::size_t selected) {
    for (const auto& b : buttons_) {
        b->removeFromSuperview();
    }
    buttons_.clear();
    titles_.clear();
    for (std::size_t i = 0; i < items.size(); ++i) {
        titles_.push_back(items[i].title);
        auto b = std::make_shared<Button>(ButtonType::System);
        b->setTitle(items[i].title);
        b->titleLabel().setFont(Font::systemFont(10));
        if (items[i].image) {
            b->setImage(items[i].image);
        }
        if (items[i].selectedImage) {
            b->setImage(items[i].selectedImage, ControlStateSelected);
        }
        b->setTitleColor(Color::grayColor());
        b->setTitleColor(Color::systemBlue(), ControlStateSelected);
        b->setSelected(i == selected);
        b->setEnabled(items[i].enabled);
        b->setTag(items[i].tag);
        b->addTarget(
            this,
            [this, i](Control&, const Event*) {
                if (onSelect) {
                    auto select = onSelect;
                    select(i);
                }
            },
            ControlEventTouchUpInside);
        buttons_.push_back(b);
        addSubview(b);
    }
    styleTitles();
    setNeedsLayout();
    layoutIfNeeded();
}

void TabBar::layoutSubviews() {
    if (buttons_.empty()) {
        return;
    }
    const double w = bounds().width() / static_cast<double>(buttons_.size());
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i]->setFrame({w * static_cast<double>(i), 0, w, kHeightPt});
    }
}

}  // namespace host
