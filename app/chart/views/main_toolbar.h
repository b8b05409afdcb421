#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/ui/host_button.h"
#include "host/view/host_view.h"

// The chart's bottom toolbar: a row of buttons laid out once from a list of
// button descriptions its data source gives, each tap reported as a
// notification that the chart screen answers. Its buttons have a third look
// beside normal and selected, outlined, kept in the first app-defined state
// bit so that each look has its own background picture. Main thread.
namespace brisel {

inline constexpr const char* kMainToolbarButtonDidPressNotification =
    "MT_ButtonDidPressNotification";
inline constexpr const char* kMainToolbarButtonIndex = "kMainToolbarButtonIndex";

// The keys of one button description.
inline constexpr const char* kToolbarButtonStyle = "kToolbarButtonStyle";
inline constexpr const char* kToolbarButtonTitle = "kToolbarButtonTitle";
inline constexpr const char* kToolbarButtonFontSize = "kToolbarButtonFontSize";
inline constexpr const char* kToolbarButtonIncreasedHeight = "kToolbarButtonIncreasedHeight";
inline constexpr const char* kToolbarButtonFixedWidth = "kToolbarButtonFixedWidth";

// The track button's style; any other style is a plain button.
inline constexpr std::uint64_t kToolbarButtonStyleTrack = 1;
// The outlined look's state bit, and the same bit highlighted.
inline constexpr std::uint32_t kToolbarButtonStateOutlined = 0x10000;

// One button of the row, in the data source's left-to-right order.
struct ToolbarButtonDetails {
    std::int32_t style = 0;
    std::string title;
    float fontSize = 0;
    // As tall as the toolbar; absent means no.
    std::optional<bool> increasedHeight;
    // 106 points wide on a pad and 76 on a phone; absent means no.
    std::optional<bool> fixedWidth;
};

// Every operation is optional: a data source without an answer leaves the
// toolbar empty.
class MainToolbarDataSource {
public:
    virtual ~MainToolbarDataSource() = default;
    virtual std::optional<std::vector<ToolbarButtonDetails>> toolbarButtonDetails() {
        return std::nullopt;
    }
};

class OrviUIToolbarButton : public host::Button {
public:
    OrviUIToolbarButton(const host::Rect& frame, std::uint64_t style);

    std::uint64_t customState() const { return customState_; }
    std::uint64_t style() const { return style_; }
    // Selecting an outlined button takes its outline away first: the two
    // looks exclude each other.
    void setSelected(bool selected) override;
    // Outlining deselects the button.
    void setOutlined(bool outlined);
    bool isOutlined() const { return (customState_ & kToolbarButtonStateOutlined) != 0; }

private:
    void setCustomState(std::uint64_t state);

    std::uint64_t customState_ = 0;
    std::uint64_t style_;
};

class MainToolbar : public host::View {
public:
    explicit MainToolbar(const host::Rect& frame = {});

    // Not retained. A data source builds the buttons at once from the
    // toolbar's frame, which must be final by then; set it once (a later
    // one is stored but builds no second row).
    void setDataSource(MainToolbarDataSource* dataSource);
    MainToolbarDataSource* dataSource() const { return dataSource_; }

    // Null when the index is not below the number of buttons.
    OrviUIToolbarButton* buttonAtIndex(int index) const;
    const std::vector<std::shared_ptr<OrviUIToolbarButton>>& toolbarButtons() const {
        return toolbarButtons_;
    }
    // Every button's touch-up-inside: posts the button's index.
    void toolbarButtonPressed(const host::View& sender);

private:
    void createToolbarButtons();

    std::vector<std::shared_ptr<OrviUIToolbarButton>> toolbarButtons_;
    MainToolbarDataSource* dataSource_ = nullptr;
};

// The toolbar's pictures by resource name: the app bundle's when it has one,
// else drawn here at a stand-in size.
host::ImageRef ToolbarImage(std::string_view name);

}  // namespace brisel
