#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "host/device/host_time_zone.h"
#include "host/text/host_attributed_string.h"
#include "host/view/host_view.h"

// A view showing one measured value with its unit in the style of the
// styled value texts: large digits, a smaller decimal part, and a small unit
// either appended to the value, raised beside it, or in its own small label
// at the top right above the decimal digits. The consoles and the distance,
// tide, current and season views call a setter whenever the value changes.
//
// Format type 4 is this view's own: the value with its decimal part and the
// unit in the unit label at the top right, or, for a value without a decimal
// point, appended raised to the capitals. The other types are the styled
// texts' (0 to 3).
namespace host {
class Label;
}
class OrviTrackInfoData;

namespace brisel {

inline constexpr std::int32_t kValueLabelUnitAtTopRight = 4;

// How the value label places its text on the baseline when it shrinks.
enum class BaselineAdjustment { AlignBaselines = 0, AlignCenters = 1, None = 2 };

class OrviUILabel : public host::View {
public:
    // Made and set up (as from code).
    static std::shared_ptr<OrviUILabel> Make(const host::Rect& frame);
    explicit OrviUILabel(const host::Rect& frame);

    // The set-up: clear, unclipped, the value label filling the view (white,
    // centred, shrinking to half, following the width) and the unit label
    // with a zero frame (white, right-aligned). Made views run it once; a
    // view from an interface file runs it when it wakes.
    void initializeLabels();
    void awakeFromNib() { initializeLabels(); }

    host::Label& valueLabel() const { return *valueLabel_; }
    host::Label& unitLabel() const { return *unitLabel_; }
    bool autoShrink() const { return autoShrink_; }
    void setAutoShrink(bool shrink) { autoShrink_ = shrink; }
    BaselineAdjustment baselineAdjustment() const { return baseline_; }
    BaselineAdjustment unitBaselineAdjustment() const { return unitBaseline_; }

    void setValue(float value, const std::string& unit, const host::TextAttributes& attributes,
                  std::int32_t type = kValueLabelUnitAtTopRight);
    // Nothing shows "-:-".
    void setNumberValue(std::optional<float> value, const std::string& unit,
                        const host::TextAttributes& attributes, std::int32_t type);
    void setDepthValue(std::optional<float> value, const std::string& unit,
                       const host::TextAttributes& attributes);
    void setIntValue(float value, const std::optional<std::string>& unit,
                     const host::TextAttributes& attributes, std::int32_t type = 0);
    // Not clamped at 0 here.
    void setSpeedValue(float value, const std::string& unit, const host::TextAttributes& attributes,
                       std::int32_t type = 0);
    // A speed limit: a number, a text, or anything else (the label is
    // cleared); always black condensed bold 25, whatever the caller passes.
    using SpeedLimit = std::variant<std::monostate, double, std::string>;
    void setSpeedLimitsValue(const SpeedLimit& limit, std::int32_t type);
    void setTimeValue(std::int32_t seconds, const host::TextAttributes& attributes,
                      std::int32_t type = 0);
    void setTimeDate(host::Date date, const host::TextAttributes& attributes,
                     const std::optional<host::TimeZone>& zone = std::nullopt);
    void setDegreesValue(std::int32_t degrees, const host::TextAttributes& attributes);
    void setTrackInfoData(const OrviTrackInfoData* data, std::uint32_t layout,
                          const host::TextAttributes& attributes);

    // Left or right for both labels; anything else centres the value and
    // keeps the unit right-aligned.
    void setTextAlignment(host::TextAlignment alignment);
    void setBaselineAdjustment(BaselineAdjustment adjustment) { baseline_ = adjustment; }
    void setTextColor(const host::Color& color);
    // The value label takes the new size; the unit label keeps its frame.
    void setFrame(const host::Rect& frame) override;

private:
    void Shrink();
    void ShowUnitAtTopRight(host::AttributedString value, const std::string& unit, double divisor,
                            double minimum);

    std::shared_ptr<host::Label> valueLabel_;
    std::shared_ptr<host::Label> unitLabel_;
    bool autoShrink_ = true;
    BaselineAdjustment baseline_ = BaselineAdjustment::AlignBaselines;
    BaselineAdjustment unitBaseline_ = BaselineAdjustment::AlignBaselines;
};

}  // namespace brisel
