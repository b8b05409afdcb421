/*
 * Forwards configuration and downloads to an engine made in the constructor, and carries the
 * engine's notices back to the listeners. Telling, adding and removing share one recursive lock
 * and mTelling, the listener being told at the moment. While mTelling is set, removed entries stay
 * in the list and are only skipped; the outermost round sweeps them out.
 */
#include "engine/downloads/downloader_controller.h"

#include <algorithm>
#include <utility>

#include "engine/downloads/orv_factory_slot.h"

namespace {

class PlainDownloaderEngine final : public DownloaderController::Engine {
public:
    explicit PlainDownloaderEngine(DownloaderController& notices) : mNotices(notices) {}
    bool Configure(const DownloaderController::ConfigurationData&) override { return false; }
    void DownloadPP(const std::string&) override {
        // The notice goes out before DownloadPP returns, so a listener must be registered before
        // the download is asked for.
        mNotices.NotifyStatusChanged(
            DownloaderController::kDownloaderSource,
            BaseNotification({{DownloaderController::kPackageStatusKey, "failed"}}));
    }
    void Shutdown() override {}

private:
    DownloaderController& mNotices;
};

Orvane::OrvFactorySlot<DownloaderController::EngineFactory>& ControllerFactory() {
    // Built on first use, so a factory can be set even during static initialisation.
    static Orvane::OrvFactorySlot<DownloaderController::EngineFactory> slot;
    return slot;
}

}  // namespace

void DownloaderController::SetEngineFactory(EngineFactory factory) {
    ControllerFactory().Set(std::move(factory));
}

DownloaderController::DownloaderController(std::string name, RegionGroups /*regionGroups*/,
                                           void* /*chartManager*/, std::int32_t /*flag*/)
    : mName(std::move(name)) {
    // The other members are already built here, so a factory may use the controller it is given.
    // No factory, or one that returns null, leads to the plain engine.
    mEngine = ControllerFactory().Make(*this);
    if (!mEngine) mEngine = std::make_unique<PlainDownloaderEngine>(*this);
}

DownloaderController::~DownloaderController() {
    // The engine may still send notices while it shuts down, so it goes while the listener list
    // and lock exist.
    if (mEngine) mEngine->Shutdown();
    mEngine.reset();
}

bool DownloaderController::Configure(const ConfigurationData& data) {
    // The data is kept even when the engine refuses it and the result is false.
    mConfiguration = data;
    return mEngine && mEngine->Configure(data);
}

void DownloaderController::DownloadPP(const std::string& packageName) {
    if (mEngine) mEngine->DownloadPP(packageName);
}

void DownloaderController::AddListener(IDownloaderListener* listener) {
    if (listener == nullptr) return;
    std::lock_guard lock(mListenersMutex);
    // Duplicates are not filtered: a listener added twice is told twice, and one removal drops
    // both entries.
    mListeners.push_back({listener, false});
}

void DownloaderController::RemoveListener(IDownloaderListener* listener) {
    std::lock_guard lock(mListenersMutex);
    for (Entry& entry : mListeners) {
        if (entry.listener != listener) continue;
        if (mTelling == listener) {
            entry.removed = true;
        } else {
            entry.listener = nullptr;
        }
    }
    // Erasing during a round would shift the indexes TellListeners is walking. Another thread gets
    // the lock only between rounds, finds mTelling null and erases at once.
    if (mTelling == nullptr) {
        std::erase_if(mListeners,
                      [](const Entry& e) { return e.listener == nullptr || e.removed; });
    }
}

template <class Tell>
void DownloaderController::TellListeners(const Tell& tell) {
    std::lock_guard lock(mListenersMutex);
    // Indexes: a listener may add another while it is told.
    for (std::size_t i = 0; i < mListeners.size(); ++i) {
        IDownloaderListener* listener = mListeners[i].listener;
        if (listener == nullptr || mListeners[i].removed) continue;
        // A listener may cause another notice while being told. Restoring the outer value keeps
        // mTelling set until the outermost round ends, so a nested round does not erase entries
        // under it.
        IDownloaderListener* const outer = mTelling;
        mTelling = listener;
        tell(*listener);
        mTelling = outer;
    }
    if (mTelling == nullptr) {
        std::erase_if(mListeners,
                      [](const Entry& e) { return e.listener == nullptr || e.removed; });
    }
}

void DownloaderController::NotifyStatusChanged(const std::string& source,
                                               const BaseNotification& notification) {
    TellListeners([&](IDownloaderListener& l) { l.OnStatusChanged(source, notification); });
}

void DownloaderController::NotifyDataChanged(const std::string& source,
                                             const BaseNotification& notification) {
    TellListeners([&](IDownloaderListener& l) { l.OnDataChanged(source, notification); });
}
