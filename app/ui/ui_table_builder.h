#pragma once

#include <memory>
#include <mutex>

#include "app/ui/ui_table_model.h"
#include "host/ui/host_table_view.h"

// The data source and delegate of one table view, answering every question
// from a table model: counts, heights, which rows may be selected, what a
// selection does (the collapse toggle, then the row's refresh), and the
// actions of detail buttons, accessory buttons and switches, which go to the
// targets named in the models. Cells are made and filled by the cell
// builder. The hosting screen makes the builder the table view's data
// source and delegate and applies the model's separator style.
namespace host {
class View;
}

namespace brisel {

class UITableBuilder : public UITableModelBuilder,
                       public host::TableViewDataSource,
                       public host::TableViewDelegate,
                       public std::enable_shared_from_this<UITableBuilder> {
public:
    static std::shared_ptr<UITableBuilder> Make() { return std::make_shared<UITableBuilder>(); }

    std::shared_ptr<UITableModel> tableModel() const;
    // Links both ways (the model's link back does not own the builder);
    // the previous model no longer reaches the table. No reload.
    void setTableModel(std::shared_ptr<UITableModel> model);
    std::shared_ptr<host::TableView> tableView() const;
    void setTableView(std::shared_ptr<host::TableView> tableView);

    // Data source.
    int numberOfSections(host::TableView&) override;
    int numberOfRows(host::TableView&, int section) override;
    host::TableViewCellRef cellForRow(host::TableView&, host::IndexPath path) override;

    // Delegate.
    double heightForRow(host::TableView&, host::IndexPath path) override;
    double heightForHeader(host::TableView&, int section) override;
    double heightForFooter(host::TableView&, int section) override;
    std::optional<host::IndexPath> willSelectRow(host::TableView&, host::IndexPath path) override;
    void didSelectRow(host::TableView& tableView, host::IndexPath path) override;
    void accessoryButtonTapped(host::TableView&, host::IndexPath path) override;

    // For the model and the cells: a reload that also brings the table view
    // in front of its siblings, and the refresh of a shown row.
    void reloadData() override;
    void refreshCellAtIndexPath(host::IndexPath path,
                                const std::shared_ptr<UICellModel>& cell) override;
    std::shared_ptr<UICellModel> getCellModelForCell(const host::TableViewCell& cell) const;
    // The action of every button and switch in the cells: a switch's state
    // is stored in the accessory model and in the action's dictionary first,
    // then the accessory model's action runs.
    void accessoryViewAction(host::View& sender);

private:
    mutable std::recursive_mutex mutex_;
    std::shared_ptr<UITableModel> model_;
    std::shared_ptr<host::TableView> tableView_;
};

// Reloads the table view; animated, with a half-second cross-fade added to
// its layer under "reloadAnimation".
void ReloadTableData(host::TableView& tableView, bool animated);

}  // namespace brisel
