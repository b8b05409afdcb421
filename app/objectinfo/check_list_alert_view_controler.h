#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/controller/host_view_controller.h"

// A confirmation that the user gives by ticking every item of a list: a
// title, a description, the items with their boxes, a primary (destroying)
// button and a cancel button. The primary button does its work only when
// every item is ticked; either button closes the confirmation first and then
// runs its block. Main thread.
namespace host {
class Button;
class Label;
}  // namespace host

namespace brisel {

struct ChooserItem {
    ChooserItem(std::string itemName, bool isSelected)
        : name(std::move(itemName)), selected(isSelected) {}
    std::string name;
    bool selected = false;
};

class CheckListAlertViewControler : public host::ViewController {
public:
    // As the nib of the same name makes it.
    static std::shared_ptr<CheckListAlertViewControler> fromNib();

    void setTitleString(std::string title) { titleString_ = std::move(title); }
    void setDescriptionString(std::string text) { descriptionString_ = std::move(text); }
    void setPrimaryTextButton(std::string text) { primaryText_ = std::move(text); }
    void setCancelTextButton(std::string text) { cancelText_ = std::move(text); }
    void setSelectionStrings(std::vector<ChooserItem> items) { items_ = std::move(items); }
    void setCancelBlock(std::function<void()> block) { cancelBlock_ = std::move(block); }
    void setDestroyBlock(std::function<void()> block) { destroyBlock_ = std::move(block); }

    const std::string& titleString() const { return titleString_; }
    const std::string& descriptionString() const { return descriptionString_; }
    const std::string& primaryTextButton() const { return primaryText_; }
    const std::string& cancelTextButton() const { return cancelText_; }
    const std::vector<ChooserItem>& selectionStrings() const { return items_; }

    // A tap on an item's box (outside the list: nothing).
    void toggleItemAtIndex(std::size_t index);
    bool allItemsSelected() const;
    // The buttons: the primary one is refused (false) until every item is
    // ticked.
    bool primaryButtonPressed();
    void cancelButtonPressed();

    // The views, once loaded.
    const std::shared_ptr<host::Button>& primaryButton() const { return primaryButton_; }
    const std::shared_ptr<host::Button>& cancelButton() const { return cancelButton_; }
    const std::vector<std::shared_ptr<host::Button>>& itemButtons() const { return itemButtons_; }

    void loadView() override;

protected:
    CheckListAlertViewControler() = default;

private:
    void CloseThen(std::function<void()> block);
    void RefreshItems();

    std::string titleString_;
    std::string descriptionString_;
    std::string primaryText_;
    std::string cancelText_;
    std::vector<ChooserItem> items_;
    std::function<void()> cancelBlock_;
    std::function<void()> destroyBlock_;
    std::shared_ptr<host::Button> primaryButton_;
    std::shared_ptr<host::Button> cancelButton_;
    std::vector<std::shared_ptr<host::Button>> itemButtons_;
};

}  // namespace brisel
