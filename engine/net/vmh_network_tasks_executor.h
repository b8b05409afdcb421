#pragma once
// What the session network manager and its transfer executor see of each
// other: the executor reads each task's request and streams its bodies
// through ITaskImpl, and reports each finished task to the manager through
// INetworkTasksProvider.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/net/vmh_http_request.h"

namespace vmh::Net {

class ITaskImpl {
public:
    virtual ~ITaskImpl() = default;
    // Unique within the manager.
    virtual std::uint32_t GetTaskIdentifier() const = 0;
    virtual std::uint32_t GetSessionIdentifier() const = 0;
    // Moves the request out; a second call gives none.
    virtual std::unique_ptr<HttpRequest> GetHttpRequest() = 0;
    virtual std::uint8_t GetRetryNumber() const = 0;
    // Whether a progress callback was given.
    virtual bool ShowProgress() const = 0;
    // Appends size × count answer bytes; returns how many it took.
    virtual std::size_t Write(const char* bytes, std::size_t size, std::size_t count) = 0;
    // The request body's length in bytes; -1 when the body cannot be read
    // at all (an upload file that did not open), which fails the task
    // before anything is sent.
    virtual std::int64_t GetRequestBodySize() const = 0;
    // Reads up to size × count request body bytes; 0 at its end.
    virtual std::size_t Read(char* buffer, std::size_t size, std::size_t count) = 0;
    // One header line as received (CR LF included); returns size × count.
    virtual std::size_t AnalyzeHeaderFunction(const char* line, std::size_t size,
                                              std::size_t count) = 0;
    virtual void ProgressFunction(std::uint64_t downloadTotal, std::uint64_t downloaded,
                                  std::uint64_t uploadTotal, std::uint64_t uploaded) = 0;
    virtual bool IsAborting() const = 0;
    // Before a failed transfer is started again: forgets the failed attempt's
    // answer bytes and headers and rewinds the request body, so that the
    // retry's answer is the whole of what is reported. False when that
    // cannot be done (the task is then reported failed).
    virtual bool PrepareRetry() = 0;
    // Back to the request body's first byte (libcurl resending it within one
    // attempt); false when that cannot be done.
    virtual bool RewindRequestBody() = 0;
};

class INetworkTasksProvider {
public:
    virtual ~INetworkTasksProvider() = default;
    // Runs the task's completion.
    virtual void NotifyExecutedTask(ITaskImpl* task, std::int64_t statusCode, eResult result) = 0;
};

// Reports every task received through Perform exactly once through the
// provider, from inside Perform, on the manager thread.
class INetworkTasksExecutor {
public:
    virtual ~INetworkTasksExecutor() = default;
    // Runs one task to its end on the calling thread; statusCode is written
    // only with kCompleted.
    virtual void ExecuteSync(const std::shared_ptr<ITaskImpl>& task, std::int64_t& statusCode,
                             eResult& result) = 0;
    // Asks for the task to be stopped; from any thread, also before the
    // executor received it.
    virtual void AbortTask(const std::shared_ptr<ITaskImpl>& task) = 0;
    // How many more tasks it takes now.
    virtual unsigned GetExecutableTasks() = 0;
    // Takes the new tasks, advances every transfer (blocking for a bounded
    // time) and returns true while any transfer is still running.
    virtual bool Perform(const std::vector<ITaskImpl*>& newTasks) = 0;
    virtual void RegisterTaskProvider(INetworkTasksProvider* provider) = 0;
    // Ends a wait inside Perform early (new tasks or an abort arrived); from
    // any thread.
    virtual void WakeUp() = 0;
};

}  // namespace vmh::Net
