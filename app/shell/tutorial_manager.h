#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "host/controller/host_table_view_controller.h"

// Step-by-step tutorials: a typed sequence of steps, each owned by one
// screen class and completed when the user does what it teaches there. The
// manager keeps at most one tutorial loaded and records in the user
// defaults that a type has been shown, so that it starts by itself once.
// One type exists, 0, the map tiles download: its one step belongs to the
// main menu. Main thread.
namespace host {
class SettingsStore;
}

namespace brisel {

inline constexpr const char* kTutorialUserDefaultKeyTilesDownload =
    "TutorialUserDefaultKeyTilesDownload";
inline constexpr const char* kHideTutorialKey = "hideTutorialKey";
inline constexpr int kTutorialTypeTilesDownload = 0;

// The user defaults the tutorials keep their marks in: the standard store,
// or the one a test gives (null: the standard store again).
host::SettingsStore& TutorialDefaults();
void SetTutorialDefaultsForTests(host::SettingsStore* defaults);

// A screen class as a step's owner: its name and whether a controller is of
// that class or one derived from it.
struct TutorialOwner {
    std::string name;
    bool (*isInstance)(const host::ViewController&) = nullptr;

    template <class Screen>
    static TutorialOwner of(std::string name) {
        return {std::move(name), [](const host::ViewController& c) {
                    return dynamic_cast<const Screen*>(&c) != nullptr;
                }};
    }
};

class TutorialStep {
public:
    static std::shared_ptr<TutorialStep> tutorialStepWithOwner(TutorialOwner owner,
                                                               std::int64_t index);
    // "stepKey" and the index.
    static std::string stepKeyForIndex(std::int64_t index);

    std::int64_t index() const { return index_; }
    const std::string& stepKey() const { return stepKey_; }
    const TutorialOwner& owner() const { return owner_; }
    bool completed() const { return completed_; }
    void setCompleted(bool completed) { completed_ = completed; }

private:
    TutorialOwner owner_;
    std::int64_t index_ = 0;
    std::string stepKey_;
    bool completed_ = false;
};

class Tutorial {
public:
    static std::shared_ptr<Tutorial> tutorialWithType(int type);
    explicit Tutorial(int type);

    // Type 0: one step owned by the main menu; other types have none.
    void initializeTutorialFlow();
    void addTutorialStep(const std::shared_ptr<TutorialStep>& step);
    void nextStep() { ++stepIndex_; }

    int type() const { return type_; }
    const std::string& title() const { return title_; }
    const std::map<std::string, std::shared_ptr<TutorialStep>>& tutorialFlow() const {
        return flow_;
    }
    std::int64_t stepIndex() const { return stepIndex_; }

private:
    int type_ = 0;
    std::string title_;
    std::map<std::string, std::shared_ptr<TutorialStep>> flow_;
    std::int64_t stepIndex_ = 0;
};

class TutorialManager {
public:
    static TutorialManager& defaultManager();
    // Lets the shared manager go, so that each test starts with none loaded.
    static void ResetForTests();

    bool tutorialShownForType(int type) const;
    // Loads the tutorial and, when that worked, records it as shown at once.
    // The alert flag and the delegate change nothing.
    void showTutorialWithType(int type, bool alert, const void* delegate);
    // False while a tutorial is loaded.
    bool loadTutorialWithType(int type);
    void unloadTutorial();
    std::shared_ptr<TutorialStep> getCurrentStep() const;
    // The current step when `screen` is of its owner class.
    std::shared_ptr<TutorialStep> getTutorialStepForOwner(const host::ViewController& screen) const;
    // Marks the current step; the last one completes and unloads the tutorial.
    void stepCompleted();
    void tutorialCancelledByUser();
    void tutorialCompletedForType(int type);

    const std::shared_ptr<Tutorial>& currentTutorial() const { return current_; }
    bool isActive() const { return active_; }

private:
    TutorialManager() = default;

    std::shared_ptr<Tutorial> current_;
    bool active_ = false;
};

// The list page that starts a tutorial by hand.
class TutorialTableViewController : public host::TableViewController {
public:
    TutorialTableViewController();

    const std::vector<std::string>& tutorials() const { return tutorials_; }

    void viewDidLoad() override;
    std::uint32_t supportedInterfaceOrientations() const override;
    // Row r: the page's stack goes and tutorial r starts.
    void didSelectRow(int row);

private:
    class Source;
    std::vector<std::string> tutorials_;
    std::shared_ptr<Source> source_;
};

}  // namespace brisel
