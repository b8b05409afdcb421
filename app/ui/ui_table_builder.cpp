/*
 * Connects a table model with a table view: the view asks for counts, heights and cells, and the
 * answers come from the model, with cells made by UITableCellBuilder. Selections go back to the
 * model and then refresh the row, while taps on accessories run the action stored as data. Model
 * and view can be replaced, so methods that use them take the mutex; without a model the table is
 * simply empty. Stored actions run with that mutex released, since they call code outside this
 * class.
 */
#include "app/ui/ui_table_builder.h"

#include "app/ui/ui_cell_actions.h"
#include "app/ui/ui_table_cell_builder.h"
#include "host/ui/host_value_controls.h"
#include "host/view/host_animation.h"
#include "host/view/host_layer.h"

namespace brisel {

std::shared_ptr<UITableModel> UITableBuilder::tableModel() const {
    std::lock_guard lock(mutex_);
    return model_;
}

void UITableBuilder::setTableModel(std::shared_ptr<UITableModel> model) {
    std::lock_guard lock(mutex_);
    // The old model is unlinked first, so it can no longer reach this builder. Passing the same
    // model again also works: it is unlinked and then linked anew.
    if (model_) model_->setTableBuider({});
    model_ = std::move(model);
    if (model_) model_->setTableBuider(weak_from_this());
}

std::shared_ptr<host::TableView> UITableBuilder::tableView() const {
    std::lock_guard lock(mutex_);
    return tableView_;
}

void UITableBuilder::setTableView(std::shared_ptr<host::TableView> tableView) {
    std::lock_guard lock(mutex_);
    tableView_ = std::move(tableView);
}

int UITableBuilder::numberOfSections(host::TableView&) {
    std::lock_guard lock(mutex_);
    return model_ ? static_cast<int>(model_->numberOfSections()) : 0;
}

int UITableBuilder::numberOfRows(host::TableView&, int section) {
    std::lock_guard lock(mutex_);
    return model_ ? static_cast<int>(model_->numberOfCellsInSection(section)) : 0;
}

host::TableViewCellRef UITableBuilder::cellForRow(host::TableView&, host::IndexPath path) {
    std::lock_guard lock(mutex_);
    if (!model_) return nullptr;
    return UITableCellBuilder::tableBuilderCellForModel(this, model_->cellAtIndexPath(path));
}

double UITableBuilder::heightForRow(host::TableView&, host::IndexPath path) {
    std::lock_guard lock(mutex_);
    return model_ ? model_->heightForCellAtIndexPath(path) : 0;
}

double UITableBuilder::heightForHeader(host::TableView&, int section) {
    std::lock_guard lock(mutex_);
    return model_ ? model_->heightForHeaderInSection(section) : 0;
}

double UITableBuilder::heightForFooter(host::TableView&, int section) {
    std::lock_guard lock(mutex_);
    return model_ ? model_->heightForFooterInSection(section) : 0;
}

std::optional<host::IndexPath> UITableBuilder::willSelectRow(host::TableView&,
                                                             host::IndexPath path) {
    std::lock_guard lock(mutex_);
    // Returning the path accepts the selection; no value refuses it, which is also the answer
    // without a model.
    if (model_ && model_->selectionAllowedForCellAtIndexPath(path)) return path;
    return std::nullopt;
}

void UITableBuilder::didSelectRow(host::TableView& tableView, host::IndexPath path) {
    std::lock_guard lock(mutex_);
    if (!model_) return;
    // The row's model before the toggle changes the rows.
    const std::shared_ptr<UICellModel> cell = model_->cellAtIndexPath(path);
    model_->tableViewDidSelectCellAtIndexPath(tableView, path);
    // Passes the model fetched earlier, because looking up the path again after the selection
    // could find a different row.
    UITableCellBuilder::tableBuilderRefreshCellAtIndexPath(this, path, cell);
}

// Runs the action in the row's own data, unlike accessoryViewAction, which uses the accessory's.
// The lock covers just the lookup, and the shared pointer keeps the row alive if the action
// replaces the model.
void UITableBuilder::accessoryButtonTapped(host::TableView&, host::IndexPath path) {
    std::shared_ptr<UICellModel> cell;
    {
        std::lock_guard lock(mutex_);
        if (!model_) return;
        cell = model_->cellAtIndexPath(path);
    }
    if (cell) PerformStoredAction(*cell);
}

void UITableBuilder::reloadData() {
    std::lock_guard lock(mutex_);
    if (!tableView_) return;
    tableView_->reloadData();
    // Adding a view to the parent it already has moves it in front of its siblings, as in UIKit.
    if (host::View* parent = tableView_->superview()) parent->addSubview(tableView_);
}

void UITableBuilder::refreshCellAtIndexPath(host::IndexPath path,
                                            const std::shared_ptr<UICellModel>& cell) {
    std::lock_guard lock(mutex_);
    if (!cell || !tableView_) return;
    UITableCellBuilder::tableBuilderRefreshCellAtIndexPath(this, path, cell);
}

// Finds the model through the cell's current position, so a cell the table no longer places gives
// null.
std::shared_ptr<UICellModel> UITableBuilder::getCellModelForCell(
    const host::TableViewCell& cell) const {
    std::lock_guard lock(mutex_);
    if (!model_ || !tableView_) return nullptr;
    const std::optional<host::IndexPath> path = tableView_->indexPathForCell(cell);
    return path ? model_->cellAtIndexPath(*path) : nullptr;
}

void UITableBuilder::accessoryViewAction(host::View& sender) {
    // The control has to be a direct child of the cell; one nested deeper is ignored.
    const auto* cell = dynamic_cast<const host::TableViewCell*>(sender.superview());
    if (cell == nullptr) return;
    // This call locks for the lookup and releases on return, so the action below runs unlocked.
    const std::shared_ptr<UICellModel> model = getCellModelForCell(*cell);
    const std::shared_ptr<UICellAccessoryModel> accessory =
        model ? model->accessoryModel() : nullptr;
    if (!accessory) return;
    const auto* toggle = dynamic_cast<const host::Switch*>(&sender);
    // Both the stored type and the actual control must be a switch; other accessories go straight
    // to their action.
    if (accessory->type() == kCellAccessoryTypeSwitch && toggle != nullptr) {
        // The state is stored before the action runs, even without a target.
        accessory->setData(host::UserInfoValue(toggle->isOn()), kPSSwithcStatus);
        // The dictionary is shared with the stored argument, so the target receives the new state
        // when the action is run with it.
        if (auto dictionary =
                ActionObjectDictionaryFrom(accessory->getDataForKey(kPSButtonSELObject)))
            dictionary->set(kPSSwithcStatus, toggle->isOn());
    }
    PerformStoredAction(*accessory);
}

// The data is reloaded at once either way; the half-second fade only softens how the change looks.
void ReloadTableData(host::TableView& tableView, bool animated) {
    tableView.reloadData();
    if (!animated) return;
    host::TransitionAnimation fade;
    fade.type = "fade";
    fade.durationS = 0.5;
    fade.timing = host::TimingCurve::EaseInEaseOut;
    fade.fillMode = "extended";
    tableView.layer().addAnimation(fade, "reloadAnimation");
}

}  // namespace brisel
