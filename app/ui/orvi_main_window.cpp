/*
 * Holds one process-wide window provider behind a mutex and asks it anew on each lookup, so no
 * window is cached here.
 */
#include "app/ui/orvi_main_window.h"

#include <mutex>
#include <utility>

namespace brisel {
namespace {

std::mutex& ProviderMutex() {
    static std::mutex mutex;
    return mutex;
}

MainWindowProvider& Provider() {
    static MainWindowProvider provider;
    return provider;
}

}  // namespace

void SetMainWindowProvider(MainWindowProvider provider) {
    const std::lock_guard<std::mutex> lock(ProviderMutex());
    Provider() = std::move(provider);
}

std::shared_ptr<host::Window> MainWindow() {
    MainWindowProvider provider;
    {
        // Copied under the lock, called after it: a provider may call SetMainWindowProvider
        // itself.
        const std::lock_guard<std::mutex> lock(ProviderMutex());
        provider = Provider();
    }
    return provider ? provider() : nullptr;
}

}  // namespace brisel
