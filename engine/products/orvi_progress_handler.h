#pragma once
// The programming interface's combined download progress: named entries,
// one per running download, and one total the app's delegate hears about
// with each change. The arithmetic is ProgressHandler's.
//
// No lock: one thread (the app's main thread) makes every call, and the
// delegate is told in that thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/downloads/progress_handler.h"

class TotalProgressDelegate {
public:
    virtual ~TotalProgressDelegate() = default;
    virtual void totalProgressDidChange(float total) = 0;
};

class OrviProgressHandler {
public:
    using Name = std::optional<std::string>;

    OrviProgressHandler() = default;
    // The total's callback refers to this object.
    OrviProgressHandler(const OrviProgressHandler&) = delete;
    OrviProgressHandler& operator=(const OrviProgressHandler&) = delete;

    // A missing name answers false and changes nothing.
    bool addProgressWithName(const Name& name);
    bool removeProgressWithName(const Name& name);
    bool progressWithName(const Name& name, float progress);
    bool isProgressActive(const Name& name) const;
    // Ascending names; none when there are no entries.
    std::optional<std::vector<std::string>> getActiveProgressList() const;
    float getTotalProgress() const { return mProgressHandler.GetTotalProgress(); }

    // A delegate installs the total's callback, none removes it.
    void setDelegate(std::weak_ptr<TotalProgressDelegate> delegate);
    std::shared_ptr<TotalProgressDelegate> delegate() const { return mDelegate.lock(); }

private:
    ProgressHandler mProgressHandler;
    std::weak_ptr<TotalProgressDelegate> mDelegate;
};
