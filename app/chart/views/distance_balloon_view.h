#pragma once

#include <memory>

#include "host/ui/host_label.h"
#include "host/view/host_view.h"

// One read-out block of the distance tool's balloon: a value with its unit
// above a caption. The distance tool loads two of them (distance and
// bearing) from the interface file "DistanceBalloonView" and lays their
// labels out itself. Main thread.
namespace brisel {

class DistanceBalloonView final : public host::View {
public:
    // The interface file's block: 80 x 44 points, the value and unit 26
    // points high over a 16-point caption.
    static constexpr double kWidth = 80;
    static constexpr double kHeight = 44;

    explicit DistanceBalloonView(const host::Rect& frame);
    // The block as the interface file "DistanceBalloonView" makes it.
    static std::shared_ptr<DistanceBalloonView> loadFromNib();

    const std::shared_ptr<host::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<host::Label>& valueLabel() const { return valueLabel_; }
    const std::shared_ptr<host::Label>& unitLabel() const { return unitLabel_; }

private:
    std::shared_ptr<host::Label> nameLabel_;
    std::shared_ptr<host::Label> valueLabel_;
    std::shared_ptr<host::Label> unitLabel_;
};

}  // namespace brisel
