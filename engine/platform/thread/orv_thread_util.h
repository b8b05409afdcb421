#pragma once

namespace Orvane {

class OrvThreadUtil {
public:
    // Returns at once for 0; otherwise sleeps the calling thread.
    static void SleepMs(unsigned int milliseconds);
};

}  // namespace Orvane
