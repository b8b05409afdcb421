/*
 * Puts the app's data folders in order: old cache folders move to their new places, bundled maps
 * and data are unpacked or copied, and outdated files are removed. ChangeFolderPath reaches
 * UpdateOldPath for each pair of folders, and that function alone swaps folders by rename;
 * PrepareLaunchFiles clears and refills its folders directly. File errors are mostly kept in error
 * codes and not reported. Several steps instead look for their result, or a stored flag, and do
 * the work again when it is missing.
 */
#include "app/shell/application_setup_files.h"

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <system_error>

#include "app/ui/orvi_common_utilities.h"
#include "app/ui/orvi_system_utilities.h"
#include "host/archive/host_zip_reader.h"
#include "host/bundle/host_bundle.h"
#include "host/store/host_settings_store.h"

namespace brisel {
namespace {

namespace fs = std::filesystem;

// The name stands beside the target, so renames between the two stay within one folder. Process
// 412 turns "/a/UGC" into "/a/UGC.moving-412".
std::string Sibling(const std::string& path, const char* what) {
    return path + "." + what + "-" + std::to_string(getpid());
}

// A missing path, a plain file or a folder that cannot be read all give false, so that only a
// folder known to be empty is treated as one.
bool IsEmptyFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error) && fs::is_empty(path, error) && !error;
}

void RemoveQuietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

// Copies a bundle file or folder; false when it is missing or the copy fails.
bool CopyResource(const std::optional<std::string>& source, const fs::path& target) {
    if (!source) return false;
    std::error_code error;
    // A file already at the target is no error and keeps its content, so a caller that wants fresh
    // data has to clear the target first.
    fs::copy(*source, target, fs::copy_options::recursive | fs::copy_options::skip_existing, error);
    return !error;
}

}  // namespace

// True means that newPath is the one to use, also when there was nothing to move and newPath may
// not exist yet. False means that the move was given up, with an attempt to put back what had been
// renamed.
bool UpdateOldPath(const std::string& oldPath, const std::string& newPath) {
    std::error_code error;
    // The link itself is examined, not what it points to, so a dangling link still counts as
    // something to move.
    if (!fs::exists(fs::symlink_status(oldPath, error))) return true;
    if (IsEmptyFolder(oldPath)) {
        fs::remove(oldPath, error);
        return true;
    }
    // Beside the new folder first: the old data leaves its place only by a
    // rename that either happens whole or not at all.
    const std::string staged = Sibling(newPath, "moving");
    // A filled folder left under this name would make the rename below fail.
    RemoveQuietly(staged);
    fs::rename(oldPath, staged, error);
    if (error) return false;
    const bool hadNew = fs::exists(fs::symlink_status(newPath, error));
    const std::string displaced = Sibling(newPath, "replaced");
    // A rename cannot replace a filled folder, so the present one steps aside, which also lets it
    // be brought back. The two are not merged: once the move succeeds, the old data stands at
    // newPath and the displaced folder is deleted.
    if (hadNew) {
        RemoveQuietly(displaced);
        fs::rename(newPath, displaced, error);
        if (error) {
            fs::rename(staged, oldPath, error);
            return false;
        }
    }
    fs::rename(staged, newPath, error);
    if (error) {
        std::error_code undo;
        if (hadNew) fs::rename(displaced, newPath, undo);
        fs::rename(staged, oldPath, undo);
        return false;
    }
    if (hadNew) RemoveQuietly(displaced);
    return true;
}

void MoveOldFolderIntoNewFolder(const std::string& oldPath, const std::string& newPath) {
    // Both choices are the caller's strings, so the reference binds to one of them and not to a
    // temporary. After a failed move the old folder is the one ensured, and the next call can try
    // the move again.
    const std::string& inUse = UpdateOldPath(oldPath, newPath) ? newPath : oldPath;
    std::error_code ignored;
    fs::create_directories(inUse, ignored);
}

void ChangeFolderPath(const std::string& homeRoot) {
    static const char* const kMoves[][2] = {
        {"/Library/Caches/Charts", "/Library/Charts"},
        {"/Library/Caches/UGC", "/Library/UGC"},
        {"/Library/Caches/AutoRouting", "/Library/AutoRouting"},
        {"/Library/Caches/NetLogs", "/Library/NetLogs"},
        {"/Library/Caches/PlotterRegions", "/Library/PlotterRegions"},
        {"/Library/Caches/TileCache", "/Library/TileCache"},
    };
    for (const auto& move : kMoves) {
        MoveOldFolderIntoNewFolder(homeRoot + move[0], homeRoot + move[1]);
    }
}

bool UnzipResource(const host::Bundle& bundle, std::string_view name, std::string_view subfolder,
                   const std::string& folder) {
    const std::optional<std::string> path = bundle.PathForResource(name, "zip", subfolder);
    return path && host::UnzipArchive(*path, folder) == host::ZipStatus::Ok;
}

bool UnzipBaseMap(const SetupFiles& files) {
    // Having nothing to unpack counts as success, so the caller stores the base maps as copied.
    if (files.bundle == nullptr) return true;
    bool all = true;
    for (const auto& basemap : BasemapWithLastUpdate(*files.bundle)) {
        // The unpacking stands to the left of && so that each archive is tried even after one has
        // failed; the other way round, the first failure would skip the rest.
        all = UnzipResource(*files.bundle, basemap.first, "unpacked",
                            files.homeRoot + "/Library/Charts/MBM") &&
              all;
    }
    return all;
}

void PrepareLaunchFiles(const SetupFiles& files, bool versionRaised) {
    const fs::path home = files.homeRoot;
    std::error_code error;
    if (host::SettingsStore* defaults = files.defaults) {
        if (defaults->Bool("resumeApplication")) defaults->Remove("resumeApplication");
        auto autorouting =
            defaults->Dictionary("kAEDictionary").value_or(host::SettingValue::Dictionary{});
        // The dictionary is read whole, loses two entries and is stored back, which keeps its
        // other entries. If none was stored, an empty one is written.
        autorouting.erase("kAEAutoroutingAutomaticTilesDownload");
        autorouting.erase("kAEAutoroutingCancelTilesDownload");
        defaults->Set("kAEDictionary", host::SettingValue::FromDictionary(std::move(autorouting)));
    }
    if (versionRaised) {
        RemoveQuietly(home / "Library/Caches/Basemaps");
        RemoveQuietly(home / "Documents/Basemaps");
    }
    if (files.defaults != nullptr) {
        // The flag alone is not enough: it may say true after the folder has been deleted. A
        // failed unpacking stores false, so the next launch unpacks again.
        if (!fs::exists(home / "Library/Charts/MBM", error) ||
            !files.defaults->Bool("BasemapsCopied")) {
            files.defaults->SetBool("BasemapsCopied", UnzipBaseMap(files));
        }
        // Releases before 17.1 kept a community database that no longer reads.
        if (CompareVersionStrings(files.defaults->String("versionNumber"), std::string("17.1")) ==
            -1) {
            // Empties the folder but keeps it. If it does not exist, opening it sets the error and
            // the loop is not entered.
            for (fs::directory_iterator entry(home / "Library/Charts/HLC/data/hldb", error), end;
                 !error && entry != end; entry.increment(error)) {
                RemoveQuietly(entry->path());
            }
        }
        (void)files.defaults->Synchronize();
    }

    const fs::path timeZones = home / "Library/Charts/VMH/TimeZoneDb";
    // Q1.GMP has to be a folder; a plain file of that name does not count. A raised version forces
    // a new copy even when the present one is complete.
    const bool keepTimeZones = fs::is_directory(timeZones / "Q1.GMP", error) &&
                               !IsEmptyFolder(timeZones) && !versionRaised;
    if (!keepTimeZones) {
        // Needed before the copy, which skips existing files and would leave outdated ones in
        // place.
        RemoveQuietly(timeZones);
        fs::create_directories(timeZones, error);
        if (files.bundle == nullptr ||
            !CopyResource(files.bundle->PathForResource("Q1", "GMP"), timeZones / "Q1.GMP")) {
            // Missing next launch, so the copy is tried again then.
            RemoveQuietly(timeZones);
        }
    }

    const fs::path overlay = home / "Library/Charts/Overlay";
    fs::create_directories(overlay, error);
    // Unlike the time zone data, a copy already present is kept after an upgrade too.
    if (files.bundle != nullptr && !fs::exists(overlay / "overlay_coverage.json", error)) {
        CopyResource(files.bundle->PathForResource("overlay_coverage", "json"),
                     overlay / "overlay_coverage.json");
    }

    const fs::path temp = home / "Library/Charts/temp";
    // Emptied at each call, whether or not the version was raised, so nothing left here lasts
    // beyond the next launch.
    RemoveQuietly(temp);
    fs::create_directories(temp, error);
    (void)ExcludeFromBackup(temp.string());
}

void DeletePanoramicPhotoCache(const std::string& homeRoot) {
    RemoveQuietly(fs::path(homeRoot) / "Library/Charts/image");
}

void SetNGSRFiles(const SetupFiles& files) {
    const fs::path folder = fs::path(files.homeRoot) / "Library/Charts/VMH/data";
    std::error_code error;
    fs::create_directories(folder, error);
    // Repeated calls add what is missing under the target and leave files already there as they
    // are.
    if (files.bundle != nullptr)
        CopyResource(files.bundle->PathForResource("NGSR", ""), folder / "ngsr");
}

}  // namespace brisel
