/*
 * Fans context actions out to the registered drawing contexts and keeps the chart-set ones to
 * replay to newcomers. enqueueAction first updates the records, then Deliver passes the action on,
 * either on the caller's thread or through the queue. createContext registers a context through
 * addContext before it enters the pool, from which getContext lends contexts and to which
 * dismissContext returns them. The shared manager sits behind a mutex of its own and is built on
 * first use.
 */
#include "engine/api/map/orvi_context_manager.h"

#include <algorithm>
#include <chrono>

#include "engine/api/map/orvi_context.h"
#include "engine/api/map/quenmar.h"
#include "engine/api/map/quenmar_internal.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "host/runloop/host_operation_queue.h"

namespace {

constexpr const char* kAddPlani = "ADD_PLANI";
constexpr const char* kAddBasemap = "ADD_BASEMAP";
constexpr const char* kAddChart = "ADD_CHART";
// Queued deliveries are short; a wait longer than this means a context hung.
constexpr auto kQueueWait = std::chrono::seconds(30);

// A function-local static is built on first use, so the mutex also works for callers that run
// during static initialisation.
std::mutex& LoaderMutex() {
    static std::mutex mutex;
    return mutex;
}

OrviContextManager::VisibilityRuleLoader& Loader() {
    static OrviContextManager::VisibilityRuleLoader loader;
    return loader;
}

// The last path component of a basemap path ("a/b/name" -> "name").
std::string LastComponent(const std::string& path) {
    // Trailing slashes go first, otherwise "a/b/name/" would give an empty component instead of
    // "name". A lone "/" is kept by the size test and gives an empty name.
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    const std::size_t slash = trimmed.rfind('/');
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

std::mutex& SharedMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<OrviContextManager>& SharedManager() {
    static std::shared_ptr<OrviContextManager> shared;
    return shared;
}

}  // namespace

namespace quenmar_internal {

// The pointer is moved out under the lock but released after it, because the manager's destructor
// may wait for its queue and a delivery still running there may need SharedMutex through
// defaultManager(). The next defaultManager() call builds a fresh manager.
void ResetSharedContextManager() {
    std::shared_ptr<OrviContextManager> manager;
    {
        std::lock_guard lock(SharedMutex());
        manager = std::move(SharedManager());
    }
}

void WaitForSharedContextManagerActions() {
    std::shared_ptr<OrviContextManager> manager;
    {
        std::lock_guard lock(SharedMutex());
        // The copy keeps the manager alive during the wait while the mutex is already free.
        // Without a manager there is nothing to wait for, and none is created.
        manager = SharedManager();
    }
    if (manager) (void)manager->waitForQueuedActions();
}

}  // namespace quenmar_internal

std::shared_ptr<OrviContextManager> OrviContextManager::defaultManager() {
    // Read before the lock: the parameter store takes the facade lock.
    const auto mode = static_cast<std::int32_t>(Quenmar::integerParameter("applicationMode", 3));
    std::lock_guard lock(SharedMutex());
    // The mode counts only for the call that builds the manager; a later change of the parameter
    // has no effect until the shared manager is reset.
    if (!SharedManager()) SharedManager() = std::make_shared<OrviContextManager>(mode);
    return SharedManager();
}

OrviContextManager::OrviContextManager(std::int32_t applicationMode)
    : mQueue(std::make_unique<host::OperationQueue>("OrviContextManager.actions", 1)) {
    // The loader is copied out so that it runs without LoaderMutex and may itself call
    // setVisibilityRuleLoader. It must be set before the manager is built, as it is consulted only
    // here.
    VisibilityRuleLoader loader;
    {
        std::lock_guard lock(LoaderMutex());
        loader = Loader();
    }
    if (loader) loader(true, visibilityRuleDocument(applicationMode));
}

OrviContextManager::~OrviContextManager() {
    // Queued blocks hold a raw this, so they have to run before the members go. The wait is
    // limited to kQueueWait.
    if (mQueue) mQueue->waitUntilAllOperationsAreFinished(kQueueWait);
}

std::string OrviContextManager::visibilityRuleDocument(std::int32_t applicationMode) {
    std::string document =
        "<root><feature><rule min=\"0.0\" max=\"2.0\"><tag k=\"OBJCOD\" v=\"LNDRGN\"/></rule>"
        "</feature>";
    // Mode 3 gets the feature rule alone; every other mode also gets the layer rule for cables.
    if (applicationMode != 3) {
        document +=
            "<layer><rule min=\"0.0\" max=\"4.0\"><tag k=\"LAYCOD\" v=\"Cables\"/>"
            "<tag k=\"LAYTYP\" v=\"LA\"/></rule></layer>";
    }
    return document + "</root>";
}

void OrviContextManager::setVisibilityRuleLoader(VisibilityRuleLoader loader) {
    std::lock_guard lock(LoaderMutex());
    Loader() = std::move(loader);
}

namespace {

// The pool's owner of free contexts: runs each action as it arrives.
class PoolOwner : public OrviContextOwner {
public:
    void contextDidEnqueueAction(OrviContext& context,
                                 const std::shared_ptr<const OrviContextAction>& action) override {
        context.executeAction(action);
    }
};

}  // namespace

std::shared_ptr<OrviContext> OrviContextManager::createContext(
    std::int32_t width, std::int32_t height, const std::shared_ptr<OrviContextOwner>& owner) {
    // The pool owner is made on first demand and copied out, because addContext below locks
    // mContextsMutex again and a std::mutex is not recursive.
    std::shared_ptr<OrviContextOwner> poolOwner;
    {
        std::lock_guard lock(mContextsMutex);
        if (!mPoolOwner) mPoolOwner = std::make_shared<PoolOwner>();
        poolOwner = mPoolOwner;
    }
    const bool pooled = !owner || owner == poolOwner;
    auto context = std::make_shared<OrviContext>(width, height, pooled ? poolOwner : owner, pooled);
    // Replay and registration come before the context enters mPool, so getContext cannot hand it
    // out before it has received the records.
    addContext(context);
    std::lock_guard lock(mContextsMutex);
    mPool.push_back(context);
    return context;
}

std::shared_ptr<OrviContext> OrviContextManager::getContext(
    std::int32_t width, std::int32_t height, const std::shared_ptr<OrviContextOwner>& owner) {
    {
        // The lock covers both the search and the change of owner, so two callers cannot take the
        // same free context. The size must match exactly: a free 512 x 512 context does not serve
        // a 256 x 256 request. No replay is needed here, since a free context stays in mContexts
        // and goes on receiving deliveries.
        std::lock_guard lock(mContextsMutex);
        for (const auto& context : mPool) {
            if (context->ownerFree() && context->width() == width && context->height() == height) {
                context->setOwner(owner, false);
                return context;
            }
        }
    }
    return createContext(width, height, owner);
}

void OrviContextManager::dismissContext(const std::shared_ptr<OrviContext>& context) {
    std::lock_guard lock(mContextsMutex);
    // Null and contexts that were registered through addContext alone are not in the pool and are
    // ignored. A pooled context implies that mPoolOwner exists, since createContext makes it
    // first.
    if (std::find(mPool.begin(), mPool.end(), context) == mPool.end()) return;
    // The reset comes before the change of owner, with the mutex held, so getContext cannot lend
    // out a context that is half reset.
    context->resetContext();
    context->setOwner(mPoolOwner, true);
}

void OrviContextManager::addContext(const std::shared_ptr<OrviContextActionReceiver>& context) {
    if (!context) return;
    // Replay takes mRecordsMutex and has released it before mContextsMutex is locked, which keeps
    // the two from being held together. The list is not checked for duplicates: a context added
    // twice gets each delivery twice.
    applyLastActionsToContext(*context);
    std::lock_guard lock(mContextsMutex);
    mContexts.push_back(context);
}

std::size_t OrviContextManager::contextCount() const {
    std::lock_guard lock(mContextsMutex);
    return mContexts.size();
}

void OrviContextManager::enqueueAction(const std::shared_ptr<const OrviContextAction>& action) {
    if (!action) return;
    // Recording happens on the caller's thread, so lastActions shows the change when this call
    // returns, even if the delivery is still queued.
    updateLastActionsWithAction(*action);
    // Order holds only among queued actions: a basemap sent right after a chart may reach the
    // contexts before that chart does.
    if (action->type() == OrviContextAction::kAddBasemap || action->synch()) {
        Deliver(action);
        return;
    }
    mQueue->addBlock([this, action] { Deliver(action); });
}

void OrviContextManager::Deliver(const std::shared_ptr<const OrviContextAction>& action) {
    // The contexts' owners react to an action with anything (the map manager
    // stores its cache version through the facade, whose lock is held while
    // contexts are handed out), so the pool's mutex is not held while they run:
    // the loop walks the contexts taken under it, in the same order.
    std::vector<std::shared_ptr<OrviContextActionReceiver>> contexts;
    {
        std::lock_guard lock(mContextsMutex);
        contexts = mContexts;
    }
    for (const auto& context : contexts) context->enqueueAction(action);
}

void OrviContextManager::applyLastActionsToContext(OrviContextActionReceiver& context) {
    std::lock_guard lock(mRecordsMutex);
    // Replay goes by kind, not by time: plani files, then basemaps, then charts, each in recorded
    // order. The receiver is called with mRecordsMutex held, so it must not call back into
    // enqueueAction or lastActions on the same thread.
    for (const char* key : {kAddPlani, kAddBasemap, kAddChart}) {
        const auto it = mLastActions.find(key);
        if (it == mLastActions.end()) continue;
        for (const auto& action : it->second) context.enqueueAction(action);
    }
}

void OrviContextManager::updateLastActionsWithAction(const OrviContextAction& action) {
    std::lock_guard lock(mRecordsMutex);
    // The record is a copy, so a later setSynch on the caller's object does not change it.
    const auto copy = std::make_shared<const OrviContextAction>(action);
    auto appendUnlessSameSingle = [&](const char* key) {
        auto& list = mLastActions[key];
        const bool present = std::any_of(list.begin(), list.end(), [&](const auto& recorded) {
            return recorded->parameters().size() == 1 &&
                   recorded->parameterText(0) == action.parameterText(0);
        });
        if (!present) list.push_back(copy);
    };
    switch (action.type()) {
        case OrviContextAction::kAddPlani:
            appendUnlessSameSingle(kAddPlani);
            break;
        case OrviContextAction::kAddBasemap:
            appendUnlessSameSingle(kAddBasemap);
            break;
        case OrviContextAction::kAddChart: {
            auto& list = mLastActions[kAddChart];
            // The third parameter is not compared. After ("a", "b", "1"), an action ("a", "b",
            // "2") is delivered but not recorded, and the first one stays for replay.
            const bool present = std::any_of(list.begin(), list.end(), [&](const auto& recorded) {
                return recorded->parameters().size() == 3 &&
                       recorded->parameterText(0) == action.parameterText(0) &&
                       recorded->parameterText(1) == action.parameterText(1);
            });
            if (!present) list.push_back(copy);
            break;
        }
        case OrviContextAction::kRemoveBasemap: {
            // A removed basemap must not come back to contexts made later: its
            // records go, matched by the path's last component.
            const auto it = mLastActions.find(kAddBasemap);
            if (it == mLastActions.end()) break;
            const std::string name = action.parameterText(0);
            // Only the recorded path is cut down, so the action must carry the bare name: "lake"
            // removes the record "maps/lake/", while "maps/lake" would match nothing.
            std::erase_if(it->second, [&](const auto& recorded) {
                return LastComponent(recorded->parameterText(0)) == name;
            });
            break;
        }
        case OrviContextAction::kRemoveAllBasemaps:
            mLastActions.erase(kAddBasemap);
            break;
        case OrviContextAction::kRemoveAllCharts:
            // Only the form without parameters clears the records; an empty parameter list counts
            // as having parameters and leaves them.
            if (!action.hasParameters()) mLastActions.erase(kAddChart);
            break;
        case OrviContextAction::kRemoveCharts: {
            const auto it = mLastActions.find(kAddChart);
            if (it == mLastActions.end()) break;
            const std::string name = action.parameterText(0);
            std::erase_if(it->second, [&](const auto& recorded) {
                return recorded->parameters().size() == 3 && recorded->parameterText(1) == name;
            });
            break;
        }
        // Other types leave no record, so a context that joins later does not learn of them
        // through replay.
        default:
            break;
    }
}

std::vector<std::shared_ptr<const OrviContextAction>> OrviContextManager::lastActions(
    const std::string& key) const {
    std::lock_guard lock(mRecordsMutex);
    const auto it = mLastActions.find(key);
    return it == mLastActions.end() ? std::vector<std::shared_ptr<const OrviContextAction>>{}
                                    : it->second;
}

bool OrviContextManager::waitForQueuedActions() {
    return mQueue->waitUntilAllOperationsAreFinished(kQueueWait);
}

void OrviContextManager::forceUnloadTilesForAllContextInArea(std::int32_t fromX, std::int32_t fromY,
                                                             std::int32_t toX, std::int32_t toY,
                                                             std::int32_t kind) {
    // The "to" corner goes first, as the tile loader takes the rectangle.
    const Orvane::OrvGeoPoint first(toX, toY);
    const Orvane::OrvGeoPoint second(fromX, fromY);
    std::lock_guard lock(mContextsMutex);
    for (const auto& receiver : mContexts) {
        // The receiver interface has no tile call, so receivers that are not an OrviContext are
        // skipped.
        if (auto* context = dynamic_cast<OrviContext*>(receiver.get())) {
            (void)context->orvTile_UnLoadFrom(first, second, kind);
        }
    }
}

void OrviContextManager::chartInstallerDidReceiveInstallPending() {
    auto action = std::make_shared<OrviContextAction>(
        OrviContextAction::kChartInstallation, std::vector<OrviContextAction::Parameter>{true});
    // The flag must be set before enqueueAction reads it; it makes the contexts receive the action
    // before this method returns.
    action->setSynch(true);
    enqueueAction(action);
}

void OrviContextManager::chartInstallerDidReceiveInstallFinish() {
    auto action = std::make_shared<OrviContextAction>(
        OrviContextAction::kChartInstallation, std::vector<OrviContextAction::Parameter>{false});
    action->setSynch(true);
    enqueueAction(action);
}
