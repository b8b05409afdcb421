/*
 * Runs one step-by-step tutorial at a time and remembers in the user defaults that it has been
 * shown. Choosing a row on the list page loads the tutorial of that number and writes the mark
 * straight away, before a step is done. A screen can then ask whether the current step is its own,
 * and reporting the step as completed moves on or, after the last one, unloads the tutorial. The
 * loaded tutorial is shared state of the single manager, so a second one cannot start until the
 * first is completed, cancelled or unloaded.
 */
#include "app/shell/tutorial_manager.h"

#include <atomic>
#include <utility>
#include <vector>

#include "app/shell/main_menu_view_controller.h"
#include "app/shell/orvi_chart_screen.h"
#include "app/ui/orvi_small_views.h"
#include "host/bundle/host_bundle.h"
#include "host/controller/host_navigation_controller.h"
#include "host/store/host_settings_store.h"
#include "host/ui/host_label.h"
#include "host/ui/host_table_view.h"
#include "host/window/host_interface_orientation.h"

namespace brisel {
namespace {

// Null stands for the standard store. The pointer is not owned, so a store given by a test must
// outlive its use or be replaced by null first.
std::atomic<host::SettingsStore*> gDefaults{nullptr};

// The shared manager; made on first use, let go by tests.
std::unique_ptr<TutorialManager>& SharedManager() {
    static std::unique_ptr<TutorialManager> manager;
    return manager;
}

std::string TutorialText(const char* key) { return host::Bundle::Main().LocalizedString(key); }

// Used both to ask for a reusable cell and to make a new one; the two must agree for a cell to be
// found again.
constexpr const char* kCellIdentifier = "Cell";

}  // namespace

host::SettingsStore& TutorialDefaults() {
    host::SettingsStore* defaults = gDefaults.load();
    return defaults != nullptr ? *defaults : host::SettingsStore::Standard();
}

void SetTutorialDefaultsForTests(host::SettingsStore* defaults) { gDefaults.store(defaults); }

// --- steps and tutorials

std::string TutorialStep::stepKeyForIndex(std::int64_t index) {
    // Steps are found by this key and not by walking the map, whose text order would put
    // "stepKey10" before "stepKey2".
    return "stepKey" + std::to_string(index);
}

std::shared_ptr<TutorialStep> TutorialStep::tutorialStepWithOwner(TutorialOwner owner,
                                                                  std::int64_t index) {
    auto step = std::make_shared<TutorialStep>();
    step->owner_ = std::move(owner);
    step->index_ = index;
    step->stepKey_ = stepKeyForIndex(index);
    return step;
}

std::shared_ptr<Tutorial> Tutorial::tutorialWithType(int type) {
    return std::make_shared<Tutorial>(type);
}

// The flow depends on type_, which is therefore set before the steps are built.
Tutorial::Tutorial(int type) : type_(type) { initializeTutorialFlow(); }

void Tutorial::initializeTutorialFlow() {
    std::vector<TutorialOwner> owners;
    if (type_ == kTutorialTypeTilesDownload) {
        owners.push_back(TutorialOwner::of<MainMenuViewController>("MainMenuViewController"));
    }
    // Each step's index is its place in owners, so the keys run from 0 without gaps, as
    // getCurrentStep and the count in stepCompleted require.
    for (std::size_t i = 0; i < owners.size(); ++i) {
        addTutorialStep(
            TutorialStep::tutorialStepWithOwner(owners[i], static_cast<std::int64_t>(i)));
    }
}

void Tutorial::addTutorialStep(const std::shared_ptr<TutorialStep>& step) {
    // A second step with the same key replaces the first, and null is ignored.
    if (step != nullptr) flow_[step->stepKey()] = step;
}

// --- the manager

TutorialManager& TutorialManager::defaultManager() {
    auto& manager = SharedManager();
    // The constructor is private, which std::make_unique could not reach.
    if (manager == nullptr) manager.reset(new TutorialManager());
    return *manager;
}

void TutorialManager::ResetForTests() { SharedManager().reset(); }

bool TutorialManager::tutorialShownForType(int type) const {
    if (type != kTutorialTypeTilesDownload) return false;
    return TutorialDefaults().Bool(kTutorialUserDefaultKeyTilesDownload);
}

void TutorialManager::showTutorialWithType(int type, bool, const void*) {
    // A refused load records nothing, so asking for a tutorial while another is loaded leaves the
    // marks untouched.
    if (loadTutorialWithType(type)) tutorialCompletedForType(type);
}

bool TutorialManager::loadTutorialWithType(int type) {
    if (current_ != nullptr) return false;
    current_ = Tutorial::tutorialWithType(type);
    active_ = true;
    return true;
}

void TutorialManager::unloadTutorial() {
    current_.reset();
    active_ = false;
}

std::shared_ptr<TutorialStep> TutorialManager::getCurrentStep() const {
    if (current_ == nullptr) return nullptr;
    const auto& flow = current_->tutorialFlow();
    // Null when the index has no step, as with a type whose flow is empty.
    const auto it = flow.find(TutorialStep::stepKeyForIndex(current_->stepIndex()));
    return it != flow.end() ? it->second : nullptr;
}

std::shared_ptr<TutorialStep> TutorialManager::getTutorialStepForOwner(
    const host::ViewController& screen) const {
    auto step = getCurrentStep();
    // An owner made without TutorialOwner::of has no class test and matches no screen.
    if (step == nullptr || step->owner().isInstance == nullptr) return nullptr;
    return step->owner().isInstance(screen) ? step : nullptr;
}

void TutorialManager::stepCompleted() {
    if (current_ == nullptr) return;
    if (const auto step = getCurrentStep()) step->setCompleted(true);
    const auto steps = static_cast<std::int64_t>(current_->tutorialFlow().size());
    // With one step the index is 0 and 0 + 1 equals the size, so the first completion is also the
    // last. The type is recorded before unloading, because unloadTutorial lets go of the tutorial
    // it is read from.
    if (current_->stepIndex() + 1 == steps) {
        tutorialCompletedForType(current_->type());
        unloadTutorial();
    } else {
        current_->nextStep();
    }
}

void TutorialManager::tutorialCancelledByUser() {
    if (current_ == nullptr) return;
    // Cancelling leaves the same marks as completing, but the current step is not set to
    // completed.
    tutorialCompletedForType(current_->type());
    unloadTutorial();
}

void TutorialManager::tutorialCompletedForType(int type) {
    if (type != kTutorialTypeTilesDownload) return;
    host::SettingsStore& defaults = TutorialDefaults();
    // The hide mark is written on every call, the shown mark just when it is not yet set. Other
    // types leave no mark, and tutorialShownForType answers false for them.
    defaults.SetBool(kHideTutorialKey, true);
    (void)defaults.Synchronize();
    if (!defaults.Bool(kTutorialUserDefaultKeyTilesDownload)) {
        defaults.SetBool(kTutorialUserDefaultKeyTilesDownload, true);
        (void)defaults.Synchronize();
    }
}

// --- the list page

class TutorialTableViewController::Source final : public host::TableViewDataSource,
                                                  public host::TableViewDelegate {
public:
    // The owner is held by a plain pointer, since the page itself owns this object through
    // source_.
    explicit Source(TutorialTableViewController* owner) : owner_(owner) {}
    int numberOfSections(host::TableView&) override { return 1; }
    // Fixed at one to match the single title added in the page's constructor; a further title
    // needs this count raised as well.
    int numberOfRows(host::TableView&, int) override { return 1; }
    host::TableViewCellRef cellForRow(host::TableView& table, host::IndexPath path) override {
        host::TableViewCellRef cell = table.dequeueReusableCell(kCellIdentifier);
        if (cell == nullptr) {
            cell = std::make_shared<host::TableViewCell>(host::TableViewCell::Style::Default,
                                                         kCellIdentifier);
        }
        // A negative row turns into a very large number here and fails the size check with the
        // others that are out of range. The cell is then returned with its text unchanged.
        const auto row = static_cast<std::size_t>(path.row);
        if (owner_ != nullptr && row < owner_->tutorials_.size()) {
            cell->textLabel().setText(owner_->tutorials_[row]);
        }
        return cell;
    }
    void didSelectRow(host::TableView&, host::IndexPath path) override {
        if (owner_ != nullptr) owner_->didSelectRow(path.row);
    }
    TutorialTableViewController* owner_;
};

TutorialTableViewController::TutorialTableViewController() {
    setTitle(TutorialText("Tutorial"));
    tutorials_.push_back(TutorialText("TilesDownloadTutorialTitleLocalizedKey"));
}

void TutorialTableViewController::viewDidLoad() {
    host::TableViewController::viewDidLoad();
    // Keeping it in source_ ties its life to the page, whatever hold the table has on it.
    source_ = std::make_shared<Source>(this);
    tableView().setDataSource(source_);
    tableView().setTableDelegate(source_);
}

std::uint32_t TutorialTableViewController::supportedInterfaceOrientations() const {
    return IsIPad() ? host::kInterfaceOrientationMaskAll : host::kInterfaceOrientationMaskPortrait;
}

void TutorialTableViewController::didSelectRow(int row) {
    // Without a navigation controller nothing is dismissed, yet the tutorial still starts. The row
    // number is passed on as the type, so the order of the titles must follow the type numbers:
    // row 0 is the tiles download.
    if (host::NavigationController* navigation = navigationController()) {
        navigation->dismiss(true);
    }
    TutorialManager::defaultManager().showTutorialWithType(row, true, DefaultChartScreen().get());
}

}  // namespace brisel
