#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/graphics/host_image.h"

// The items a controller shows in the bars around it: bar button items for
// navigation bars and toolbars, the navigation item (title and buttons of a
// controller on a navigation stack) and the tab bar item.

namespace host {

class View;

class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
public:
    enum class Style { Plain = 0, Bordered = 1, Done = 2 };
    // The system items the app uses; Custom for title, image or custom view.
    enum class SystemItem {
        Custom = -1,
        Done = 0,
        Cancel = 1,
        Edit = 2,
        Save = 3,
        Add = 4,
        FlexibleSpace = 5,
        FixedSpace = 6,
        Refresh = 13,
        Stop = 14,
        Rewind = 17,
        FastForward = 18,
        Close = 24
    };
    using Action = std::function<void(BarButtonItem&)>;

    BarButtonItem() = default;
    BarButtonItem(std::string title, Style style, Action action);
    BarButtonItem(ImageRef image, Style style, Action action);
    BarButtonItem(SystemItem item, Action action);
    explicit BarButtonItem(std::shared_ptr<View> customView);

    std::string title;
    ImageRef image;
    Style style = Style::Plain;
    SystemItem systemItem = SystemItem::Custom;
    int tag = 0;
    double width = 0;  // of a fixed space
    bool enabled = true;
    std::string accessibilityIdentifier;
    std::shared_ptr<View> customView;
    Action action;

    // Runs the action when enabled; false when there is none or it is off.
    bool press();
    // The view that shows the item in a bar (a popover anchors to it); null
    // while the item is in no bar.
    std::shared_ptr<View> viewInBar() const { return viewInBar_.lock(); }
    void setViewInBar(const std::shared_ptr<View>& view) { viewInBar_ = view; }
    // The title shown: the title, else the system item's English name.
    std::string displayTitle() const;

private:
    std::weak_ptr<View> viewInBar_;
};

using BarButtonItemRef = std::shared_ptr<BarButtonItem>;

struct NavigationItem {
    std::string title;
    std::shared_ptr<View> titleView;
    std::vector<BarButtonItemRef> leftBarButtonItems;
    std::vector<BarButtonItemRef> rightBarButtonItems;
    // The title of the back button shown when another controller is pushed
    // over this one; the title when empty.
    std::optional<std::string> backButtonTitle;
    bool hidesBackButton = false;

    BarButtonItemRef leftBarButtonItem() const {
        return leftBarButtonItems.empty() ? nullptr : leftBarButtonItems.front();
    }
    BarButtonItemRef rightBarButtonItem() const {
        return rightBarButtonItems.empty() ? nullptr : rightBarButtonItems.front();
    }
    void setLeftBarButtonItem(BarButtonItemRef item) {
        leftBarButtonItems.clear();
        if (item) {
            leftBarButtonItems.push_back(std::move(item));
        }
    }
    void setRightBarButtonItem(BarButtonItemRef item) {
        rightBarButtonItems.clear();
        if (item) {
            rightBarButtonItems.push_back(std::move(item));
        }
    }
};

struct TabBarItem {
    std::string title;
    ImageRef image;
    ImageRef selectedImage;
    int tag = 0;
    std::optional<std::string> badgeValue;
    bool enabled = true;
};

}  // namespace host
