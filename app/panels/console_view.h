#pragma once

#include <optional>
#include <string>

#include "app/panels/orvi_layout_view.h"

// A data console over the chart (speed, heading, distance values): a grid
// of the console's values under its identifier. The chart tells it apart
// from the navigation console by its class: its container keeps a strip of
// its foot under the floating buttons.
namespace brisel {

class ConsoleView : public OrviLayoutView {
public:
    explicit ConsoleView(const host::Rect& frame = host::Rect(0, 0, 0, 0),
                         std::string identifier = {})
        : OrviLayoutView(frame, std::move(identifier)) {}

    // The frame of the cell a tutorial balloon points at, in the console's
    // own coordinates; none while the console has no such cell.
    virtual std::optional<host::Rect> getTutorialCellFrame() const { return tutorialCell_; }
    void setTutorialCellFrame(std::optional<host::Rect> cell) { tutorialCell_ = cell; }

private:
    std::optional<host::Rect> tutorialCell_;
};

}  // namespace brisel
