#pragma once
// The pool of drawing contexts and the broadcaster of context actions: every
// action reaches every context the manager ever took in, and the chart set
// (plani files, basemaps, charts) is recorded so that a context joining later
// is brought up to date by replay. It is also the tiles manager's installer
// delegate.
//
// Lock order: the records' mutex and the contexts' mutex are never held
// together (a replay enqueues under the records' mutex only, delivery takes
// the contexts' mutex only to copy the list, and runs the contexts outside it
// because their owners react with anything). Actions that are not synchronous
// are delivered on the manager's serial queue in the order of the calls.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/api/map/orvi_context_action.h"
#include "engine/products/orvi_products_services.h"

namespace host {
class OperationQueue;
}

// What a drawing context offers the manager: it takes a delivered action into
// its own queue (and runs it or hands it to its owner).
class OrviContextActionReceiver {
public:
    virtual ~OrviContextActionReceiver() = default;
    virtual void enqueueAction(const std::shared_ptr<const OrviContextAction>& action) = 0;
};

class OrviContext;
class OrviContextOwner;

class OrviContextManager : public OrviChartInstallerDelegate,
                           public std::enable_shared_from_this<OrviContextManager> {
public:
    // Loads a visibility-rule document into the chart drawing's rule manager.
    using VisibilityRuleLoader = std::function<bool(bool, const std::string&)>;

    // The shared manager, made by the first call (during the engine start).
    static std::shared_ptr<OrviContextManager> defaultManager();

    explicit OrviContextManager(std::int32_t applicationMode);
    ~OrviContextManager() override;

    // The visibility-rule document for an application mode.
    static std::string visibilityRuleDocument(std::int32_t applicationMode);
    // Who loads the documents; set by the chart drawing (none so far).
    static void setVisibilityRuleLoader(VisibilityRuleLoader loader);

    // A new context of that size for the owner, brought up to date by replay
    // and kept for the life of the manager.
    std::shared_ptr<OrviContext> createContext(std::int32_t width, std::int32_t height,
                                               const std::shared_ptr<OrviContextOwner>& owner);
    // The first free context of that size, taken over by the owner; a new one
    // when none is free.
    std::shared_ptr<OrviContext> getContext(std::int32_t width, std::int32_t height,
                                            const std::shared_ptr<OrviContextOwner>& owner);
    // Resets a context the manager made and takes it back into the pool.
    void dismissContext(const std::shared_ptr<OrviContext>& context);

    // Replays the recorded chart set on the context, then keeps it for every
    // later delivery.
    void addContext(const std::shared_ptr<OrviContextActionReceiver>& context);
    std::size_t contextCount() const;

    // Records, then delivers to every context: at once on the caller's thread
    // for type 1 and for synchronous actions, otherwise on the serial queue.
    void enqueueAction(const std::shared_ptr<const OrviContextAction>& action);
    void applyLastActionsToContext(OrviContextActionReceiver& context);
    void updateLastActionsWithAction(const OrviContextAction& action);
    // The recorded actions under "ADD_PLANI", "ADD_BASEMAP" and "ADD_CHART".
    std::vector<std::shared_ptr<const OrviContextAction>> lastActions(const std::string& key) const;
    // Waits (bounded) until the queued deliveries have run; false on time-out.
    bool waitForQueuedActions();

    // Every context drops the tiles of the kind in the area between the two
    // Mercator points (an uninstall is coming).
    void forceUnloadTilesForAllContextInArea(std::int32_t fromX, std::int32_t fromY,
                                             std::int32_t toX, std::int32_t toY, std::int32_t kind);
    void chartInstallerDidReceiveInstallPending() override;
    void chartInstallerDidReceiveInstallFinish() override;

private:
    void Deliver(const std::shared_ptr<const OrviContextAction>& action);

    mutable std::mutex mContextsMutex;
    std::vector<std::shared_ptr<OrviContextActionReceiver>> mContexts;
    std::vector<std::shared_ptr<OrviContext>> mPool;  // the contexts it made, in creation order
    // Owns the pooled contexts while free: executes what they are sent at once.
    std::shared_ptr<OrviContextOwner> mPoolOwner;
    mutable std::mutex mRecordsMutex;
    std::map<std::string, std::vector<std::shared_ptr<const OrviContextAction>>> mLastActions;
    std::unique_ptr<host::OperationQueue> mQueue;
};
