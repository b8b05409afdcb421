#pragma once

namespace orv_bus_test {

// Two unrelated event types, so a test can show that a subscriber hears only its own.
struct PingEvent {
    int value = 0;
};
struct OtherEvent {
    int value = 0;
};

}  // namespace orv_bus_test
