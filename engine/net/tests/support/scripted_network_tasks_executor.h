#pragma once
// A tasks executor that runs no transfer: the test says how many tasks it
// takes and how each ends, and reads back what the manager handed it, in
// order. Outcomes are delivered from the manager thread inside Perform, as
// the real executor delivers them.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/vmh_network_tasks_executor.h"

namespace nettest {

struct ScriptedOutcome {
    std::int64_t statusCode = 200;
    vmh::Net::eResult result = vmh::Net::eResult::kCompleted;
    std::string body;
    std::vector<std::string> headerLines;  // "Name: value", sent with CR LF
};

// What the manager handed over.
struct ScriptedTask {
    std::uint32_t sessionId = 0;
    std::uint32_t taskId = 0;
    std::string url;
    std::string requestBody;  // read through the task's body stream
};

// Shared between the test and the executor the manager owns.
class ExecutorScript {
public:
    // How many tasks run at once; 0 holds every task in its queue. While it
    // is 0 the executor reports itself busy, so that raising it reaches a
    // manager that waits.
    void SetCapacity(unsigned capacity);
    // Applied to every task as it is received (and to synchronous runs);
    // none leaves the task running until Finish.
    void SetAutoOutcome(std::function<std::optional<ScriptedOutcome>(const ScriptedTask&)> rule);
    // Ends a running task at the next turn of the manager thread.
    void Finish(std::uint32_t taskId, const ScriptedOutcome& outcome);

    // While the returned guard lives the manager thread takes no turn in the
    // executor, so what the test sets up meanwhile (an answer, an abort)
    // reaches the executor's next turn together. The guard lets it go on
    // however the test leaves its scope.
    class TurnPause {
    public:
        explicit TurnPause(ExecutorScript& script) : script_(&script) {}
        TurnPause(TurnPause&& other) noexcept : script_(std::exchange(other.script_, nullptr)) {}
        TurnPause(const TurnPause&) = delete;
        TurnPause& operator=(const TurnPause&) = delete;
        TurnPause& operator=(TurnPause&&) = delete;
        ~TurnPause();

    private:
        ExecutorScript* script_;
    };
    [[nodiscard]] TurnPause PauseTurns();

    std::vector<ScriptedTask> Received() const;
    // Waits (bounded) until at least `count` tasks were received.
    bool WaitForReceived(std::size_t count) const;
    std::size_t Running() const;
    int Aborts() const;

private:
    friend class ScriptedNetworkTasksExecutor;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    unsigned capacity_ = 10;
    std::function<std::optional<ScriptedOutcome>(const ScriptedTask&)> rule_;
    std::vector<ScriptedTask> received_;
    std::map<std::uint32_t, vmh::Net::ITaskImpl*> running_;
    std::map<std::uint32_t, ScriptedOutcome> finishes_;
    std::set<std::uint32_t> aborts_;
    int abortCount_ = 0;
    bool wake_ = false;
    bool paused_ = false;
};

class ScriptedNetworkTasksExecutor : public vmh::Net::INetworkTasksExecutor {
public:
    explicit ScriptedNetworkTasksExecutor(std::shared_ptr<ExecutorScript> script)
        : script_(std::move(script)) {}

    void ExecuteSync(const std::shared_ptr<vmh::Net::ITaskImpl>& task, std::int64_t& statusCode,
                     vmh::Net::eResult& result) override;
    void AbortTask(const std::shared_ptr<vmh::Net::ITaskImpl>& task) override;
    unsigned GetExecutableTasks() override;
    bool Perform(const std::vector<vmh::Net::ITaskImpl*>& newTasks) override;
    void RegisterTaskProvider(vmh::Net::INetworkTasksProvider* provider) override {
        provider_ = provider;
    }
    void WakeUp() override;

private:
    std::shared_ptr<ExecutorScript> script_;
    vmh::Net::INetworkTasksProvider* provider_ = nullptr;
};

}  // namespace nettest
