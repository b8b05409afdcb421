#pragma once

#include <memory>

#include "app/ui/ui_table_model.h"
#include "host/ui/host_table_view.h"

// Turns a cell model into a visible row: makes or reuses the cell of the
// model's style, clears what an earlier use left in a reused cell, and fills
// it from the model's kind and data. A second entry point refreshes a shown
// row after its model changed. Every button and switch it makes sends its
// action to the table builder's accessoryViewAction.
namespace host {
class Bundle;
}

namespace brisel {

class UITableBuilder;

// Tags of the subviews the builder adds and finds again.
inline constexpr std::int64_t kCellIndicatorTag = 100;
inline constexpr std::int64_t kCellButtonTag = 200;
inline constexpr std::int64_t kCellWarningImageTag = 300;
inline constexpr std::int64_t kCellWarningTextTag = 400;
inline constexpr std::int64_t kCellWarningButtonTag = 500;

class UITableCellBuilder {
public:
    UITableCellBuilder() = delete;

    // None without a builder, a model or a table view.
    static host::TableViewCellRef tableBuilderCellForModel(
        UITableBuilder* builder, const std::shared_ptr<UICellModel>& model);
    // The style's cell; a style outside the six gets a plain default cell,
    // since a table view takes no missing cell.
    static host::TableViewCellRef createCellForModel(const UICellModel& model);
    static void tableBuilderSetupCell(UITableBuilder* builder, host::TableViewCell* cell,
                                      const std::shared_ptr<UICellModel>& model);
    // Refreshes the row when it is on screen.
    static void tableBuilderRefreshCellAtIndexPath(UITableBuilder* builder, host::IndexPath path,
                                                   const std::shared_ptr<UICellModel>& model);
    static void refreshCell(host::TableViewCell& cell, const UICellModel& model);
    static void resetCell(host::TableViewCell& cell, const UICellModel& model);
    // Where the rows' named images are looked up: the app's main bundle
    // unless another is given (null restores it); not owned.
    static void SetImagesBundle(const host::Bundle* bundle);
};

}  // namespace brisel
