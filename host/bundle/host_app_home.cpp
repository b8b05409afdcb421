#include "host/bundle/host_app_home.h"

#include <cstdlib>
#include <memory>
#include <mutex>

#include "host/store/host_atomic_file.h"

namespace host {

namespace {

std::mutex& SharedMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& ChosenRoot() {
    static std::string root;
    return root;
}

bool& SharedInUse() {
    static bool inUse = false;
    return inUse;
}

std::string DefaultRoot() {
    if (const char* home = std::getenv("QUENMAR_HOME"); home != nullptr && home[0] == '/')
        return home;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/') {
        return std::string(data) + "/quenmar";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return std::string(home) + "/.local/share/quenmar";
    }
    return "/tmp/quenmar-home";
}

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

AppHome::AppHome(std::string root) : root_(WithoutTrailingSlash(std::move(root))) {}

const AppHome& AppHome::Shared() {
    std::lock_guard<std::mutex> lock(SharedMutex());
    static std::unique_ptr<AppHome> shared;
    if (!shared) {
        const std::string& chosen = ChosenRoot();
        shared = std::make_unique<AppHome>(chosen.empty() ? DefaultRoot() : chosen);
        SharedInUse() = true;
    }
    return *shared;
}

bool AppHome::SetSharedRoot(std::string root) {
    std::lock_guard<std::mutex> lock(SharedMutex());
    if (SharedInUse() || root.empty()) return false;
    ChosenRoot() = std::move(root);
    return true;
}

bool AppHome::CreateLayout() const {
    return CreateFolders(root_) && CreateFolders(documents()) && CreateFolders(library()) &&
           CreateFolders(caches()) && CreateFolders(applicationSupport()) && CreateFolders(tmp());
}

}  // namespace host
