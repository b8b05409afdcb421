#pragma once
// The chart's scale bar: a fixed bar picture with the length that 62 screen
// points of the chart stand for, and its unit. Only the number and the unit
// follow the zoom, the latitude and the user's distance unit; they change
// when the map posts new extents or the user changes the unit. Main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/ui/host_image_view.h"
#include "host/view/host_color.h"
#include "host/view/host_view.h"

namespace brisel {

class OutLineLabel;

class SizeView : public host::View {
public:
    // The span the number measures, in points.
    static constexpr double kSpanPoints = 62;

    // Keeps the origin of `frame`; the view is always 66 x 20 points.
    explicit SizeView(const host::Rect& frame);
    // As made from an interface file: no picture until the first update.
    static std::shared_ptr<SizeView> fromCoder(const host::Rect& frame);
    ~SizeView() override;

    // "sizeBar.png" by day (engine "displayMode" 1), else "sizeBarNight.png".
    static std::string getImageName();
    // Black by day, else white.
    static host::Color getTextColor();

    // The number and unit texts of `nauticalMiles` for the engine's
    // "lengthUnit" (1 km, 2 NM, 3 statute miles); none for any other unit.
    struct LengthTexts {
        std::string length;
        std::string unit;
    };
    static std::optional<LengthTexts> lengthTexts(float nauticalMiles, std::int64_t lengthUnit);

    // Picture, colours and texts afresh.
    void changeLengthValue();

    const std::string& imageName() const { return imageName_; }
    void setImageName(std::string name) { imageName_ = std::move(name); }
    const std::shared_ptr<OutLineLabel>& lenghtLabel() const { return lenghtLabel_; }
    const std::shared_ptr<OutLineLabel>& unitLabel() const { return unitLabel_; }
    const std::shared_ptr<host::ImageView>& sizeLe() const { return sizeLe_; }

private:
    SizeView(const host::Rect& frame, bool setPicture);
    void setUp(bool setPicture);
    void showPicture();

    std::shared_ptr<OutLineLabel> lenghtLabel_;
    std::shared_ptr<OutLineLabel> unitLabel_;
    std::shared_ptr<host::ImageView> sizeLe_;
    std::string imageName_;
};

}  // namespace brisel
