/*
 * Shows a formatted value and its unit with two labels: one fills the view and holds the value,
 * the other is a small one for a unit set apart. The setters have shared formatters build
 * attributed text, then pass it to the value label. Where the unit stands apart, its place is
 * worked out from measured text widths. Both labels live as long as the view and keep their
 * settings from one call to the next, so a setter has to reset what an earlier one may have
 * changed.
 */
#include "app/ui/orvi_ui_label.h"

#include <algorithm>
#include <cmath>

#include "app/ui/orvi_attributed_texts.h"
#include "app/ui/orvi_ui_color.h"
#include "app/ui/orvi_value_texts.h"
#include "host/text/host_text_layout.h"
#include "host/ui/host_label.h"

namespace brisel {
namespace {

double Width(const host::AttributedString& text) { return host::MeasureText(text).width; }

}  // namespace

// The constructor leaves both labels null and the setters use them unchecked, so a label has to be
// made here, where initializeLabels follows construction at once.
std::shared_ptr<OrviUILabel> OrviUILabel::Make(const host::Rect& frame) {
    auto label = std::make_shared<OrviUILabel>(frame);
    label->initializeLabels();
    return label;
}

OrviUILabel::OrviUILabel(const host::Rect& frame) : host::View(frame) {}

void OrviUILabel::initializeLabels() {
    setBackgroundColor(host::Color::clearColor());
    setClipsToBounds(false);
    autoShrink_ = true;
    // The origin is zero because the frame is in this view's own coordinates, not its parent's.
    valueLabel_ = std::make_shared<host::Label>(host::Rect{{0, 0}, frame().size});
    valueLabel_->setClipsToBounds(false);
    valueLabel_->setBackgroundColor(host::Color::clearColor());
    valueLabel_->setTextColor(host::Color::whiteColor());
    valueLabel_->setTextAlignment(host::TextAlignment::Center);
    valueLabel_->setLineBreakMode(host::LineBreakMode::TruncateTail);
    valueLabel_->setMinimumScaleFactor(0.5);
    valueLabel_->setAutoresizingMask(host::AutoresizingFlexibleWidth);
    // Starts without an area; the setters that place a unit apart give it a frame.
    unitLabel_ = std::make_shared<host::Label>(host::Rect{});
    unitLabel_->setTextAlignment(host::TextAlignment::Right);
    unitLabel_->setBackgroundColor(host::Color::clearColor());
    unitLabel_->setTextColor(host::Color::whiteColor());
    addSubview(valueLabel_);
    addSubview(unitLabel_);
}

// Reapplied by the setters because setDegreesValue turns shrinking on whatever autoShrink_ says.
void OrviUILabel::Shrink() { valueLabel_->setAdjustsFontSizeToFitWidth(autoShrink_); }

// Takes the unit's style from the value's first character and makes it smaller. A value with a
// decimal point gets its unit in the separate label; other values get it appended as raised text.
// The value is a copy, so appending does not reach the caller's text.
void OrviUILabel::ShowUnitAtTopRight(host::AttributedString value, const std::string& unit,
                                     double divisor, double minimum) {
    host::TextAttributes unitAttributes = value.attributesAt(0);
    // The font is dereferenced below, so a value without one borrows the default from
    // validateFontAttribute.
    if (!unitAttributes.font) unitAttributes.font = validateFontAttribute({}).attributes.font;
    const host::FontRef font = unitAttributes.font;
    // With divisor 5.5 and minimum 9, a 50-point value gives 9.09, rounded up to 10; a 40-point
    // value gives 8, raised to 9. Narrowing to float first drops tiny excesses that would
    // otherwise round up a whole point.
    const double us = std::max(
        static_cast<double>(std::ceil(static_cast<float>(font->pointSize() / divisor))), minimum);
    unitAttributes.font = font->withSize(us);
    if (value.text().find('.') != std::string::npos) {
        const host::AttributedString unitText = getAttributedString(unit, unitAttributes);
        valueLabel_->setNumberOfLines(1);
        valueLabel_->setAttributedText(value);
        const double labelWidth = valueLabel_->frame().size.width;
        const double valueWidth = Width(value);
        const double unitWidth = Width(unitText);
        // Lines up the unit's right edge with that of the centred value: label 100, value 60 and
        // unit 20 give x = 20 + 60 - 20 = 60, so both end at 80.
        double x = std::round((labelWidth - valueWidth) / 2 + valueWidth - unitWidth);
        // A value wider than the label would push the unit out: with value 130 x is 95, and 95 +
        // 20 passes 100, so x becomes 80.
        if (x + unitWidth > labelWidth) x = labelWidth - unitWidth;
        // The unit's width serves as its height too: it sits at the top.
        unitLabel_->setFrame({{x, 0}, {unitWidth, unitWidth}});
        unitLabel_->setAttributedText(unitText);
        return;
    }
    // Takes away the area left by an earlier decimal value, as the unit now belongs to the value's
    // text.
    unitLabel_->setFrame({});
    // `font` is still the full-size one: a cap height of 36 and a unit size of 10 raise the unit
    // by 26, towards the top of the digits.
    unitAttributes.baselineOffset = font->capHeight() - us;
    value.append(getAttributedString(" " + unit, unitAttributes));
    valueLabel_->setAttributedText(value);
}

void OrviUILabel::setValue(float value, const std::string& unit,
                           const host::TextAttributes& attributes, std::int32_t type) {
    Shrink();
    // The number is formatted without its unit here, since ShowUnitAtTopRight adds it; otherwise
    // it would appear twice.
    if (type == kValueLabelUnitAtTopRight) {
        ShowUnitAtTopRight(getAttributedStringForFloatingType(value, std::nullopt, attributes),
                           unit, 5.5, 9);
        return;
    }
    valueLabel_->setAttributedText(
        getAttributedStringForFloatingType(value, unit, attributes, type));
}

void OrviUILabel::setNumberValue(std::optional<float> value, const std::string& unit,
                                 const host::TextAttributes& attributes, std::int32_t type) {
    Shrink();
    if (type == kValueLabelUnitAtTopRight) {
        // The placeholder has no decimal point, so its unit is appended to it. In the other types
        // a missing value shows the placeholder alone.
        ShowUnitAtTopRight(
            value ? getAttributedStringForFloatingType(*value, std::nullopt, attributes)
                  : host::AttributedString("-:-", attributes),
            unit, 5, 10);
        return;
    }
    valueLabel_->setAttributedText(
        value ? getAttributedStringForFloatingType(*value, unit, attributes, type)
              : host::AttributedString("-:-", attributes));
}

void OrviUILabel::setDepthValue(std::optional<float> value, const std::string& unit,
                                const host::TextAttributes& attributes) {
    setNumberValue(value, unit, attributes, 0);
}

void OrviUILabel::setIntValue(float value, const std::optional<std::string>& unit,
                              const host::TextAttributes& attributes, std::int32_t type) {
    Shrink();
    valueLabel_->setAttributedText(
        getAttributedStringForIntegerType(value, unit, attributes, type));
}

void OrviUILabel::setSpeedValue(float value, const std::string& unit,
                                const host::TextAttributes& attributes, std::int32_t type) {
    setValue(value, unit, attributes, type);
}

void OrviUILabel::setSpeedLimitsValue(const SpeedLimit& limit, std::int32_t type) {
    Shrink();
    host::TextAttributes fixed;
    fixed.color = OrviUIColor::blackColor();
    fixed.font = OrviUIFont::condensedBoldFontOfSize(25);
    if (const double* number = std::get_if<double>(&limit)) {
        // Both branches set line count and scale, since the label keeps those of the previous
        // limit. The cast to long drops the fraction, so 55.9 shows as 55.
        valueLabel_->setNumberOfLines(1);
        valueLabel_->setMinimumScaleFactor(0.5);
        valueLabel_->setAttributedText(getAttributedStringForIntegerType(
            static_cast<float>(static_cast<long>(*number)), std::nullopt, fixed, type));
    } else if (const std::string* text = std::get_if<std::string>(&limit)) {
        valueLabel_->setNumberOfLines(2);
        valueLabel_->setMinimumScaleFactor(0.2);
        valueLabel_->setAttributedText(getAttributedString(*text, fixed));
    } else {
        valueLabel_->setText("");
    }
}

void OrviUILabel::setTimeValue(std::int32_t seconds, const host::TextAttributes& attributes,
                               std::int32_t type) {
    Shrink();
    valueLabel_->setAttributedText(getAttributedStringForTime(seconds, attributes, type));
}

void OrviUILabel::setTimeDate(host::Date date, const host::TextAttributes& attributes,
                              const std::optional<host::TimeZone>& zone) {
    Shrink();
    valueLabel_->setAttributedText(getAttributedStringForTimeDate(date, attributes, zone));
}

void OrviUILabel::setDegreesValue(std::int32_t degrees, const host::TextAttributes& attributes) {
    valueLabel_->setAdjustsFontSizeToFitWidth(true);
    valueLabel_->setNumberOfLines(1);
    valueLabel_->setAttributedText(
        getAttributedStringForDegreesType(static_cast<float>(degrees), attributes));
    // Clears a unit left by an earlier setter.
    unitLabel_->setText("");
}

void OrviUILabel::setTrackInfoData(const OrviTrackInfoData* data, std::uint32_t layout,
                                   const host::TextAttributes& attributes) {
    const TrackInfoTexts texts = getDictionaryForOrviTrackInfoData(data, layout, attributes);
    Shrink();
    baseline_ = BaselineAdjustment::AlignCenters;
    // A missing value becomes empty text, which also clears the previous one.
    host::AttributedString value = texts.value.value_or(host::AttributedString());
    valueLabel_->setAttributedText(value);
    unitLabel_->setFrame({});
    // Setting the unit apart wins when the layout contains both flags.
    if (orviLabelLayoutContains(layout, kLabelLayoutUnitApart) && texts.unit) {
        unitBaseline_ = BaselineAdjustment::AlignCenters;
        unitLabel_->setAdjustsFontSizeToFitWidth(autoShrink_);
        valueLabel_->setNumberOfLines(1);
        const double wV = Width(value);
        const double wD = texts.decimal ? Width(*texts.decimal) : 0;
        const host::Size unitSize = host::MeasureText(*texts.unit);
        const double wU = unitSize.width;
        const double w = valueLabel_->frame().size.width;
        const double gap = (w - wV) / 2;
        double x = 0;
        double width = wU;
        if (gap >= 0) {
            // The unit starts where the decimals do: label 100, value 60 and decimals 20 give gap
            // 20 and x = 60. A unit of 45 would end at 105, so its width is cut to 20 + 20 = 40,
            // ending at 100.
            x = std::round(wV - wD + gap);
            if (x + wU > w) width = wD + gap;
        } else {
            // The value overflows the label, so the unit takes the rightmost quarter: for 100, x =
            // 75 and width 25.
            width = std::round(w / 4);
            x = w - width;
        }
        unitLabel_->setFrame({{x, 0}, {width, unitSize.height}});
        unitLabel_->setAttributedText(*texts.unit);
    } else if (orviLabelLayoutContains(layout, kLabelLayoutUnitAppended) && texts.unit) {
        value.append(*texts.unit);
        valueLabel_->setAttributedText(value);
    }
}

void OrviUILabel::setTextAlignment(host::TextAlignment alignment) {
    if (alignment == host::TextAlignment::Left || alignment == host::TextAlignment::Right) {
        valueLabel_->setTextAlignment(alignment);
        unitLabel_->setTextAlignment(alignment);
        return;
    }
    // Every other alignment restores the initial pair, centred value and right-aligned unit.
    valueLabel_->setTextAlignment(host::TextAlignment::Center);
    unitLabel_->setTextAlignment(host::TextAlignment::Right);
}

void OrviUILabel::setTextColor(const host::Color& color) {
    valueLabel_->setTextColor(color);
    unitLabel_->setTextColor(color);
}

void OrviUILabel::setFrame(const host::Rect& frame) {
    host::View::setFrame(frame);
    // The check covers a frame set before initializeLabels has made the label.
    if (valueLabel_) valueLabel_->setFrame({{0, 0}, frame.size});
}

}  // namespace brisel
