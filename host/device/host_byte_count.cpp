#include "host/device/host_byte_count.h"

#include <cmath>

namespace host {

std::string ByteCountFileText(std::uint64_t bytes) {
    return ByteCountFileText(bytes, CurrentLocale());
}

std::string ByteCountFileText(std::uint64_t bytes, const Locale& locale) {
    if (bytes == 0) return "Zero KB";
    if (bytes == 1) return "1 byte";
    if (bytes < 1000) return std::to_string(bytes) + " bytes";
    static constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    constexpr int kLast = 5;
    // Rounded in tenths first, so that 999.96 MB becomes "1 GB", not "1000 MB".
    double value = static_cast<double>(bytes) / 1000.0;
    int unit = 0;
    for (;;) {
        const double rounded = unit == 0 ? std::round(value) : std::round(value * 10.0) / 10.0;
        if (rounded < 1000.0 || unit == kLast) {
            value = rounded;
            break;
        }
        value /= 1000.0;
        ++unit;
    }
    const auto tenths = static_cast<std::uint64_t>(std::llround(value * 10.0));
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10 != 0) text += locale.decimalSeparator + std::to_string(tenths % 10);
    return text + " " + kUnits[unit];
}

}  // namespace host
