/*
 * Picks which hint a screen may show, counts each showing in a property list, and builds the
 * balloon that carries the hint's text. A screen's list has to be registered before the screen is
 * asked for a hint, and choosing a hint and building its balloon are separate steps that do not
 * call each other. The lists are read from disk once, when the shared manager is made, and live in
 * registered_ from then on; a counted showing writes all of them back. A tap on a balloon returns
 * to the manager, which hides it and takes its container off the screen.
 */
#include "app/shell/tutorial_balloon_manager.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "app/shell/pop_over_balloon_container_view.h"
#include "app/ui/orvi_small_views.h"
#include "design/lumetta_palettes.h"
#include "host/bundle/host_app_home.h"
#include "host/bundle/host_bundle.h"
#include "host/store/host_property_list.h"
#include "host/text/host_font.h"
#include "host/ui/host_label.h"
#include "host/ui/host_scroll_view.h"

namespace brisel {
namespace {

// Both names are matched exactly and are also the keys the lists are saved under, so a renamed one
// no longer finds its stored counts.
constexpr const char* kChartScreenClass = "ChartViewController";
constexpr const char* kSetupScreenClass = "SetupViewController";
constexpr const char* kHintFontName = "HelveticaNeue-Bold";
constexpr double kHintFontSizePt = 20;
constexpr double kHintTextWidthPt = 140;
constexpr double kBalloonPointerHeightPt = 50;
constexpr double kPadPointerWidthPt = 27;
constexpr double kPhonePointerWidthPt = 35;
// Grown from nothing past its size, back under it and to rest.
constexpr double kStartScale = 0.000001;
constexpr double kGrowDurationS = 0.4;

// The hint is the name stored under kTutorialEventKey; textKey is what LocalizedString looks up.
// That key is the English sentence itself, so rewording it also changes the lookup.
struct HintText {
    const char* hint;
    const char* textKey;
};
constexpr HintText kHintTexts[] = {
    {"TrackHint", "Tap here to record your experience"},
    {"MenuHint", "Tap here to access Track archive"},
    {"GpsHint", "Tap here to center on your GPS position"},
    {"DistanceHint", "Tap here to measure distance between two points"},
    {"RouteHint", "Tap here to start routing"},
    {"SearchHint", "Tap here to search Vav Resorts and POI"},
    {"CameraHint", "Tap here to take geotagged picture"},
    {"TrackConsoleHint", "Tap on data to get more details"},
    {"GraphButtonHint", "Tap here to show diagrams"},
    {"PlaybackRunConsoleHint", "Tap to access the full list"},
};

// Guards the making and dropping of the shared manager and changes to the test folder. The lists
// inside the manager are not covered by it.
std::mutex& ManagerMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<TutorialBalloonManager>& Shared() {
    static std::shared_ptr<TutorialBalloonManager> manager;
    return manager;
}

// filePath reads this at each call, so a change also redirects later saves of a manager that
// somebody still holds.
std::optional<std::string>& DocumentsOverride() {
    static std::optional<std::string> folder;
    return folder;
}

host::SettingValue Entry(const std::string& hint) {
    return host::SettingValue::FromDictionary(
        {{kTutorialEventKey, host::SettingValue::String(hint)},
         {kTutorialCountKey, host::SettingValue::Integer(0)}});
}

// Null when the entry is no dictionary or has no event text. The pointer belongs to the entry and
// must not be used once the entry is replaced.
const std::string* EventOf(const host::SettingValue& entry) {
    const auto* dict = entry.AsDictionary();
    if (dict == nullptr) return nullptr;
    const auto it = dict->find(kTutorialEventKey);
    return it != dict->end() ? it->second.AsString() : nullptr;
}

// A missing or unusable count reads as 0, so such an entry is treated as not yet shown.
std::int64_t CountOf(const host::SettingValue& entry) {
    const auto* dict = entry.AsDictionary();
    if (dict == nullptr) return 0;
    const auto it = dict->find(kTutorialCountKey);
    return it != dict->end() ? it->second.ToInteger().value_or(0) : 0;
}

void SetCount(host::SettingValue& entry, std::int64_t count) {
    // The dictionary is copied, changed and put back whole, which keeps its other keys. An entry
    // that was no dictionary becomes one that holds the count alone.
    auto dict =
        entry.AsDictionary() != nullptr ? *entry.AsDictionary() : host::SettingValue::Dictionary{};
    dict.insert_or_assign(kTutorialCountKey, host::SettingValue::Integer(count));
    entry = host::SettingValue::FromDictionary(std::move(dict));
}

}  // namespace

std::shared_ptr<TutorialBalloonManager> TutorialBalloonManager::defaultManager() {
    std::lock_guard lock(ManagerMutex());
    auto& manager = Shared();
    // The manager must be owned by a shared_ptr, because getTutorialBalloonForHint calls
    // shared_from_this, which throws on an object without such an owner.
    if (manager == nullptr) manager = std::make_shared<TutorialBalloonManager>(Token{});
    return manager;
}

void TutorialBalloonManager::SetDocumentsFolderForTests(std::optional<std::string> folder) {
    std::lock_guard lock(ManagerMutex());
    DocumentsOverride() = std::move(folder);
    // The constructor is the one place that reads the file, so the old manager has to go before
    // lists from the new folder can appear.
    Shared().reset();
}

void TutorialBalloonManager::ResetForTests() {
    std::lock_guard lock(ManagerMutex());
    Shared().reset();
}

TutorialBalloonManager::TutorialBalloonManager(Token) {
    // A missing or unreadable file starts from no registrations; so does a
    // file that is not a dictionary of lists.
    host::SettingValue stored = host::SettingValue::FromDictionary({});
    if (host::ReadPropertyListFile(filePath(), stored) == host::PropertyListError::None) {
        if (const auto* dict = stored.AsDictionary()) {
            for (const auto& [name, list] : *dict) {
                // Values that are not lists are left out here, and therefore also vanish from the
                // file at the next save, which writes registered_ in full.
                if (list.AsArray() != nullptr) registered_.emplace(name, list);
            }
        }
    }
}

// Takes no lock: the constructor calls this while defaultManager holds ManagerMutex, and a
// std::mutex must not be locked twice by one thread.
std::string TutorialBalloonManager::filePath() const {
    const std::optional<std::string>& folder = DocumentsOverride();
    const std::string documents = folder ? *folder : host::AppHome::Shared().documents();
    return documents + "/" + kTutorialDSFileName;
}

void TutorialBalloonManager::registerObjectForTutorial(std::string_view screenClassName) {
    // A list already present wins, whether it came from the file or from an earlier call. A list
    // shortened by removeHint is therefore not filled up again.
    if (registered_.find(screenClassName) != registered_.end()) return;
    host::SettingValue::Array list;
    if (screenClassName == kChartScreenClass) {
        // The order decides what is offered first, as getTutorialForObject takes the first of
        // equal counts: a fresh list gives MenuHint on a pad or TrackHint elsewhere, then GpsHint,
        // DistanceHint and so on.
        list.push_back(Entry(IsIPad() ? "MenuHint" : "TrackHint"));
        for (const char* hint : {"GpsHint", "DistanceHint", "RouteHint", "SearchHint", "CameraHint",
                                 "TrackConsoleHint"}) {
            list.push_back(Entry(hint));
        }
    } else if (screenClassName != kSetupScreenClass) {
        // Other screens get no list, while the setup screen gets an empty one.
        // getTutorialForObject answers both with the empty text.
        return;
    }
    registered_.emplace(std::string(screenClassName),
                        host::SettingValue::FromArray(std::move(list)));
}

// Gives the first match, or -1 when no entry has that name; both callers test for a negative index
// before using it.
std::int64_t TutorialBalloonManager::getIndexForHintName(std::string_view hintName,
                                                         const host::SettingValue::Array& list) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string* event = EventOf(list[i]);
        if (event != nullptr && *event == hintName) return static_cast<std::int64_t>(i);
    }
    return -1;
}

std::string TutorialBalloonManager::getTutorialForObject(
    std::string_view screenClassName, const std::optional<std::string>& hintName) {
    if (screenClassName.empty()) return {};
    const auto it = registered_.find(screenClassName);
    if (it == registered_.end() || it->second.AsArray() == nullptr) return {};
    // The work is done on a copy, so the early returns below leave the stored list as it was.
    host::SettingValue::Array list = *it->second.AsArray();
    if (list.empty()) return {};
    std::int64_t index = -1;
    if (hintName.has_value()) {
        index = getIndexForHintName(*hintName, list);
    } else {
        // The least shown; of equal counts the first in the list.
        std::int64_t lowest = std::numeric_limits<std::int64_t>::max();
        for (std::size_t i = 0; i < list.size(); ++i) {
            // With counts 1, 0, 0 the second entry is chosen. Seven fresh entries are thus offered
            // once each in list order, then once more, and the fifteenth call finds the lowest
            // count at 2 and gives nothing.
            if (CountOf(list[i]) < lowest) {
                lowest = CountOf(list[i]);
                index = static_cast<std::int64_t>(i);
            }
        }
    }
    if (index < 0) return {};
    host::SettingValue& entry = list[static_cast<std::size_t>(index)];
    const std::int64_t count = CountOf(entry);
    if (count >= kMaxShowings) return {};
    const std::string* event = EventOf(entry);
    // The name is copied out before SetCount replaces the dictionary that event points into.
    const std::string answer = event != nullptr ? *event : std::string();
    SetCount(entry, count + 1);
    // The raised count is stored in memory first and stands even if the write that follows fails.
    it->second = host::SettingValue::FromArray(std::move(list));
    (void)saveToDisk();
    return answer;
}

void TutorialBalloonManager::removeHint(std::string_view hintName, std::string_view) {
    for (auto& [name, value] : registered_) {
        const auto* list = value.AsArray();
        if (list == nullptr || list->empty()) break;
        const std::int64_t index = getIndexForHintName(hintName, *list);
        if (index < 0) continue;
        // The list pointer refers to the value being replaced, so the shorter list is built
        // separately and assigned last.
        host::SettingValue::Array shorter = *list;
        shorter.erase(shorter.begin() + index);
        value = host::SettingValue::FromArray(std::move(shorter));
    }
}

std::string TutorialBalloonManager::getStringForHint(std::string_view hintName) {
    for (const HintText& h : kHintTexts) {
        if (hintName == h.hint) return host::Bundle::Main().LocalizedString(h.textKey);
    }
    return {};
}

bool TutorialBalloonManager::saveToDisk() const {
    return host::WritePropertyListFile(filePath(),
                                       host::SettingValue::FromDictionary(registered_)) ==
           host::PropertyListError::None;
}

std::shared_ptr<PopOverBalloonContainerView> TutorialBalloonManager::getTutorialBalloonForHint(
    const std::string& hintName) {
    // The balloons are off until setTutorialEnabled(true). This switch does not affect
    // getTutorialForObject, which goes on counting showings.
    if (hintName.empty() || !tutorialEnabled_) return nullptr;
    const std::string text = getStringForHint(hintName);
    const bool pad = IsIPad();

    auto container = std::make_shared<PopOverBalloonContainerView>(host::Rect{0, 0, 2, 2});
    container->ballonMustDisappear = true;
    container->containerMustRemove = true;
    container->balloonIsDismissedTappingOnIt = true;
    container->setTag(kTutorialBalloonTag);

    const host::FontRef font = host::Font::named(kHintFontName, kHintFontSizePt);
    // The height is left open so that the wrapped text decides it. A measured 131.2 by 47.3
    // becomes 132 by 48, the content 182 by 58 and the label 152 by 58, which centring puts 15
    // points in from either side.
    const host::Size measured = OrviSizeWithFont(
        text, font, host::Size{kHintTextWidthPt, std::numeric_limits<double>::max()},
        host::LineBreakMode::WordWrap);
    const double w = std::ceil(measured.width);
    const double h = std::ceil(measured.height);
    auto content = std::make_shared<host::View>(host::Rect{0, 0, w + 50, h + 10});
    auto scroll = std::make_shared<host::ScrollView>(host::Rect{0, 0, w + 50, h + 10});
    scroll->setContentSize({w, h});
    auto label = std::make_shared<host::Label>(host::Rect{0, 0, w + 20, h + 10});
    label->setFont(font);
    label->setTextAlignment(host::TextAlignment::Center);
    label->setLineBreakMode(host::LineBreakMode::WordWrap);
    label->setNumberOfLines(5);
    label->setBackgroundColor(host::Color::clearColor());
    label->setTextColor(host::Color::whiteColor());
    label->setText(text);
    label->setCenter(content->bounds().center());
    scroll->addSubview(label);
    content->addSubview(scroll);

    const auto balloon = PopOverBalloon::initWithContent(content, !pad);
    balloon->setCenter(container->bounds().center());
    balloon->setTapDelegate(shared_from_this());
    const host::Color grey = lumetta::CommonPalette::tertiary_grey();
    balloon->setBallonColor(grey);
    balloon->setPointerColor(grey);
    balloon->setMyLayerPointerHeight(kBalloonPointerHeightPt);
    balloon->setMyLayerPointerWidth(pad ? kPadPointerWidthPt : kPhonePointerWidthPt);
    balloon->setPointerPosition(pad ? 3 : 5);
    container->addSubview(balloon);

    // A scale of exactly zero has no inverse, so the balloon starts at a millionth of its size
    // instead.
    balloon->setTransform(host::AffineTransform::scale(kStartScale, kStartScale));
    host::ViewAnimationOptions options;
    options.durationS = kGrowDurationS;
    // The animation blocks capture a plain pointer and so add no owner to the balloon.
    PopOverBalloon* raw = balloon.get();
    // Start and length are fractions of the 0.4 seconds: up to 1.2 by 0.2 s, down to 0.9 by 0.3 s,
    // and at its own size by 0.4 s.
    host::View::animateKeyframes(options, [raw] {
        host::View::addKeyframe(
            0, 0.5, [raw] { raw->setTransform(host::AffineTransform::scale(1.2, 1.2)); });
        host::View::addKeyframe(
            0.5, 0.25, [raw] { raw->setTransform(host::AffineTransform::scale(0.9, 0.9)); });
        host::View::addKeyframe(0.75, 0.25, [raw] { raw->setTransform({}); });
    });
    return container;
}

void TutorialBalloonManager::popOverBalloonDidInterceptTouch(PopOverBalloon& balloon,
                                                             host::TapGestureRecognizer&) {
    balloon.hideAnimatedBalloon();
    // A balloon placed in some other kind of view, or in none, is just hidden. The balloon is not
    // touched after the removal, since its container may have been what kept it alive.
    if (auto* container = dynamic_cast<PopOverBalloonContainerView*>(balloon.superview())) {
        container->removeFromSuperview();
    }
}

}  // namespace brisel
