#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/foundation/host_user_info.h"
#include "host/ui/host_index_path.h"

// A whole table screen described as data: sections of cell models, each
// saying which kind of row it is, which reusable cell style draws it, how
// tall it is and what it shows (a keyed data dictionary). A table builder
// serves the table view from the model and a cell builder draws each row.
// Kinds, styles and keys are the shared constants below; a stored text that
// is none of them matches no kind. Main thread; each object still guards
// its own operations with a recursive lock.
namespace host {
class TableView;
}

namespace brisel {

// Row kinds.
inline constexpr const char* kTypeEmpty = "typeEmpty";
inline constexpr const char* kTypeDeviceCollapsible = "typeDeviceCollapsible";
inline constexpr const char* kTypeDeviceStandard = "typeDeviceStandard";
inline constexpr const char* kTypeDeviceName = "typeDeviceName";
inline constexpr const char* kTypeTitleBold = "typeTitleBold";
inline constexpr const char* kTypeBigImageStandard = "typeBigImageStandard";
inline constexpr const char* kTypeThreeImages = "typeThreeImages";
inline constexpr const char* kTypeCenteredText = "typeCenteredText";
inline constexpr const char* kTypeUpperText = "typeUpperText";
inline constexpr const char* kTypeProgressStandard = "typeProgressStandard";
inline constexpr const char* kTypeProgressArchive = "typeProgressArchive";
inline constexpr const char* kTypeProgressSonarLog = "typeProgressSonarLog";
inline constexpr const char* kTypeProgressMaps = "typeProgressMaps";
inline constexpr const char* kTypeProgressPRoutes = "typeProgressPRoutes";
inline constexpr const char* kTypeActivityIndicator = "typeActivityIndicator";
inline constexpr const char* kTypeTitleForHeaderInSection = "TypeTitleForHeaderInSection";
inline constexpr const char* kTypeButton = "typeButton";
inline constexpr const char* kTypeWarningCardInfo = "typeWarningCardInfo";
inline constexpr const char* kTypeWarningAISInfo = "typeWarningAISInfo";

// Reusable cell styles (also the table view's reuse identifiers).
inline constexpr const char* kIDStyleDefault = "IDStyleDefault";
inline constexpr const char* kIDStyleSubtitle = "IDStyleSubtitle";
inline constexpr const char* kIDStyleProgress = "IDStyleProgress";
inline constexpr const char* kIDStyleBigImage = "IDStyleBigImage";
inline constexpr const char* kIDStyleThreeImages = "IDStyleThreeImages";
inline constexpr const char* kIDStyleHeaderInSection = "IDStyleHeaderInSection";

// Accessory kinds.
inline constexpr const char* kCellAccessoryTypeDefault = "cellAccessoryTypeDefault";
inline constexpr const char* kCellAccessoryTypeButton = "cellAccessoryTypeButton";
inline constexpr const char* kCellAccessoryTypeSwitch = "cellAccessoryTypeSwitch";

// Data keys (some spelled as the screens have always spelled them).
inline constexpr const char* kPSTitle = "PS_Title";
inline constexpr const char* kPSTitleFont = "PS_TitleFont";
inline constexpr const char* kPSTitleAlignment = "PS_TitleAlignment";
inline constexpr const char* kPSTitleAttributedText = "PS_TitleAttributedText";
inline constexpr const char* kPSSubTitle = "PS_SubTitle";
inline constexpr const char* kPSSubTitleFont = "PS_SubTitleFont";
inline constexpr const char* kPSIconName = "PS_IconName";
inline constexpr const char* kPSLeftIconName = "PS_LeftIconName";
inline constexpr const char* kPSCenterIconName = "PS_CenterIconName";
inline constexpr const char* kPSRightIconName = "PS_RightIconName";
inline constexpr const char* kPSLeftTitle = "PS_LeftTitle";
inline constexpr const char* kPSCenterTitle = "PS_CenterTitle";
inline constexpr const char* kPSRightTitle = "PS_RightTitle";
inline constexpr const char* kPSDeviceStatus = "PS_DeviceStatus";
inline constexpr const char* kPSButtonTarget = "PS_ButtonTarget";
inline constexpr const char* kPSButtonSEL = "PS_ButtonSEL";
inline constexpr const char* kPSButtonSELObject = "PS_ButtonSELObject";
inline constexpr const char* kPSButtonIndicator = "PS_ButtonIndicator";
inline constexpr const char* kPSButtonEnabled = "PS_ButtonEnabled";
inline constexpr const char* kPSButtonTitle = "PS_ButtonTitle";
inline constexpr const char* kPSProgressValue = "PS_ProgressValue";
inline constexpr const char* kPSSwithcStatus = "PS_SwithcStatus";
inline constexpr const char* kPSSwithcEnabled = "PS_SwithcEnabled";
inline constexpr const char* kPSIndicatorViewStatus = "PS_IndicatorViewStatus";
inline constexpr const char* kPSSwitchKey = "PS_SwitchKey";
inline constexpr const char* kPSPlotterInfo = "PS_PlotterInfo";

// The "not found" index of a section.
inline constexpr std::int64_t kNotFound = 9223372036854775807;

// A keyed data dictionary: a value that is an empty object handle, or an
// empty key, stores nothing (a key is cleared only by removing it).
class UIDataHolder {
public:
    virtual ~UIDataHolder() = default;
    std::optional<host::UserInfoValue> getDataForKey(std::string_view key) const;
    void setData(const host::UserInfoValue& value, std::string_view key);
    void removeDataForKey(std::string_view key);

protected:
    mutable std::recursive_mutex mutex_;

private:
    host::UserInfo data_;
};

class UICellAccessoryModel : public UIDataHolder {
public:
    std::string type() const;
    void setType(std::string type);

private:
    std::string type_ = kCellAccessoryTypeDefault;
};

class UICellModel : public UIDataHolder {
public:
    std::string type() const;
    void setType(std::string type);
    std::string identifier() const;
    void setIdentifier(std::string identifier);
    std::shared_ptr<UICellAccessoryModel> accessoryModel() const;
    void setAccessoryModel(std::shared_ptr<UICellAccessoryModel> model);
    double height() const;
    void setHeight(double height);
    bool selectionAllowed() const;
    void setSelectionAllowed(bool allowed);
    bool highlightAllowed() const;
    void setHighlightAllowed(bool allowed);
    bool isContainerMainCell() const;
    void setIsContainerMainCell(bool head);
    bool isContainerCollapsed() const;
    void setIsContainerCollapsed(bool collapsed);

private:
    std::string type_ = kTypeEmpty;
    std::string identifier_ = kIDStyleDefault;
    std::shared_ptr<UICellAccessoryModel> accessory_;
    double height_ = 0;
    bool selectionAllowed_ = false;
    bool highlightAllowed_ = false;
    bool containerMainCell_ = false;
    bool containerCollapsed_ = false;
};

class UITableSectionModel {
public:
    virtual ~UITableSectionModel() = default;

    void addCell(std::shared_ptr<UICellModel> cell);
    virtual void removeCellAtIndex(std::int64_t index);
    std::shared_ptr<UICellModel> cellAtIndex(std::int64_t index) const;
    std::shared_ptr<UICellModel> getLastCell() const;
    // The rows shown.
    virtual std::int64_t numberOfCells() const;
    double heightForCellAtIndex(std::int64_t index) const;
    // Footer and header when the section has them, then every row shown.
    virtual double height() const;
    // By identity; kNotFound when absent (or hidden).
    virtual std::int64_t indexForCell(const std::shared_ptr<UICellModel>& cell) const;
    void clear();

    bool hasHeader() const;
    void setHasHeader(bool has);
    bool hasFooter() const;
    void setHasFooter(bool has);
    double heightForHeader() const;
    void setHeightForHeader(double height);
    double heightForFooter() const;
    void setHeightForFooter(double height);
    std::string identifier() const;
    void setIdentifier(std::string identifier);

    // Whether the section collapses (only the collapsible kind does).
    virtual bool isCollapsible() const { return false; }

protected:
    std::int64_t CellCount() const;
    double HeadersHeight() const;

    mutable std::recursive_mutex mutex_;
    std::vector<std::shared_ptr<UICellModel>> cells_;

private:
    bool hasHeader_ = false;
    bool hasFooter_ = false;
    double heightForHeader_ = 0;
    double heightForFooter_ = 0;
    std::string identifier_;
};

// Row 0 is the head of the container, the others its content; while
// collapsed only the head shows.
class UITableCollapsibleSectionModel : public UITableSectionModel {
public:
    // Index 0 takes the whole content with the head.
    void removeCellAtIndex(std::int64_t index) override;
    std::int64_t numberOfCells() const override;
    double height() const override;
    std::int64_t indexForCell(const std::shared_ptr<UICellModel>& cell) const override;
    bool isCollapsible() const override { return true; }

    bool collapsed() const;
    // Touches no table view rows.
    void setCollapsed(bool collapsed);

private:
    bool collapsed_ = false;
};

// What the model asks of the builder that serves it.
class UITableModelBuilder {
public:
    virtual ~UITableModelBuilder() = default;
    virtual void reloadData() = 0;
    virtual void refreshCellAtIndexPath(host::IndexPath path,
                                        const std::shared_ptr<UICellModel>& cell) = 0;
};

class UITableModel {
public:
    void addSection(std::shared_ptr<UITableSectionModel> section);
    void removeSectionAtIndex(std::int64_t index);
    std::shared_ptr<UITableSectionModel> sectionAtIndex(std::int64_t index) const;
    std::int64_t numberOfSections() const;
    std::int64_t numberOfCellsInSection(std::int64_t section) const;
    std::shared_ptr<UICellModel> cellAtIndexPath(host::IndexPath path) const;
    std::shared_ptr<UITableSectionModel> getLastSection() const;
    std::shared_ptr<UICellModel> getLastCell() const;
    double heightForCellAtIndexPath(host::IndexPath path) const;
    double heightForHeaderInSection(std::int64_t section) const;
    double heightForFooterInSection(std::int64_t section) const;
    // The first section, in order, that finds the cell.
    std::optional<host::IndexPath> indexPathForCell(const std::shared_ptr<UICellModel>& cell) const;
    bool highlightAllowedForCellAtIndexPath(host::IndexPath path) const;
    bool selectionAllowedForCellAtIndexPath(host::IndexPath path) const;
    double height() const;

    // A selected row of a collapsible section toggles the whole section:
    // its content rows are inserted or deleted, scrolling follows the new
    // height, and the head's copy of the state is updated.
    void tableViewDidSelectCellAtIndexPath(host::TableView& tableView, host::IndexPath path);

    void clear();
    void reloadData();
    // Refreshes the cell's row when it is shown.
    void refresh(const std::shared_ptr<UICellModel>& cell);
    // The builder's link back; not owning.
    void setTableBuider(std::weak_ptr<UITableModelBuilder> builder);

    std::string type() const;
    void setType(std::string type);
    bool scrollEnabledIfNeeded() const;
    void setScrollEnabledIfNeeded(bool enabled);
    std::int64_t separatorStyle() const;
    void setSeparatorStyle(std::int64_t style);

private:
    std::shared_ptr<UITableModelBuilder> builder() const;

    mutable std::recursive_mutex mutex_;
    std::vector<std::shared_ptr<UITableSectionModel>> sections_;
    std::weak_ptr<UITableModelBuilder> builder_;
    bool scrollEnabledIfNeeded_ = true;
    std::string type_ = "tableTypeDefault";
    std::int64_t separatorStyle_ = 0;
};

}  // namespace brisel
