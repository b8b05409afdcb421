/*
 * Passes a non-zero count to the standard library's relative sleep, which may overrun the time
 * asked.
 */
#include "engine/platform/thread/orv_thread_util.h"

#include <chrono>
#include <thread>

namespace Orvane {

void OrvThreadUtil::SleepMs(unsigned int milliseconds) {
    if (milliseconds == 0) {
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace Orvane
