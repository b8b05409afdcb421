/*
 * Builds the photo folder's path and moves photo files into it. Both methods read the
 * embedded-data path afresh on each call, so a changed setting takes effect at once; Install
 * creates the folder when needed and holds one process-wide lock throughout.
 */
#include "engine/features/orv_pan_pho.h"

#include <filesystem>
#include <mutex>

#include "engine/foundation/settings/orv_global_settings.h"

namespace Orvane {

namespace {
std::mutex& DataLock() {
    static std::mutex lock;
    return lock;
}
}  // namespace

std::string OrvPanPho::GetInstallPath() {
    const std::string root(OrvGlobalSettings::GetInstance().GetEmbeddedDataPath().cString());
    if (root.empty()) return std::string();
    // Adds the slash only where it is missing: "/data" and "/data/" both give "/data/image/".
    return root + (root.back() == '/' ? "" : "/") + "image/";
}

bool OrvPanPho::Install(const std::string& filePath) {
    std::lock_guard guard(DataLock());
    const std::string root(OrvGlobalSettings::GetInstance().GetEmbeddedDataPath().cString());
    if (root.empty() || filePath.empty()) return false;
    namespace fs = std::filesystem;
    const fs::path source = fs::path(filePath);
    fs::path folder = fs::path(root) / "image";
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return false;
    // A rename moves the file without copying its bytes, but cannot cross volumes. Whatever made
    // it fail, the copy below is tried next.
    fs::rename(source, folder / source.filename(), error);
    if (!error) return true;
    // Another volume: copy, then remove the original.
    error.clear();
    fs::copy_file(source, folder / source.filename(), fs::copy_options::overwrite_existing, error);
    if (error) return false;
    // The photo is already in place, so a failed removal still counts as success and leaves the
    // original behind.
    fs::remove(source, error);
    return true;
}

}  // namespace Orvane
