#pragma once

#include <memory>

#include "host/controller/host_view_controller.h"
#include "host/ui/host_table_view.h"

// A controller whose view is a table. The subclass is usually the table's
// data source and delegate; it wires them in viewDidLoad (they are weak, so
// the controller must be owned by a shared pointer, as every controller is).
// The selection is cleared when the screen appears again, as the platform does.

namespace host {

class TableViewController : public ViewController {
public:
    explicit TableViewController(TableView::Style style = TableView::Style::Plain)
        : style_(style) {}

    TableView& tableView() { return *std::static_pointer_cast<TableView>(view()); }
    bool clearsSelectionOnViewWillAppear = true;

    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    TableView::Style style_;
};

}  // namespace host
