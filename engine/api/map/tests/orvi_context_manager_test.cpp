/*
 * Checks how a context manager passes actions to the contexts added to it and which ones it keeps
 * for contexts that join later. Recording receivers note each delivery as text, so order, repeats
 * and omissions all show up in one comparison. Synchronous actions are there when enqueueAction
 * returns, while the others go through a queue that a test must wait for. The last test covers the
 * visibility rules, which a new manager hands to a loader shared by the whole class.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "engine/api/map/orvi_context_manager.h"

namespace {

using Parameter = OrviContextAction::Parameter;

class Recorder : public OrviContextActionReceiver {
public:
    void enqueueAction(const std::shared_ptr<const OrviContextAction>& action) override {
        // Queued actions may arrive on another thread than the test's, so writing and reading the
        // list share one lock.
        std::lock_guard lock(mutex);
        // The type and the first parameter are joined by a colon: a type 8 action with the number
        // 3 becomes "8:3".
        received.push_back(std::to_string(action->type()) + ":" + action->parameterText(0));
    }
    std::vector<std::string> Received() {
        std::lock_guard lock(mutex);
        // Returns a copy made under the lock, so later deliveries do not change what the test
        // compares.
        return received;
    }
    std::mutex mutex;
    std::vector<std::string> received;
};

std::shared_ptr<OrviContextAction> Action(std::int32_t type, std::vector<Parameter> parameters,
                                          bool synch = true) {
    auto action = std::make_shared<OrviContextAction>(type, std::move(parameters));
    action->setSynch(synch);
    return action;
}

// Has no parameters at all, which matters for removals: type 5 clears the charts only in this form
// and does nothing to them when it carries a parameter.
std::shared_ptr<OrviContextAction> Bare(std::int32_t type) {
    auto action = std::make_shared<OrviContextAction>(type);
    action->setSynch(true);
    return action;
}

TEST(OrviContextManagerTest, SameBasemapIsRecordedOnceAndDeliveredTwice) {
    OrviContextManager manager(3);
    auto early = std::make_shared<Recorder>();
    manager.addContext(early);
    // Basemaps are delivered at once even when not marked synchronous.
    manager.enqueueAction(Action(1, {std::string("/maps/base.daz")}, false));
    manager.enqueueAction(Action(1, {std::string("/maps/base.daz")}, false));
    // Read without waiting for the queue, which is what proves the immediate delivery.
    EXPECT_EQ(early->Received().size(), 2u);
    EXPECT_EQ(manager.lastActions("ADD_BASEMAP").size(), 1u);
}

TEST(OrviContextManagerTest, LaterContextsGetTheChartSetReplayed) {
    OrviContextManager manager(3);
    // No context has been added yet, so these actions can reach the late one only through the
    // replay. It is ordered by type and not by arrival: 0, then 1, then 2. The third action
    // repeats a.qz2, which is replayed once and keeps its place before b.qz2.
    manager.enqueueAction(Action(2, {std::string("/c/a.qz2"), std::string("A"), true}));
    manager.enqueueAction(Action(2, {std::string("/c/b.qz2"), std::string("B"), true}));
    manager.enqueueAction(Action(2, {std::string("/c/a.qz2"), std::string("A"), false}));
    manager.enqueueAction(Action(0, {std::string("/p/plani.dat")}));
    manager.enqueueAction(Action(1, {std::string("/maps/world.daz")}));
    auto late = std::make_shared<Recorder>();
    manager.addContext(late);
    const std::vector<std::string> expected = {"0:/p/plani.dat", "1:/maps/world.daz", "2:/c/a.qz2",
                                               "2:/c/b.qz2"};
    EXPECT_EQ(late->Received(), expected);
}

// One removal and the texts a context added afterwards must receive. The removal itself is not
// among them.
struct PruneCase {
    const char* name;
    std::shared_ptr<OrviContextAction> removal;
    std::vector<std::string> replayed;
};

TEST(OrviContextManagerTest, RemovalsPruneTheReplay) {
    const PruneCase cases[] = {
        {"remove charts of a name",
         Action(6, {std::string("A")}),
         {"1:/maps/world.daz", "1:/maps/relief/", "2:/c/b.qz2"}},
        {"remove all charts", Bare(5), {"1:/maps/world.daz", "1:/maps/relief/"}},
        {"remove all charts with parameters keeps them",
         Action(5, {std::string("x")}),
         {"1:/maps/world.daz", "1:/maps/relief/", "2:/c/a.qz2", "2:/c/b.qz2"}},
        {"remove a basemap by name",
         Action(3, {std::string("world.daz")}),
         {"1:/maps/relief/", "2:/c/a.qz2", "2:/c/b.qz2"}},
        {"remove a basemap whose path ends in a slash",
         Action(3, {std::string("relief")}),
         {"1:/maps/world.daz", "2:/c/a.qz2", "2:/c/b.qz2"}},
        {"remove all basemaps", Bare(4), {"2:/c/a.qz2", "2:/c/b.qz2"}},
    };
    for (const PruneCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets its own manager with the same two basemaps and two charts, so one
        // removal cannot affect the next. Basemaps are matched by the last part of their path:
        // "world.daz" removes /maps/world.daz.
        OrviContextManager manager(1);
        manager.enqueueAction(Action(1, {std::string("/maps/world.daz")}));
        manager.enqueueAction(Action(1, {std::string("/maps/relief/")}));
        manager.enqueueAction(Action(2, {std::string("/c/a.qz2"), std::string("A"), true}));
        manager.enqueueAction(Action(2, {std::string("/c/b.qz2"), std::string("B"), true}));
        manager.enqueueAction(c.removal);
        auto late = std::make_shared<Recorder>();
        manager.addContext(late);
        EXPECT_EQ(late->Received(), c.replayed);
    }
}

TEST(OrviContextManagerTest, QueuedActionsArriveInOrder) {
    OrviContextManager manager(3);
    auto context = std::make_shared<Recorder>();
    manager.addContext(context);
    for (int i = 0; i < 20; ++i) manager.enqueueAction(Action(8, {std::int64_t{i}}, false));
    // These actions are not synchronous, so the list is complete only after the queue has been
    // emptied.
    ASSERT_TRUE(manager.waitForQueuedActions());
    const std::vector<std::string> received = context->Received();
    // Stops the test before the loop would index past a shorter list.
    ASSERT_EQ(received.size(), 20u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(received[i], "8:" + std::to_string(i));
}

TEST(OrviContextManagerTest, InstallReportsReachEveryContextBeforeReturning) {
    OrviContextManager manager(3);
    auto a = std::make_shared<Recorder>();
    auto b = std::make_shared<Recorder>();
    manager.addContext(a);
    manager.addContext(b);
    // Pending arrives as type 16 with 1 and finish as 16 with 0. There is no wait before the lists
    // are read.
    manager.chartInstallerDidReceiveInstallPending();
    manager.chartInstallerDidReceiveInstallFinish();
    const std::vector<std::string> expected = {"16:1", "16:0"};
    EXPECT_EQ(a->Received(), expected);
    EXPECT_EQ(b->Received(), expected);
}

TEST(OrviContextManagerTest, VisibilityRulesByApplicationMode) {
    const std::string marine = OrviContextManager::visibilityRuleDocument(3);
    EXPECT_NE(marine.find("<tag k=\"OBJCOD\" v=\"LNDRGN\"/>"), std::string::npos);
    EXPECT_EQ(marine.find("<layer>"), std::string::npos);
    const std::string other = OrviContextManager::visibilityRuleDocument(1);
    EXPECT_NE(other.find("<tag k=\"LAYCOD\" v=\"Cables\"/><tag k=\"LAYTYP\" v=\"LA\"/>"),
              std::string::npos);
    std::string loaded;
    // The loader holds a reference to a local variable, so it has to be replaced before this test
    // returns.
    OrviContextManager::setVisibilityRuleLoader([&loaded](bool, const std::string& document) {
        loaded = document;
        return true;
    });
    { OrviContextManager manager(4); }
    // The loader is static and would outlive the test. By now the manager of mode 4 has been made
    // and destroyed, and it loaded the same document as mode 1.
    OrviContextManager::setVisibilityRuleLoader({});
    EXPECT_EQ(loaded, other);
}

}  // namespace
