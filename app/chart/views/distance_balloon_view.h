#pragma once

#include <memory>

#include "host/ui/host_label.h"
#include "host/view/host_view.h"

// The distance tool's read-out: a name, a value and its unit. The interface
// file of the same name is built here in code: the name on top, the value
// large below it with its unit beside it.
namespace brisel {

class DistanceBalloonView : public host::View {
public:
    static constexpr double kWidthPt = 120;
    static constexpr double kHeightPt = 44;

    // The layout of the interface file "DistanceBalloonView".
    static std::shared_ptr<DistanceBalloonView> FromInterfaceFile();
    explicit DistanceBalloonView(const host::Rect& frame);

    std::shared_ptr<host::Label> nameLabel;
    std::shared_ptr<host::Label> unitLabel;
    std::shared_ptr<host::Label> valueLabel;
};

}  // namespace brisel
