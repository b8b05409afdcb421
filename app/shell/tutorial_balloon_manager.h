#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "app/ui/orvi_pop_over_balloon.h"
#include "host/store/host_setting_value.h"

// Hint balloons: per screen class a list of hint events with how often each
// was shown, kept in the property list "TutorialDS" in the Documents folder
// (written atomically whenever a count changes), and the animated balloon
// that shows a hint's text. A hint is shown at most twice. Screens are known
// by their class names ("ChartViewController", "SetupViewController").
// Main thread; the shared manager is made under a lock.
namespace brisel {

class PopOverBalloonContainerView;

inline constexpr const char* kTutorialDSFileName = "TutorialDS";
inline constexpr const char* kTutorialEventKey = "kEvent";
inline constexpr const char* kTutorialCountKey = "kCount";
inline constexpr std::int64_t kTutorialBalloonTag = 2013;

class TutorialBalloonManager : public PopOverBalloonTouchDelegate,
                               public std::enable_shared_from_this<TutorialBalloonManager> {
public:
    static constexpr std::int64_t kMaxShowings = 2;

    static std::shared_ptr<TutorialBalloonManager> defaultManager();
    // The Documents folder the file lives in (none: the app home's), and a
    // fresh shared manager that reads it on its first use.
    static void SetDocumentsFolderForTests(std::optional<std::string> folder);
    static void ResetForTests();

    // Installs the screen's hint list once; stored counts survive. Writes
    // nothing.
    void registerObjectForTutorial(std::string_view screenClassName);
    // The hint to show (the named one, or the least shown without a name),
    // counted and written; the empty text when there is none to show.
    std::string getTutorialForObject(std::string_view screenClassName,
                                     const std::optional<std::string>& hintName);
    static std::int64_t getIndexForHintName(std::string_view hintName,
                                            const host::SettingValue::Array& list);
    // Takes the hint out of the lists (every screen's, in name order up to
    // the first empty list); the file is not written.
    void removeHint(std::string_view hintName, std::string_view screenClassName);
    // A container holding the hint's balloon, growing in; null for an empty
    // name or while the balloons are off.
    std::shared_ptr<PopOverBalloonContainerView> getTutorialBalloonForHint(
        const std::string& hintName);
    static std::string getStringForHint(std::string_view hintName);
    bool saveToDisk() const;

    void popOverBalloonDidInterceptTouch(PopOverBalloon& balloon,
                                         host::TapGestureRecognizer& tap) override;

    bool tutorialEnabled() const { return tutorialEnabled_; }
    void setTutorialEnabled(bool enabled) { tutorialEnabled_ = enabled; }
    const host::SettingValue::Dictionary& registeredControllers() const { return registered_; }

    struct Token {};
    explicit TutorialBalloonManager(Token);

private:
    std::string filePath() const;

    host::SettingValue::Dictionary registered_;
    bool tutorialEnabled_ = false;
};

}  // namespace brisel
