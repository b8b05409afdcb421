#include "app/panels/track_console_delegate.h"

#include <algorithm>

#include "app/ui/orvi_attributed_texts.h"
#include "app/ui/orvi_text_helpers.h"

namespace brisel {
namespace {

// The balloon stands this far above the console.
constexpr double kBalloonGapPt = 6;

}  // namespace

OrviLayoutValue TrackConsoleDelegate::valueForKey(const std::string& key) const {
    OrviLayoutValue shown;
    shown.title = LocalizedText(key);
    const auto it = values_.find(key);
    if (it == values_.end() || it->second.getType() == 0) return shown;
    const TrackInfoTexts texts =
        getDictionaryForOrviTrackInfoData(&it->second, kLabelLayoutUnitApart, {});
    // The value's text carries its decimals already; the separate decimal
    // piece is for labels that draw them smaller.
    if (texts.value) shown.value = texts.value->text();
    // The cell sets the unit apart itself.
    if (texts.unit) {
        const std::string& unit = texts.unit->text();
        const auto first = unit.find_first_not_of(' ');
        const auto last = unit.find_last_not_of(' ');
        if (first != std::string::npos) shown.unit = unit.substr(first, last - first + 1);
    }
    return shown;
}

void ConsoleBalloonHandler::presentBalloon(const std::shared_ptr<host::View>& balloon,
                                           const host::View& console, host::View& receiver) {
    dismissCurrentBalloon();
    if (!balloon) return;
    const host::Rect at = console.superview()
                              ? console.superview()->convertRectTo(console.frame(), &receiver)
                              : console.frame();
    host::Rect frame = balloon->frame();
    frame.origin.x = std::clamp(at.midX() - frame.width() / 2, 0.0,
                                std::max(0.0, receiver.bounds().width() - frame.width()));
    frame.origin.y = std::max(0.0, at.minY() - frame.height() - kBalloonGapPt);
    balloon->setFrame(frame);
    receiver.addSubview(balloon);
    current_ = balloon;
}

void ConsoleBalloonHandler::dismissCurrentBalloon() {
    if (current_) current_->removeFromSuperview();
    current_.reset();
}

}  // namespace brisel
