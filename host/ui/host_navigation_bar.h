#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/controller/host_bar_items.h"
#include "host/view/host_view.h"

// The bars of the containers: the navigation bar (back button, title, left
// and right bar button items), the toolbar (a row of bar button items) and
// the tab bar (one button per tab). Each shows the items it is given and
// reports presses; the containers decide what the presses do.

namespace host {

class Button;
class Label;

class NavigationBar : public View {
public:
    static constexpr double kHeightPt = 44;

    NavigationBar();

    // Shows `top`'s title and items, with a back button titled `backTitle`
    // when `showsBack` (and `top` does not hide it or put a left item there).
    void showItem(const NavigationItem& top, const std::string& backTitle, bool showsBack);
    std::function<void()> onBack;

    // The parts, for tests and for styling.
    Label& titleLabel() const { return *titleLabel_; }
    Button* backButton() const { return backButton_.get(); }
    const std::vector<std::shared_ptr<Button>>& leftButtons() const { return left_; }
    const std::vector<std::shared_ptr<Button>>& rightButtons() const { return right_; }
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent) { translucent_ = translucent; }
    std::optional<Color> barTintColor() const { return backgroundColor(); }
    void setBarTintColor(std::optional<Color> color) { setBackgroundColor(color); }

    void layoutSubviews() override;

private:
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<View> titleView_;
    std::shared_ptr<Button> backButton_;
    std::vector<std::shared_ptr<Button>> left_;
    std::vector<std::shared_ptr<Button>> right_;
    bool translucent_ = true;
};

class Toolbar : public View {
public:
    static constexpr double kHeightPt = 44;

    Toolbar();
    void setItems(const std::vector<BarButtonItemRef>& items);
    const std::vector<BarButtonItemRef>& items() const { return items_; }
    const std::vector<std::shared_ptr<View>>& itemViews() const { return itemViews_; }

    void layoutSubviews() override;

private:
    std::vector<BarButtonItemRef> items_;
    std::vector<std::shared_ptr<View>> itemViews_;
};

class TabBar : public View {
public:
    static constexpr double kHeightPt = 49;

    TabBar();
    void setItems(const std::vector<TabBarItem>& items, std::size_t selected);
    std::function<void(std::size_t index)> onSelect;
    const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }

    void layoutSubviews() override;

private:
    std::vector<std::shared_ptr<Button>> buttons_;
};

// Makes the view that shows a bar button item: its custom view, else a
// button with its image or title that presses the item.
std::shared_ptr<View> MakeBarButtonView(const BarButtonItemRef& item);

}  // namespace host
