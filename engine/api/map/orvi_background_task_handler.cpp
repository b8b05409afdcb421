#include "engine/api/map/orvi_background_task_handler.h"

#include "host/device/host_application.h"
#include "host/runloop/host_main_queue.h"

std::shared_ptr<BackgroundTaskHandler> BackgroundTaskHandler::Make() {
    return std::shared_ptr<BackgroundTaskHandler>(new BackgroundTaskHandler());
}

void BackgroundTaskHandler::begin() {
    if (!host::main_queue::isMainThread()) {
        // The handler lives until the posted work has run.
        host::main_queue::post([self = shared_from_this()] { self->beginOnMain(); });
        return;
    }
    beginOnMain();
}

void BackgroundTaskHandler::end() {
    if (!host::main_queue::isMainThread()) {
        host::main_queue::post([self = shared_from_this()] { self->endOnMain(); });
        return;
    }
    endOnMain();
}

void BackgroundTaskHandler::beginOnMain() {
    if (mTask != host::kInvalidBackgroundTask) return;
    // The expiry handler holds the handler weakly: an expired task of a
    // handler that is gone has nothing left to end.
    std::weak_ptr<BackgroundTaskHandler> weak = weak_from_this();
    mTask = host::Application::Shared().BeginBackgroundTask("BackgroundTaskHandler", [weak] {
        if (auto self = weak.lock()) self->end();
    });
}

void BackgroundTaskHandler::endOnMain() {
    if (mTask == host::kInvalidBackgroundTask) return;
    host::Application::Shared().EndBackgroundTask(mTask);
    mTask = host::kInvalidBackgroundTask;
}
