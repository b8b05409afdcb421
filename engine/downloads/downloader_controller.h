#pragma once
// The download controller: configured once, it downloads what its callers
// ask for (here a pilot-book package by name) and tells its listeners of
// each status and data change, naming the source of the notice.
//
// The work is done by the controller's engine. The plain engine has no
// download service: every package download ends at once, on the caller's
// thread, with the status notice "pp_status" = "failed" from "DOWNLOADER",
// so a caller waiting for the outcome always hears one. The download library
// puts its engine in with SetEngineFactory, as tests put their fakes.
//
// Listeners are told under the controller's recursive lock, so a listener
// removed from another thread is never told afterwards; one that removes
// itself while being told is only marked and dropped after its notice.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A notice's content: named text values.
class BaseNotification {
public:
    BaseNotification() = default;
    BaseNotification(std::initializer_list<std::pair<const std::string, std::string>> values)
        : mValues(values) {}
    explicit BaseNotification(std::map<std::string, std::string> values)
        : mValues(std::move(values)) {}
    bool Contains(const std::string& key) const { return mValues.count(key) != 0; }
    // Empty when missing.
    std::string Get(const std::string& key) const {
        const auto found = mValues.find(key);
        return found == mValues.end() ? std::string() : found->second;
    }
    const std::map<std::string, std::string>& Values() const { return mValues; }

private:
    std::map<std::string, std::string> mValues;
};

class IDownloaderListener {
public:
    virtual void OnStatusChanged(const std::string& source,
                                 const BaseNotification& notification) = 0;
    virtual void OnDataChanged(const std::string& source, const BaseNotification& notification) = 0;
    virtual ~IDownloaderListener() = default;
};

class DownloaderController {
public:
    static constexpr char kDownloaderSource[] = "DOWNLOADER";
    static constexpr char kPackageStatusKey[] = "pp_status";
    static constexpr char kPackageSuccess[] = "success";

    struct ConfigurationData {
        std::string appName;
        std::string appVersion;
        std::string token;
        std::string serverAddress;
        std::string dataFolder;
        std::string extra;
    };
    using RegionGroups = std::vector<std::pair<std::int32_t, std::string>>;

    class Engine {
    public:
        virtual ~Engine() = default;
        virtual bool Configure(const ConfigurationData& data) = 0;
        // Starts the package's download; its end is told through the
        // controller's NotifyStatusChanged.
        virtual void DownloadPP(const std::string& packageName) = 0;
        virtual void Shutdown() = 0;
    };
    using EngineFactory = std::function<std::unique_ptr<Engine>(DownloaderController& notices)>;
    // The engine of controllers made from now on; empty puts the plain one back.
    static void SetEngineFactory(EngineFactory factory);

    // `chartManager` may be null.
    DownloaderController(std::string name, RegionGroups regionGroups, void* chartManager,
                         std::int32_t flag);
    ~DownloaderController();
    DownloaderController(const DownloaderController&) = delete;
    DownloaderController& operator=(const DownloaderController&) = delete;

    bool Configure(const ConfigurationData& data);
    const ConfigurationData& Configuration() const { return mConfiguration; }
    void DownloadPP(const std::string& packageName);

    // Not owned; a listener removes itself before it goes.
    void AddListener(IDownloaderListener* listener);
    void RemoveListener(IDownloaderListener* listener);
    // Tells every listener (the engine's side), on the calling thread.
    void NotifyStatusChanged(const std::string& source, const BaseNotification& notification);
    void NotifyDataChanged(const std::string& source, const BaseNotification& notification);

private:
    struct Entry {
        IDownloaderListener* listener;
        bool removed;
    };
    template <class Tell>
    void TellListeners(const Tell& tell);

    std::string mName;
    ConfigurationData mConfiguration;
    std::recursive_mutex mListenersMutex;
    std::vector<Entry> mListeners;            // under mListenersMutex
    IDownloaderListener* mTelling = nullptr;  // under mListenersMutex
    std::unique_ptr<Engine> mEngine;
};
