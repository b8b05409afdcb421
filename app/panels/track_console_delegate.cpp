#include "app/panels/track_console_delegate.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "app/ui/orvi_attributed_texts.h"
#include "app/ui/orvi_text_helpers.h"

namespace brisel {
namespace {

// The balloon stands this far above the console.
constexpr double kBalloonGapPt = 6;

// The caption of a statistic (a localisation key); none for a statistic the
// consoles give no caption, so that no value key ever shows as text.
std::string_view CaptionKey(std::string_view statistic) {
    struct Caption {
        std::string_view statistic;
        std::string_view caption;
    };
    static constexpr Caption kCaptions[] = {
        {"key_TotalDuration", "Total Time"},
        {"key_LastPointSpeed", "Speed"},
        {"key_MaxSpeed", "Max Speed"},
        {"key_AvgSpeed", "Average speed"},
        {"key_AvgSpeedMoving", "Avg Speed in Motion"},
        {"key_LastPointHeading", "COG"},
        {"key_Total_Distance", "Distance"},
        {"currentDepth", "Depth"},
    };
    for (const Caption& c : kCaptions) {
        if (c.statistic == statistic) return c.caption;
    }
    return {};
}

}  // namespace

OrviLayoutValue TrackConsoleDelegate::valueForKey(const std::string& key) const {
    OrviLayoutValue shown;
    if (const std::string_view caption = CaptionKey(key); !caption.empty()) {
        shown.title = LocalizedText(caption);
    }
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

namespace {

// The console's item shown in the balloon, in the receiver's coordinates:
// the cell of the item whose key the balloon is named after, else the whole
// console.
host::Rect BalloonAnchor(const host::View& balloon, const host::View& console,
                         host::View& receiver) {
    const auto* layout = dynamic_cast<const OrviLayoutView*>(&balloon);
    const auto* grid = dynamic_cast<const OrviLayoutView*>(&console);
    if (layout && grid && grid->collectionView()) {
        host::CollectionView& cells = *grid->collectionView();
        const auto& items = grid->layoutItems();
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].key != layout->identifier()) continue;
            const auto attributes = cells.collectionViewLayout().attributesForItem(
                cells, host::IndexPath{0, static_cast<int>(i)});
            if (attributes) return cells.convertRectTo(attributes->frame, &receiver);
            break;
        }
    }
    return console.superview() ? console.superview()->convertRectTo(console.frame(), &receiver)
                               : console.frame();
}

// `size` centred over `anchor` and just above its console's top, kept
// inside `area`; on whole points, so that the plate's edges stay sharp.
host::Rect AboveConsole(host::Size size, const host::Rect& anchor, double consoleTop,
                        const host::Rect& area) {
    const double x = std::clamp(std::round(anchor.midX() - size.width / 2), area.minX(),
                                std::max(area.minX(), area.maxX() - size.width));
    const double y = std::clamp(consoleTop - size.height - kBalloonGapPt, area.minY(),
                                std::max(area.minY(), area.maxY() - size.height));
    return host::Rect(x, y, size.width, size.height);
}

}  // namespace

void ConsoleBalloonHandler::presentBalloon(const std::shared_ptr<host::View>& balloon,
                                           const host::View& console, host::View& receiver) {
    dismissCurrentBalloon();
    if (!balloon) return;
    const host::Rect anchor = BalloonAnchor(*balloon, console, receiver);
    const double consoleTop =
        console.superview() ? console.superview()->convertRectTo(console.frame(), &receiver).minY()
                            : console.frame().minY();
    if (auto* layout = dynamic_cast<OrviLayoutView*>(balloon.get())) {
        // The plate moves inside the balloon, which is not yet in the
        // receiver: its frame is in the receiver's coordinates already.
        const host::Rect at = balloon->frame();
        const host::Rect plate = layout->contentFrame();
        const host::Rect placed =
            AboveConsole(plate.size, anchor, consoleTop, receiver.bounds().intersection(at));
        layout->setContentFrame(host::Rect(placed.minX() - at.minX(), placed.minY() - at.minY(),
                                           placed.width(), placed.height()));
    } else {
        balloon->setFrame(
            AboveConsole(balloon->frame().size, anchor, consoleTop, receiver.bounds()));
    }
    receiver.addSubview(balloon);
    current_ = balloon;
}

void ConsoleBalloonHandler::dismissCurrentBalloon() {
    if (current_) current_->removeFromSuperview();
    current_.reset();
}

}  // namespace brisel
