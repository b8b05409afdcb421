/*
 * Supplies a screen-sized table as the controller's view and, as the screen is about to appear,
 * deselects the selected rows unless clearsSelectionOnViewWillAppear is off; tableView() relies on
 * the view being a TableView.
 */
#include "host/controller/host_table_view_controller.h"

#include "host/window/host_screen.h"

namespace host {

void TableViewController::loadView() {
    auto table = std::make_shared<TableView>(Screen::main().bounds(), style_);
    table->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    setView(table);
}

void TableViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (clearsSelectionOnViewWillAppear) {
        TableView& table = tableView();
        for (const auto& p : table.indexPathsForSelectedRows()) {
            table.deselectRow(p, animated);
        }
    }
}

}  // namespace host
