#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/ui_table_model.h"
#include "host/ui/host_table_view.h"

// The toolbar under the plotter-link tables: a toolbar model (a list of
// button models and an optional dismiss button) drawn by the toolbar builder
// as a vertical stack of full-width app buttons whose taps go to the targets
// named in the button models; and the check-list row with a round check box
// that follows the row's selection.
namespace host {
class Button;
class Label;
class LayoutConstraint;
class View;
}  // namespace host

namespace brisel {

class CheckBoxView;
class ToolbarBuilder;

// One toolbar button: title, colour code of the app's buttons, height and
// whether it takes touches, with its action keys in the data.
class UIButtonModel : public UIDataHolder {
public:
    std::string text() const;
    void setText(std::string text);
    int color() const;
    void setColor(int color);
    double height() const;
    void setHeight(double height);
    bool interactionEnabled() const;
    void setInteractionEnabled(bool enabled);

private:
    std::string text_;
    int color_ = 6;
    double height_ = 40;
    bool interactionEnabled_ = true;
};

class ToolbarModel {
public:
    void addButton(std::shared_ptr<UIButtonModel> button);
    std::int64_t numberOfButtons() const;
    std::shared_ptr<UIButtonModel> buttonAtIndex(std::int64_t index) const;
    // Whether a button was there to remove.
    bool removeButtonAtIndex(std::int64_t index);
    // Every button and the dismiss button.
    void clear();
    std::shared_ptr<UIButtonModel> iphoneDismissButton() const;
    void setIphoneDismissButton(std::shared_ptr<UIButtonModel> button);
    // 0 without buttons and dismiss button; else 10, plus each button's
    // height and 10, the dismiss button's likewise.
    double height() const;
    // Asks the builder to draw again; nothing without one.
    void reloadToolbar();
    void setToolbarBuilder(std::weak_ptr<ToolbarBuilder> builder);

private:
    mutable std::recursive_mutex mutex_;
    std::vector<std::shared_ptr<UIButtonModel>> buttons_;
    std::shared_ptr<UIButtonModel> dismiss_;
    std::weak_ptr<ToolbarBuilder> builder_;
};

class ToolbarBuilder : public std::enable_shared_from_this<ToolbarBuilder> {
public:
    static std::shared_ptr<ToolbarBuilder> Make() { return std::make_shared<ToolbarBuilder>(); }

    std::shared_ptr<ToolbarModel> model() const;
    // Links both ways; does not draw.
    void setModel(std::shared_ptr<ToolbarModel> model);
    void setToolbarView(std::shared_ptr<host::View> view,
                        std::shared_ptr<host::LayoutConstraint> heightConstraint);
    // The height constraint takes the model's height; the buttons are made
    // again from y = 10 down, 10 points apart, the dismiss button last.
    void reloadToolbar();
    std::shared_ptr<host::Button> createButtonWithModel(const UIButtonModel& model, int tag,
                                                        host::Point origin);
    // A button's tap: the action of the button model at its tag (the
    // dismiss button's past the buttons).
    void buttonPressed(const host::View& sender);

private:
    mutable std::mutex mutex_;
    std::shared_ptr<ToolbarModel> model_;
    std::shared_ptr<host::View> view_;
    std::shared_ptr<host::LayoutConstraint> constraint_;
};

// A check-list row: the item's title and a round check box that is on while
// the row is selected.
class ChooseItemCell : public host::TableViewCell {
public:
    // Laid out as its interface file places them: the title on the left and
    // the check box at the right, then woken.
    static std::shared_ptr<ChooseItemCell> Make(const std::string& reuseIdentifier);
    explicit ChooseItemCell(std::string reuseIdentifier);

    void awakeFromNib();
    void prepareForReuse() override;
    void setSelected(bool selected, bool animated = false) override;

    const std::shared_ptr<host::Label>& itemTitle() const { return itemTitle_; }
    void setItemTitle(std::shared_ptr<host::Label> label) { itemTitle_ = std::move(label); }
    const std::shared_ptr<CheckBoxView>& selectedView() const { return selectedView_; }
    void setSelectedView(std::shared_ptr<CheckBoxView> view) { selectedView_ = std::move(view); }

private:
    std::shared_ptr<host::Label> itemTitle_;
    std::shared_ptr<CheckBoxView> selectedView_;
};

}  // namespace brisel
