#pragma once
// One search category as the search screens list it.

#include <cstdint>
#include <string>

struct OrviCategory {
    std::string name;
    std::string title;
    std::string iconName;
    std::int32_t SequenceId = 0;
};
