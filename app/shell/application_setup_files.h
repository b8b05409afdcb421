#pragma once

#include <string>
#include <string_view>

// The files the start-up chain prepares under the app home: versions of old
// releases' folders moved, the packaged base maps unpacked, the time-zone
// database, overlay coverage and routing data copied from the bundle, the
// temporary folder emptied. File errors are not reported further (the next
// launch tries again) except where a result says otherwise.
namespace host {
class Bundle;
class SettingsStore;
}  // namespace host

namespace brisel {

struct SetupFiles {
    std::string homeRoot;
    const host::Bundle* bundle = nullptr;     // the app's resources; not owned
    host::SettingsStore* defaults = nullptr;  // not owned
};

// Moves a folder of an old release to its new place. No old folder: true
// (nothing to do). An empty old folder is only removed (true). A non-empty
// one is first moved beside the new folder, and only then takes the new
// folder's place, so a failed move leaves both as they were (false).
bool UpdateOldPath(const std::string& oldPath, const std::string& newPath);
// UpdateOldPath, then makes sure the folder in use (the new one when the
// move answered true, else the old one) exists.
void MoveOldFolderIntoNewFolder(const std::string& oldPath, const std::string& newPath);
// The engine folders that old releases kept under Library/Caches.
void ChangeFolderPath(const std::string& homeRoot);

// Unpacks the bundle's "<name>.zip" (in subfolder) into folder; false when
// it is missing or does not unpack whole.
bool UnzipResource(const host::Bundle& bundle, std::string_view name, std::string_view subfolder,
                   const std::string& folder);
// Every packaged base map into Library/Charts/MBM; true when all unpacked
// (also when there is none).
bool UnzipBaseMap(const SetupFiles& files);

// The launch's file work on the background queue, after the version
// bookkeeping: the stale keys, the old base-map folders after an upgrade,
// the base maps, the community database of releases before 17.1, the
// time-zone database, overlay coverage and the temporary folder.
void PrepareLaunchFiles(const SetupFiles& files, bool versionRaised);
void DeletePanoramicPhotoCache(const std::string& homeRoot);
void SetNGSRFiles(const SetupFiles& files);

}  // namespace brisel
