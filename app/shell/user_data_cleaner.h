#pragma once

// Resets what belongs to the previous user when the signed-in user changes:
// the map settings, the chart screen's favourites, the search history, the
// sharing consents, the terms acceptance and the water-level correction
// switch. The engine's routes, tracks and markers are not touched. Called by
// the authentication manager on its own thread before it posts that the user
// changed, so observers see the cleaned state. Cleaning twice leaves the
// same state as cleaning once.
namespace host {
class SettingsStore;
}

namespace brisel {

class ApplicationConfigurator;

class UserDataCleaner {
public:
    UserDataCleaner() = delete;
    // Over the standard user defaults and the app's configurator.
    static void clearAllData();
    // Runs on the caller's thread, except the favourites step: the favourites
    // belong to the chart screen, which lives on the main thread and tells
    // its observers there, so that step runs on the main queue (waited for
    // when called from another thread).
    static void clearAllData(host::SettingsStore& defaults, ApplicationConfigurator& configurator);
};

// Makes the authentication manager clean the previous user's data when the
// engine says the user changed, and observe the engine's status from now
// on: over the standard user defaults and the app's configurator, or over
// the given ones (which must outlive the registration).
void RegisterUserDataCleaner();
void RegisterUserDataCleaner(host::SettingsStore& defaults, ApplicationConfigurator& configurator);

}  // namespace brisel
