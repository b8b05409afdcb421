#pragma once

#include <cstdint>
#include <string>

#include "host/device/host_locale.h"

// A size in bytes as the platform writes file sizes: decimal units (1 KB is
// 1000 bytes), "Zero KB" for nothing, whole bytes below a kilobyte ("1 byte",
// "999 bytes"), whole kilobytes, and one fraction digit from megabytes up
// with a zero fraction left out ("12.3 GB", "2 MB"). The decimal separator is
// the locale's.

namespace host {

std::string ByteCountFileText(std::uint64_t bytes);
std::string ByteCountFileText(std::uint64_t bytes, const Locale& locale);

}  // namespace host
