/*
 * Lists a folder's or a bundle's chart files, filters them by name and passes each match to one of
 * three functions held in a Facade. The Facade in force is a single value kept for the whole
 * process behind a mutex. Each add method takes its own copy before it starts, so a swap made
 * during a loop affects only later calls. Folder listing reports trouble as an empty or shortened
 * list instead of throwing a filesystem error.
 */
#include "app/sync/map_loader.h"

#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/api/map/quenmar.h"
#include "host/bundle/host_bundle.h"

namespace brisel {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kChartExtension = ".qz2";
constexpr std::string_view kPlanPrefix = "PL";

MapLoader::Facade EngineFacade() {
    return {[](const std::string& path) { return Quenmar::addPlani(path); },
            [](const std::string& path) { return Quenmar::addBasemap(path); },
            [](const std::string& path, const std::string& name, bool threadSafe) {
                return Quenmar::addChart(path, name, threadSafe);
            }};
}

std::mutex& FacadeMutex() {
    static std::mutex mutex;
    return mutex;
}

// Returns a reference to shared state, so FacadeMutex must be held for as long as the reference is
// used.
MapLoader::Facade& CurrentFacade() {
    static MapLoader::Facade facade = EngineFacade();
    return facade;
}

// The copy is made under the lock and used after it is released, so no engine call runs with the
// mutex held.
MapLoader::Facade FacadeInUse() {
    std::lock_guard lock(FacadeMutex());
    return CurrentFacade();
}

bool IsChartName(const std::string& name) {
    // The strict size test refuses a file called just ".qz2", which has no name before its
    // extension.
    return name.size() > kChartExtension.size() && name.ends_with(kChartExtension);
}

// The entry names of the folder in the order the file system lists them;
// nothing for a folder that cannot be read.
std::vector<std::string> EntryNames(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    // A failed increment sets the error and ends the loop, keeping the names gathered so far.
    for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    return names;
}

std::string Joined(const std::string& folder, const std::string& name) {
    return (fs::path(folder) / name).string();
}

}  // namespace

void MapLoader::SetFacadeForTests(Facade facade) {
    std::lock_guard lock(FacadeMutex());
    // Only addPlani decides whether the facade counts as empty, so a test that sets the others
    // must set it too.
    CurrentFacade() = facade.addPlani ? std::move(facade) : EngineFacade();
}

void MapLoader::addPlani(const host::Bundle* bundle) {
    const MapLoader::Facade facade = FacadeInUse();
    const host::Bundle& from = bundle != nullptr ? *bundle : host::Bundle::Main();
    for (const std::string& path : from.PathsForResources("qz2")) {
        const std::string name = fs::path(path).filename().string();
        // The prefix is tested on the file name because the path begins with its folders.
        if (name.starts_with(kPlanPrefix)) (void)facade.addPlani(path);
    }
}

void MapLoader::addBasemapsFromPath(const std::string& folder) {
    const MapLoader::Facade facade = FacadeInUse();
    for (const std::string& path : checkQz2FromPath(folder)) (void)facade.addBasemap(path);
}

void MapLoader::addChartsFromPath(const std::string& folder) {
    const MapLoader::Facade facade = FacadeInUse();
    for (const std::string& name : EntryNames(folder)) {
        if (IsChartName(name)) (void)facade.addChart(Joined(folder, name), name, true);
    }
}

std::vector<std::string> MapLoader::checkQz2FromPath(const std::string& folder) {
    std::vector<std::string> paths;
    for (const std::string& name : EntryNames(folder)) {
        if (IsChartName(name)) paths.push_back(Joined(folder, name));
    }
    return paths;
}

}  // namespace brisel
