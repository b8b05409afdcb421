/*
 * Plays the part of a transfer engine whose results come from a script shared with the test. The
 * test side changes the script under its mutex and signals changed_; the manager side takes up
 * those changes in Perform, one turn at a time. A turn registers new tasks, collects aborts, then
 * collects finished tasks, and only after unlocking reports them to the provider. ExecuteSync
 * skips the turns and answers from the rule alone. A provider must be registered before Perform
 * has anything to report.
 */
#include "engine/net/tests/support/scripted_network_tasks_executor.h"

#include <chrono>
#include <utility>

#include "tests/support/generous_wait.h"

namespace nettest {

namespace {

ScriptedTask Describe(vmh::Net::ITaskImpl& task) {
    ScriptedTask described;
    described.sessionId = task.GetSessionIdentifier();
    described.taskId = task.GetTaskIdentifier();
    if (const auto request = task.GetHttpRequest()) described.url = request->url.toUtf8();
    char buffer[4096];
    // Reading until 0 uses up the body stream, so each task is described once and the copy is what
    // rules and tests see.
    while (const std::size_t n = task.Read(buffer, 1, sizeof buffer)) {
        described.requestBody.append(buffer, n);
    }
    return described;
}

// Header lines go in one call each, with their line end, and all of them before the body; an empty
// body makes no Write call.
void Deliver(vmh::Net::ITaskImpl& task, const ScriptedOutcome& outcome) {
    for (const std::string& line : outcome.headerLines) {
        const std::string withEnd = line + "\r\n";
        task.AnalyzeHeaderFunction(withEnd.data(), 1, withEnd.size());
    }
    if (!outcome.body.empty()) task.Write(outcome.body.data(), 1, outcome.body.size());
}

}  // namespace

void ExecutorScript::SetCapacity(unsigned capacity) {
    std::lock_guard lock(mutex_);
    capacity_ = capacity;
    wake_ = true;
    changed_.notify_all();
}

// The rule runs with the script's mutex held, so it must not call back into the script, for
// instance Finish or Received.
void ExecutorScript::SetAutoOutcome(
    std::function<std::optional<ScriptedOutcome>(const ScriptedTask&)> rule) {
    std::lock_guard lock(mutex_);
    rule_ = std::move(rule);
}

void ExecutorScript::Finish(std::uint32_t taskId, const ScriptedOutcome& outcome) {
    std::lock_guard lock(mutex_);
    // The outcome waits here until a turn finds the task running, so it may be set before the task
    // arrives; a second call before then replaces the first.
    finishes_[taskId] = outcome;
    wake_ = true;
    changed_.notify_all();
}

ExecutorScript::TurnPause ExecutorScript::PauseTurns() {
    std::lock_guard lock(mutex_);
    // Perform holds the mutex from its pause check until its collecting is done, except while
    // idling, so anything set after this point waits for a later turn. This is a flag, not a
    // count: the first guard to go ends the pause.
    paused_ = true;
    return TurnPause(*this);
}

ExecutorScript::TurnPause::~TurnPause() {
    // A moved-from guard holds no script and must not end the pause that its successor now owns.
    if (script_ == nullptr) return;
    std::lock_guard lock(script_->mutex_);
    script_->paused_ = false;
    script_->wake_ = true;
    script_->changed_.notify_all();
}

std::vector<ScriptedTask> ExecutorScript::Received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

// Received tasks are never removed, so the count runs from the start of the script; false means
// the wait ran out.
bool ExecutorScript::WaitForReceived(std::size_t count) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, testsupport::kGenerousWait,
                             [&] { return received_.size() >= count; });
}

std::size_t ExecutorScript::Running() const {
    std::lock_guard lock(mutex_);
    return running_.size();
}

int ExecutorScript::Aborts() const {
    std::lock_guard lock(mutex_);
    return abortCount_;
}

void ScriptedNetworkTasksExecutor::ExecuteSync(const std::shared_ptr<vmh::Net::ITaskImpl>& task,
                                               std::int64_t& statusCode,
                                               vmh::Net::eResult& result) {
    const ScriptedTask described = Describe(*task);
    std::optional<ScriptedOutcome> outcome;
    {
        std::lock_guard lock(script_->mutex_);
        script_->received_.push_back(described);
        if (script_->rule_) outcome = script_->rule_(described);
        script_->changed_.notify_all();
    }
    // Without a rule, or when it gives no outcome, a synchronous run fails at once, since no
    // Finish could reach it. The status code is then left as the caller set it.
    if (!outcome) {
        result = vmh::Net::eResult::kFailed;
        return;
    }
    Deliver(*task, *outcome);
    result = outcome->result;
    if (result == vmh::Net::eResult::kCompleted) statusCode = outcome->statusCode;
}

void ScriptedNetworkTasksExecutor::AbortTask(const std::shared_ptr<vmh::Net::ITaskImpl>& task) {
    std::lock_guard lock(script_->mutex_);
    script_->aborts_.insert(task->GetTaskIdentifier());
    script_->wake_ = true;
    script_->changed_.notify_all();
}

unsigned ScriptedNetworkTasksExecutor::GetExecutableTasks() {
    std::lock_guard lock(script_->mutex_);
    const auto running = static_cast<unsigned>(script_->running_.size());
    // With capacity 10 and 3 running this gives 7. If the capacity drops to 2 meanwhile, the test
    // gives 0 where the unsigned subtraction would wrap round.
    return running >= script_->capacity_ ? 0 : script_->capacity_ - running;
}

void ScriptedNetworkTasksExecutor::WakeUp() {
    std::lock_guard lock(script_->mutex_);
    script_->wake_ = true;
    script_->changed_.notify_all();
}

bool ScriptedNetworkTasksExecutor::Perform(const std::vector<vmh::Net::ITaskImpl*>& newTasks) {
    std::vector<std::pair<vmh::Net::ITaskImpl*, ScriptedOutcome>> reports;
    std::vector<vmh::Net::ITaskImpl*> aborted;
    // A task's own lock comes before the script's (an abort holds it while
    // it tells the executor), so tasks are read before the script is locked.
    std::vector<ScriptedTask> descriptions;
    for (vmh::Net::ITaskImpl* task : newTasks) descriptions.push_back(Describe(*task));
    {
        std::unique_lock lock(script_->mutex_);
        script_->changed_.wait(lock, [&] { return !script_->paused_; });
        for (std::size_t i = 0; i < newTasks.size(); ++i) {
            vmh::Net::ITaskImpl* task = newTasks[i];
            const ScriptedTask& described = descriptions[i];
            script_->received_.push_back(described);
            script_->running_[described.taskId] = task;
            if (script_->rule_) {
                if (auto outcome = script_->rule_(described)) {
                    // Storing the rule's answer as a finish lets the loop below report the task in
                    // this same turn.
                    script_->finishes_[described.taskId] = std::move(*outcome);
                }
            }
        }
        if (!newTasks.empty()) script_->changed_.notify_all();
        // Aborts come before finishes: a task with both is reported as aborted only, and its
        // outcome is dropped.
        for (auto it = script_->aborts_.begin(); it != script_->aborts_.end();) {
            const auto running = script_->running_.find(*it);
            if (running == script_->running_.end()) {
                // The task has not been handed over yet, so the abort is kept for the turn in
                // which it arrives.
                ++it;
                continue;
            }
            aborted.push_back(running->second);
            script_->running_.erase(running);
            script_->finishes_.erase(*it);
            ++script_->abortCount_;
            it = script_->aborts_.erase(it);
        }
        for (auto it = script_->finishes_.begin(); it != script_->finishes_.end();) {
            const auto running = script_->running_.find(it->first);
            if (running == script_->running_.end()) {
                ++it;
                continue;
            }
            reports.emplace_back(running->second, std::move(it->second));
            script_->running_.erase(running);
            it = script_->finishes_.erase(it);
        }
        // Idle only when this turn brought nothing and there is something to wait for; otherwise
        // reports would be delayed or an empty executor would block its manager.
        if (reports.empty() && aborted.empty() && newTasks.empty() &&
            (!script_->running_.empty() || script_->capacity_ == 0)) {
            // A bounded wait: the manager looks again at least this often.
            script_->changed_.wait_for(lock, std::chrono::milliseconds(200),
                                       [&] { return script_->wake_ || script_->paused_; });
        }
        // Clearing the flag loses no work: an abort or finish that arrived during the wait stays
        // in its container for the next turn.
        script_->wake_ = false;
    }
    for (vmh::Net::ITaskImpl* task : aborted) {
        provider_->NotifyExecutedTask(task, -1, vmh::Net::eResult::kAborted);
    }
    for (auto& [task, outcome] : reports) {
        Deliver(*task, outcome);
        provider_->NotifyExecutedTask(task, outcome.statusCode, outcome.result);
    }
    std::lock_guard lock(script_->mutex_);
    return !script_->running_.empty() || script_->capacity_ == 0;
}

}  // namespace nettest
