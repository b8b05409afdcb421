#pragma once
// A message queue that a tsk::Thread may own; asked when the thread's task
// is created.

#include <cstddef>

namespace tsk {

class AbstractMsgQue {
public:
    virtual ~AbstractMsgQue() = default;

    // The queue object handed to the task service.
    virtual void* getQueue() const = 0;
    // Both must fit in 8 bits.
    virtual std::size_t getMsgSize() const = 0;
    virtual std::size_t getMsgCount() const = 0;
};

}  // namespace tsk
