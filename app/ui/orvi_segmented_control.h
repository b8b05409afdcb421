#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/graphics/host_image.h"
#include "host/text/host_font.h"
#include "host/view/host_view.h"

// The app's own segmented control: a row of segment buttons on stretchable
// left, centre and right background pieces, one selected segment, a single
// target and action, optional icons and an optional border. Segments share
// the control's width ("all frame") or are as wide as their content, and
// the control then takes their sum.
namespace host {
class Button;
}

namespace brisel {

class OrviSegmentedControl : public host::View {
public:
    // The action hears the control; it runs only while its target lives.
    using Action = std::function<void(OrviSegmentedControl& sender)>;

    static constexpr double kSegmentTopPt = 7;
    static constexpr double kTitleInsetPt = 6;

    // Every form builds its segments at once (except the plain frame, which
    // stays empty) with the index 0; no segment shows selected until
    // selectSegmentAtIndex.
    static std::shared_ptr<OrviSegmentedControl> Make(const host::Rect& frame);
    static std::shared_ptr<OrviSegmentedControl> initWithAllFrame(const host::Rect& frame,
                                                                  host::FontRef font,
                                                                  std::vector<std::string> titles);
    // Each segment as wide as its title plus the side padding; the control
    // takes their sum.
    static std::shared_ptr<OrviSegmentedControl> initWithFrame(const host::Rect& frame,
                                                               host::FontRef font,
                                                               std::vector<std::string> titles);
    static std::shared_ptr<OrviSegmentedControl> initWithFrame(const host::Rect& frame,
                                                               host::FontRef font,
                                                               std::vector<std::string> titles,
                                                               bool border);
    // An icon that is null means none for its segment.
    static std::shared_ptr<OrviSegmentedControl> initWithFrame(const host::Rect& frame,
                                                               host::FontRef font,
                                                               std::vector<std::string> titles,
                                                               std::vector<host::ImageRef> icons,
                                                               bool border);
    static std::shared_ptr<OrviSegmentedControl> initWithHeight(double height, host::FontRef font,
                                                                std::vector<std::string> titles,
                                                                std::vector<host::ImageRef> icons,
                                                                bool border);

    explicit OrviSegmentedControl(const host::Rect& frame);

    void prepareSegmentedControl();
    // Selects segment k; false (every segment unselected, the index kept)
    // when k is outside the segments.
    bool selectSegmentAtIndex(std::int64_t index);
    void addTarget(std::weak_ptr<const void> target, Action action);
    void buttonPressed(const host::Button& segment);
    void setEnabled(bool enabled, std::uint64_t index);
    // A border view over the segments; nothing without segments.
    void addBorderWidth(double width, double cornerRadius);
    // Optional keys: "kCustomTextlines", "kCustomFont", "kCustomShrinkFont",
    // "kCustomDefaultSegment".
    struct Appearance {
        std::optional<int> textLines;
        host::FontRef font;
        std::optional<bool> shrinkFont;
        std::optional<std::int64_t> defaultSegment;
    };
    void customizeAppearanceWithParameters(const Appearance& parameters);
    // Only stored: the segments change at the next prepareSegmentedControl.
    void loadNewTabs(std::vector<std::string> titles,
                     std::optional<std::vector<host::ImageRef>> icons);
    // Stores the index without touching the segments (kept as it is: the
    // visible selection changes only with selectSegmentAtIndex or a trait change).
    void setSelectedSegmentIndex(std::int64_t index) { selectedSegmentIndex_ = index; }
    std::int64_t selectedSegmentIndex() const { return selectedSegmentIndex_; }
    // Called by the owner when the appearance changed: rebuilds and selects
    // the stored index again.
    void traitCollectionDidChange();

    const std::vector<std::shared_ptr<host::Button>>& buttonsArray() const { return buttons_; }
    bool border() const { return border_; }
    bool allFrame() const { return allFrame_; }
    const std::shared_ptr<host::View>& borderView() const { return borderView_; }

    // The side padding of a content-wide segment: 14 points on a tablet, 7 otherwise.
    static double SidePadding();

private:
    enum class Position { First, Last, Other };
    static Position PositionOf(std::size_t index, std::size_t count);
    void ApplyNormalPieces(host::Button& segment, Position position);
    void ApplySelectedPieces(host::Button& segment, Position position);

    std::vector<std::string> titles_;
    std::vector<host::ImageRef> icons_;
    host::FontRef font_;
    Action action_;
    std::weak_ptr<const void> target_;
    std::int64_t selectedSegmentIndex_ = 0;
    std::vector<std::shared_ptr<host::Button>> buttons_;
    host::ImageRef selectedImageCenter_, inactiveImageCenter_, selectedImageLeft_,
        inactiveImageLeft_, selectedImageRight_, inactiveImageRight_;
    bool allFrame_ = false;
    bool border_ = false;
    std::shared_ptr<host::View> borderView_;
};

}  // namespace brisel
