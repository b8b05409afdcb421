/*
 * Runs start-up as nested closures, each queued by the one before, with results passed on through
 * the settings store and a few members under one mutex. PrepareVersions records the previous run's
 * version, which RestoreCoverage reads later to decide on a rebuild, and sets the flag that the
 * file steps are given. startApplication closes the chain by counting it and telling the delegate.
 * The closures capture the object itself, so it must outlive the chains it has started.
 */
#include "app/shell/application_setup.h"

#include <cstdio>
#include <utility>

#include "app/shell/shell_engine.h"
#include "app/sync/map_loader.h"
#include "app/ui/orvi_system_utilities.h"
#include "host/runloop/host_global_queue.h"
#include "host/runloop/host_main_queue.h"
#include "host/store/host_settings_store.h"

namespace brisel {
namespace {

constexpr const char* kOldVersionKey = "old_version_key";
constexpr const char* kVersionNumberKey = "versionNumber";
constexpr const char* kLegacyVersionKey = "version";
constexpr const char* kCoverageRestoredKey = "CoverageRestored";
constexpr const char* kParametersKey = "QuenmarSettings";
constexpr int kGpsFirstFixTimeoutS = 30;

// Releases whose coverage database an upgrade must rebuild.
constexpr const char* kCoverageRebuildVersions[] = {"2.3", "2.3.1", "10.2", "10.3.1"};

}  // namespace

ApplicationSetup::ApplicationSetup(ApplicationSetupContext context)
    : context_(std::move(context)) {}

void ApplicationSetup::setDelegate(std::weak_ptr<ApplicationSetupDelegate> delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

int ApplicationSetup::chainsEnded() const {
    std::lock_guard lock(mutex_);
    return chainsEnded_;
}

void ApplicationSetup::startSetup() {
    host::SettingsStore* defaults = context_.defaults;
    if (defaults != nullptr) {
        // A first launch in the United States shows navaids the way charts
        // there draw them, when the feature is switched on.
        if (!defaults->HasStoredValue(kOldVersionKey) && context_.isRirAidSwitchEnabled &&
            context_.isRirAidSwitchEnabled() && context_.countryCode == "US" &&
            context_.engine != nullptr) {
            // The missing key marks a first launch only because PrepareVersions, which writes it,
            // is queued further down; were it run earlier, this branch would never be taken.
            context_.engine->setMapPresentationType(1);
        }
        // Old releases kept the version as a float under "version".
        const float legacy = defaults->Float(kLegacyVersionKey);
        // One decimal hides the float's inexactness: 2.3 is held as about 2.2999999 and comes out
        // as "2.3". This has to happen before PrepareVersions, which would otherwise find no
        // version string, take the bundle's and miss the upgrade.
        if (legacy != 0.0f) {
            char text[32];
            std::snprintf(text, sizeof text, "%.1f", static_cast<double>(legacy));
            defaults->SetString(kVersionNumberKey, text);
            defaults->Remove(kLegacyVersionKey);
        }
    }
    host::global_queue::async(host::QueuePriority::Background, [this] {
        PrepareVersions();
        bool raised = false;
        {
            // The flag is copied out so that the lock is not held during the file work below.
            std::lock_guard lock(mutex_);
            raised = versionRaised_;
        }
        if (context_.prepareFiles) context_.prepareFiles(raised);
        // Blocks this background thread only; nothing on the main queue
        // waits for step 1.
        host::main_queue::postSync([this] {
            if (context_.startGps) context_.startGps(kGpsFirstFixTimeoutS);
        });
        if (raised && context_.deletePanoramicPhotoCache) context_.deletePanoramicPhotoCache();
        if (context_.setNGSRFiles) context_.setNGSRFiles();
        host::main_queue::postAfter(host::Duration::zero(), [this] {
            configureQuenmar();
            host::global_queue::async(host::QueuePriority::Background, [this] {
                if (context_.engine != nullptr) context_.engine->checkAndRecoveryCoverage();
                host::main_queue::post([this] {
                    initializeQuenmar();
                    startApplication();
                });
            });
        });
    });
}

// The version bookkeeping that starts step 1: "old_version_key" is the
// previous run's version before anything compares versions.
void ApplicationSetup::PrepareVersions() {
    host::SettingsStore* defaults = context_.defaults;
    if (defaults == nullptr) return;
    // A launch with no stored version takes the bundle's and so does not count as an upgrade. A
    // number already stored is left as it is, even when the bundle is newer: PrepareLaunchFiles
    // still compares this key with an earlier release.
    if (!defaults->String(kVersionNumberKey)) {
        defaults->SetString(kVersionNumberKey, context_.bundleVersion);
    }
    const std::optional<std::string> stored = defaults->String(kVersionNumberKey);
    defaults->SetString(kOldVersionKey, stored.value_or(std::string()));
    std::lock_guard lock(mutex_);
    // Set only when the stored version is the lower one: 10.2 stored with 10.3.1 in the bundle
    // sets it, equal versions or a downgrade clear it.
    versionRaised_ = CompareVersionStrings(stored, context_.bundleVersion) == -1;
}

void ApplicationSetup::configureQuenmar() {
    std::call_once(configured_, [this] {
        host::SettingValue::Dictionary parameters;
        if (context_.buildParameters) parameters = context_.buildParameters();
        if (context_.defaults != nullptr) {
            context_.defaults->Set(kParametersKey, host::SettingValue::FromDictionary(parameters));
        }
        // Added after the stored copy: the identifier is never persisted with
        // the parameters.
        if (context_.deviceIdentifier) {
            parameters.insert_or_assign("deviceID",
                                        host::SettingValue::String(context_.deviceIdentifier()));
        }
        // Returning here still uses up the once flag: the parameters have been stored, but a later
        // call will not configure anything.
        if (context_.engine == nullptr) return;
        context_.engine->setDefaultParameters(parameters);
        if (context_.changeFolderPath) context_.changeFolderPath();
        // The order matters: the engine has its parameters and the old folders have been moved
        // before it is configured, and coverage is restored only afterwards, into the configured
        // engine.
        context_.engine->configure(context_.developerConfiguration);
        RestoreCoverage();
    });
}

void ApplicationSetup::RestoreCoverage() {
    host::SettingsStore* defaults = context_.defaults;
    if (defaults == nullptr) return;
    // A missing key counts as restored, so an installation that never needed a rebuild does not
    // start one. Only a stored false, left by an unfinished rebuild, asks for it again.
    const bool restored = defaults->HasStoredValue(kCoverageRestoredKey)
                              ? defaults->Bool(kCoverageRestoredKey)
                              : true;
    const std::optional<std::string> old = defaults->String(kOldVersionKey);
    if (!old) return;
    bool restore = !restored;
    if (CompareVersionStrings(old, context_.bundleVersion) == -1) {
        // Both conditions must hold: the previous version is older than the bundle and equals an
        // entry of the list. Coming from 10.2 to a later release rebuilds; coming from 10.1 does
        // not.
        for (const char* version : kCoverageRebuildVersions) {
            if (CompareVersionStrings(old, std::string(version)) == 0) {
                // Stored and synchronized before the rebuild begins. If the app ends midway, the
                // next launch finds false and rebuilds, even though its previous version may no
                // longer be on the list.
                defaults->SetBool(kCoverageRestoredKey, false);
                (void)defaults->Synchronize();
                restore = true;
                break;
            }
        }
    }
    if (!restore) return;
    // A failed restore stores nothing, so the next launch tries again.
    if (context_.engine->restoreTileCoverageWithPath(context_.homeRoot + "/Library/Charts/")) {
        defaults->SetBool(kCoverageRestoredKey, true);
        (void)defaults->Synchronize();
    }
}

void ApplicationSetup::initializeQuenmar() {
    std::call_once(initialized_, [this] {
        if (context_.engine == nullptr) return;
        // The engine is started before the weather parameter and the bundled charts are handed
        // over; all of this happens once per setup object, however often the chain runs.
        context_.engine->start();
        context_.engine->setParameterValue(host::SettingValue::Bool(false), "weatherMode");
        // The charts that come with the app rather than the tile downloads:
        // its harbour plans and the basemaps (the world overview among them).
        MapLoader::addPlani();
        MapLoader::addBasemapsFromPath(context_.homeRoot + "/Library/Charts/MBM");
        if (context_.defaults != nullptr) (void)context_.defaults->Synchronize();
    });
}

void ApplicationSetup::startApplication() {
    if (context_.engine != nullptr && context_.defaults != nullptr) {
        host::SettingsStore& defaults = *context_.defaults;
        context_.engine->setMetersPerUnits(defaults.Float("Zoom"));
        const auto toInt32 = [&](const char* key) {
            // A stored value that does not fit 32 bits becomes 0 instead of wrapping: 2147483648
            // gives 0, not -2147483648. Each coordinate is checked by itself, so one may fall to 0
            // while the other is kept.
            const std::int64_t value = defaults.Integer(key);
            return value < INT32_MIN || value > INT32_MAX ? 0 : static_cast<std::int32_t>(value);
        };
        context_.engine->setGeoCenter(toInt32("Center-x"), toInt32("Center-y"));
        context_.engine->setParameterValue(host::SettingValue::Bool(true), "lsdActive");
    }
    std::shared_ptr<ApplicationSetupDelegate> delegate;
    {
        // The delegate is made a strong reference under the lock and called after it is released:
        // it stays alive during the call, and it may call setDelegate or chainsEnded without
        // deadlocking on the mutex. The count rises even without a delegate, and before the
        // delegate is told, so a caller that waits on it may go on before the callback has
        // finished.
        std::lock_guard lock(mutex_);
        delegate = delegate_.lock();
        ++chainsEnded_;
    }
    if (delegate != nullptr && delegate->RespondsToApplicationDidEndSetup()) {
        delegate->applicationDidEndSetup();
    }
}

}  // namespace brisel
