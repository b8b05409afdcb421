/*
 * Guards the calls of the programming interface by checking the optional name, then hands them to
 * ProgressHandler, whose answer becomes the result. Total changes come back through a callback
 * that setDelegate installs and that captures this object.
 */
#include "engine/products/orvi_progress_handler.h"

#include <utility>

bool OrviProgressHandler::addProgressWithName(const Name& name) {
    return name && mProgressHandler.AddProgress(*name);
}

bool OrviProgressHandler::removeProgressWithName(const Name& name) {
    return name && mProgressHandler.RemoveProgress(*name);
}

bool OrviProgressHandler::progressWithName(const Name& name, float progress) {
    return name && mProgressHandler.ProgressChanged(*name, progress);
}

bool OrviProgressHandler::isProgressActive(const Name& name) const {
    return name && mProgressHandler.ContainsProgress(*name);
}

std::optional<std::vector<std::string>> OrviProgressHandler::getActiveProgressList() const {
    std::vector<std::string> names = mProgressHandler.GetProgressList();
    if (names.empty()) return std::nullopt;
    return names;
}

void OrviProgressHandler::setDelegate(std::weak_ptr<TotalProgressDelegate> delegate) {
    mDelegate = std::move(delegate);
    // Expired covers both an empty pointer and a delegate already destroyed; a delegate dying
    // later is caught by the lock in the callback.
    if (mDelegate.expired()) {
        mProgressHandler.SetTotalProgressCallback({});
        return;
    }
    // The delegate of the moment of each change.
    mProgressHandler.SetTotalProgressCallback([this](float total) {
        if (auto d = mDelegate.lock()) d->totalProgressDidChange(total);
    });
}
