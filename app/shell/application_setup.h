#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "host/store/host_setting_value.h"

// The start-up chain: from the first page's startSetup to a started engine
// with the last map restored. It alternates between the background global
// queue (file work, the coverage flush) and the main queue (engine calls):
//   1 background: file preparation, GPS start (waits for the main queue),
//                 photo-cache clean-up after an upgrade, NGSR files
//   2 main:       configureQuenmar (once per setup object)
//   3 background: coverage flush
//   4 main:       initializeQuenmar (once), startApplication, delegate told
// Each hand-over is one asynchronous submission, so the steps of one chain
// run strictly in order; a second startSetup repeats steps 1 and 3 and
// startApplication, never the two once-only engine steps.
namespace host {
class SettingsStore;
}

namespace brisel {

class ShellEngine;

class ApplicationSetupDelegate {
public:
    virtual ~ApplicationSetupDelegate() = default;
    // Optional: answers false when the delegate does not take the call.
    virtual bool RespondsToApplicationDidEndSetup() const { return true; }
    virtual void applicationDidEndSetup() {}
};

// What the chain works with. Everything not given does nothing.
struct ApplicationSetupContext {
    ShellEngine* engine = nullptr;            // not owned; lives as long as the setup
    host::SettingsStore* defaults = nullptr;  // the user defaults; not owned
    std::string homeRoot;                     // the app home (Library/Charts lives under it)
    std::string bundleVersion;                // CFBundleShortVersionString
    std::string countryCode;                  // the current locale's region
    std::function<bool()> isRirAidSwitchEnabled;
    // The developer configuration of the server kind in use (empty for an
    // unknown server); the content is the engine's business.
    std::string developerConfiguration;
    // The engine parameter dictionary stored as "QuenmarSettings".
    std::function<host::SettingValue::Dictionary()> buildParameters;
    std::function<std::string()> deviceIdentifier;  // the identifier store's getUUID
    std::function<void(int firstFixTimeoutS)> startGps;
    // The file work of step 1 after the version bookkeeping (base maps,
    // clean-ups, folders), told whether the version was raised; runs on the
    // background queue.
    std::function<void(bool versionRaised)> prepareFiles;
    std::function<void()> deletePanoramicPhotoCache;
    std::function<void()> setNGSRFiles;
    // Moves the engine folders of old releases (configureQuenmar, main queue).
    std::function<void()> changeFolderPath;
};

class ApplicationSetup {
public:
    explicit ApplicationSetup(ApplicationSetupContext context);

    // Non-owning: a delegate that goes away is simply not told.
    void setDelegate(std::weak_ptr<ApplicationSetupDelegate> delegate);

    // On the main queue; returns at once.
    void startSetup();

    // The chain's own steps, public for the chain's callers as the product has them.
    void configureQuenmar();
    void initializeQuenmar();
    void startApplication();

    // How many chains have ended (delegate asked), for callers that wait.
    int chainsEnded() const;

private:
    void PrepareVersions();
    void RestoreCoverage();

    ApplicationSetupContext context_;
    std::once_flag configured_;
    std::once_flag initialized_;
    mutable std::mutex mutex_;
    std::weak_ptr<ApplicationSetupDelegate> delegate_;
    bool versionRaised_ = false;
    int chainsEnded_ = 0;
};

}  // namespace brisel
