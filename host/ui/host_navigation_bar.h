#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/controller/host_bar_items.h"
#include "host/text/host_attributed_string.h"
#include "host/view/host_view.h"

// The bars of the containers: the navigation bar (back button, title, left
// and right bar button items), the toolbar (a row of bar button items) and
// the tab bar (one button per tab). Each shows the items it is given and
// reports presses; the containers decide what the presses do.

namespace host {

class Button;
class Label;

// How a bar looks in one of its positions (standard, compact, at the scroll
// edge): its background and, for navigation bars, its title's attributes.
struct BarAppearance {
    // The background made opaque (the platform's opaque configuration).
    bool opaqueBackground = false;
    std::optional<Color> backgroundColor;
    std::optional<TextAttributes> titleTextAttributes;
};

// The appearances a bar keeps; a bar shows its standard one, whose
// background (when set) covers the bar's tint.
struct BarAppearances {
    std::optional<BarAppearance> standard;
    std::optional<BarAppearance> compact;
    std::optional<BarAppearance> scrollEdge;
    std::optional<BarAppearance> compactScrollEdge;
};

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
    std::optional<Color> barTintColor() const { return barTint_; }
    void setBarTintColor(std::optional<Color> color);
    // The title's font and colour (the standard appearance's, when it has
    // them, come first).
    const std::optional<TextAttributes>& titleTextAttributes() const { return titleAttributes_; }
    void setTitleTextAttributes(std::optional<TextAttributes> attributes);
    const BarAppearances& appearances() const { return appearances_; }
    void setAppearances(BarAppearances appearances);

    void layoutSubviews() override;

private:
    void applyLook();

    std::optional<Color> barTint_;
    std::optional<TextAttributes> titleAttributes_;
    BarAppearances appearances_;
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
    std::optional<Color> barTintColor() const { return barTint_; }
    void setBarTintColor(std::optional<Color> color);
    const BarAppearances& appearances() const { return appearances_; }
    void setAppearances(BarAppearances appearances);

    void layoutSubviews() override;

private:
    void applyLook();

    std::optional<Color> barTint_;
    BarAppearances appearances_;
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
    std::optional<Color> barTintColor() const { return backgroundColor(); }
    void setBarTintColor(std::optional<Color> color) { setBackgroundColor(color); }
    // The items' title attributes by control state (normal, selected), the
    // tab bar items' appearance: their titles become attributed texts.
    void setItemTitleTextAttributes(std::optional<TextAttributes> attributes, std::uint32_t state);
    std::optional<TextAttributes> itemTitleTextAttributes(std::uint32_t state) const;

    void layoutSubviews() override;

private:
    void styleTitles();

    std::map<std::uint32_t, TextAttributes> itemTitleAttributes_;
    std::vector<std::string> titles_;
    std::vector<std::shared_ptr<Button>> buttons_;
};

// Makes the view that shows a bar button item: its custom view, else a
// button with its image or title that presses the item.
std::shared_ptr<View> MakeBarButtonView(const BarButtonItemRef& item);

}  // namespace host
