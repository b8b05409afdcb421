/*
 * Answers questions about the running system and keeps two pieces of process-wide state. Version
 * texts are compared or turned into a number, launch arguments are searched, and machine
 * identifiers are looked up in a fixed table. Several functions come in pairs: one works purely on
 * its arguments, and a thin one feeds it the value of the running device or process. The shared
 * state is the start time of a stopwatch, held in an atomic, and the activity counts per
 * requester, held under a mutex that also fixes the order in which the indicator's changes are
 * posted.
 */
#include "app/ui/orvi_system_utilities.h"

#include <sys/statvfs.h>

#include <array>
#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <utility>

#include "host/bundle/host_app_home.h"
#include "host/device/host_application.h"
#include "host/device/host_device.h"
#include "host/device/host_process_identity.h"
#include "host/runloop/host_main_queue.h"

namespace brisel {
namespace {

// Returns a view into the caller's text, not a copy, so that text must outlive the result. A text
// of nothing but spaces becomes empty.
std::string_view Trim(std::string_view text) {
    const auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Splits at single spaces, keeping empty words between doubled spaces as the
// platform's split does.
std::vector<std::string_view> Words(std::string_view text) {
    // The result has at least one word, since an empty text yields one empty word.
    // CompareVersionStrings depends on this when it reads element 0 unchecked. "2.0  b" with two
    // spaces gives "2.0", "" and "b".
    std::vector<std::string_view> words;
    std::size_t start = 0;
    for (;;) {
        const std::size_t space = text.find(' ', start);
        if (space == std::string_view::npos) {
            words.push_back(text.substr(start));
            return words;
        }
        words.push_back(text.substr(start, space - start));
        start = space + 1;
    }
}

// Compares against the ASCII digits directly, so the locale plays no part and negative char values
// are accepted.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digit runs compare by value (leading zeros ignored, then by length, then
// digit by digit, so no run overflows); other characters by their code.
int NumericCompare(std::string_view a, std::string_view b) {
    // Each text has its own position, because equal numbers can be written with different lengths:
    // after "1.02" and "1.2" the two positions differ by one.
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            std::size_t endA = i;
            std::size_t endB = j;
            while (endA < a.size() && IsDigit(a[endA])) ++endA;
            while (endB < b.size() && IsDigit(b[endB])) ++endB;
            // Leading zeros are dropped from these views only, and one digit is kept so that "00"
            // still reads as "0". The ends found above stay those of the full runs, so the scan
            // resumes after the zeros too.
            std::string_view runA = a.substr(i, endA - i);
            std::string_view runB = b.substr(j, endB - j);
            while (runA.size() > 1 && runA.front() == '0') runA.remove_prefix(1);
            while (runB.size() > 1 && runB.front() == '0') runB.remove_prefix(1);
            // Without leading zeros the longer run is the larger number: in "2.10" against "2.9"
            // the runs "10" and "9" decide for the first. Runs of equal length order correctly as
            // plain text.
            if (runA.size() != runB.size()) return runA.size() < runB.size() ? -1 : 1;
            const int order = runA.compare(runB);
            if (order != 0) return order < 0 ? -1 : 1;
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j]) {
            // Compared as unsigned, so bytes above 127 sort after ASCII whether or not plain char
            // is signed.
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
        }
        ++i;
        ++j;
    }
    // One text is used up and all before was equal, so the one with something left is the greater:
    // "1.2.0" ranks above "1.2".
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

// The single start time shared by all callers of ElapsedTime; a new start replaces the previous
// one for everybody.
std::atomic<std::uint64_t> gElapsedStartNs{0};

// Uses the steady clock, so a change of the device's date or time doesn't disturb a measurement.
std::uint64_t MonotonicNs() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

// The open requests of each requester. An entry is kept only while its count is above zero, so an
// empty map means that nobody needs the indicator. The map is read and changed with the mutex
// held.
struct ActivityCounters {
    std::mutex mutex;
    std::map<const void*, long> counts;
};

ActivityCounters& Counters() {
    static ActivityCounters counters;  // made once, safe for racing first callers
    return counters;
}

// One table row. Both views point at string literals, which last for the whole run;
// DeviceModelNameFor still hands out its own copy.
struct ModelName {
    std::string_view machine;
    std::string_view name;
};

// Names exactly as the product lists them, quirks included.
constexpr std::array kModelNames = {
    ModelName{"iPhone1,1", "iPhone 1G"},
    ModelName{"iPhone1,2", "iPhone 3G"},
    ModelName{"iPhone2,1", "iPhone 3GS"},
    ModelName{"iPhone3,1", "iPhone 4"},
    ModelName{"iPhone3,3", "iPhone 4_verizon"},
    ModelName{"iPhone4,1", "iPhone 4S"},
    ModelName{"iPhone5,1", "iPhone 5 CDMA"},
    ModelName{"iPhone5,2", "iPhone 5 GSM"},
    ModelName{"iPhone5,3", "iPhone 5c GSM"},
    ModelName{"iPhone5,4", "iPhone 5c CDMA"},
    ModelName{"iPhone6,1", "iPhone 5s GSM"},
    ModelName{"iPhone6,2", "iPhone 5s CDMA"},
    ModelName{"iPhone7,1", "iPhone 6 Plus"},
    ModelName{"iPhone7,2", "iPhone 6"},
    ModelName{"iPhone8,1", "iPhone 6s"},
    ModelName{"iPhone8,2", "iPhone 6s Plus"},
    ModelName{"iPhone8,4", "iPhone SE"},
    ModelName{"iPhone9,1", "iPhone 7"},
    ModelName{"iPhone9,2", "iPhone 7 Plus"},
    ModelName{"iPhone9,3", "iPhone 7"},
    ModelName{"iPhone9,4", "iPhone 7 Plus"},
    ModelName{"iPhone10,1", "iPhone 8"},
    ModelName{"iPhone10,4", "iPhone 8"},
    ModelName{"iPhone10,2", "iPhone 8 Plus"},
    ModelName{"iPhone10,5", "iPhone 8 Plus"},
    ModelName{"iPhone10,3", "iPhone X"},
    ModelName{"iPhone10,6", "iPhone X"},
    ModelName{"iPhone11,2", "iPhone XS"},
    ModelName{"iPhone11,4", "iPhone XS Max"},
    ModelName{"iPhone11,6", "iPhone XS Max"},
    ModelName{"iPhone11,8", "iPhone XR"},
    ModelName{"iPhone12,1", "iPhone 11"},
    ModelName{"iPhone12,3", "iPhone 11 Pro"},
    ModelName{"iPhone12,5", "iPhone 11 Pro Max"},
    ModelName{"iPhone12,8", "iPhone SE 2nd Gen"},
    ModelName{"iPhone13,1", "iPhone 12 Mini"},
    ModelName{"iPhone13,2", "iPhone 12"},
    ModelName{"iPhone13,3", "iPhone 12 Pro"},
    ModelName{"iPhone13,4", "iPhone 12 Pro Max"},
    ModelName{"iPhone14,4", "iPhone 13 Mini"},
    ModelName{"iPhone14,5", "iPhone 13"},
    ModelName{"iPhone14,2", "iPhone 13 Pro"},
    ModelName{"iPhone14,3", "iPhone 13 Pro Max"},
    ModelName{"iPod1,1", "iPod Touch 1G"},
    ModelName{"iPod2,1", "iPod Touch 2G"},
    ModelName{"iPod3,1", "iPod Touch 3G"},
    ModelName{"iPod4,1", "iPod Touch 4G"},
    ModelName{"iPod5,1", "iPod Touch 5G"},
    ModelName{"iPod7,1", "iPod Touch 6G"},
    ModelName{"iPod9,1", "iPod Touch 7G"},
    ModelName{"iPad1,1", "iPad 1G"},
    ModelName{"iPad2,1", "iPad 2G"},
    ModelName{"iPad2,2", "iPad 2G GSM"},
    ModelName{"iPad2,3", "iPad 2G CDMA"},
    ModelName{"iPad2,5", "iPad Mini"},
    ModelName{"iPad2,6", "iPad Mini GSM"},
    ModelName{"iPad2,7", "iPad Mini CDMA"},
    ModelName{"iPad3,1", "iPad 3G"},
    ModelName{"iPad3,2", "iPad 3G_CELL"},
    ModelName{"iPad3,3", "iPad 3G_CELL"},
    ModelName{"iPad3,4", "iPad 4"},
    ModelName{"iPad3,5", "iPad 4"},
    ModelName{"iPad3,6", "iPad 4"},
    ModelName{"iPad4,1", "iPad Air (WiFi)"},
    ModelName{"iPad4,2", "iPad Air (Cellular)"},
    ModelName{"iPad4,4", "iPad Mini Retina (WiFi)"},
    ModelName{"iPad4,5", "iPad Mini Retina (GSM_CDMA)"},
    ModelName{"iPad4,7", "iPad Mini 3 (WiFi)"},
    ModelName{"iPad4,8", "iPad Mini 3 (CDMA)"},
    ModelName{"iPad4,9", "iPad Mini 3 (CDMA)"},
    ModelName{"iPad5,1", "iPad Mini 4 (WiFi)"},
    ModelName{"iPad5,2", "iPad Mini 4 (LTE)"},
    ModelName{"iPad5,3", "iPad Air 2 (WiFi)"},
    ModelName{"iPad5,4", "iPad Air 2 (CDMA)"},
    ModelName{"iPad6,3", "iPad Pro 9.7-inch (WiFi)"},
    ModelName{"iPad6,4", "iPad Pro 9.7-inch (CDMA)"},
    ModelName{"iPad6,7", "iPad Pro 12.9-inch (WiFi)"},
    ModelName{"iPad6,8", "iPad Pro 12.9-inch (CDMA)"},
    ModelName{"iPad6,11", "iPad 5"},
    ModelName{"iPad6,12", "iPad 5"},
    ModelName{"iPad7,1", "iPad Pro 12.9-inch 2"},
    ModelName{"iPad7,3", "iPad Pro 10.5"},
    ModelName{"iPad7,4", "iPad Pro 10.5"},
    ModelName{"iPad7,5", "iPad 6"},
    ModelName{"iPad7,6", "iPad 6"},
    ModelName{"iPad7,11", "iPad 7th Gen 10.2-inch (WiFi)"},
    ModelName{"iPad7,12", "iPad 7th Gen 10.2-inch (WiFi+Cellular)"},
    ModelName{"iPad8,1", "iPad Pro 11 inch (WiFi)"},
    ModelName{"iPad8,2", "iPad Pro 11 inch (1TB, WiFi)"},
    ModelName{"iPad8,3", "iPad Pro 11 inch (WiFi+Cellular)"},
    ModelName{"iPad8,4", "iPad Pro 11 inch (1TB, WiFi+Cellular)"},
    ModelName{"iPad8,5", "iPad Pro 12.9 inch 3rd Gen (WiFi)"},
    ModelName{"iPad8,6", "iPad Pro 12.9 inch 3rd Gen (1TB, WiFi)"},
    ModelName{"iPad8,7", "iPad Pro 12.9 inch 3rd Gen (WiFi+Cellular)"},
    ModelName{"iPad8,8", "iPad Pro 12.9 inch 3rd Gen (1TB, WiFi+Cellular)"},
    ModelName{"iPad8,9", "iPad Pro 11 inch 2nd Gen (WiFi)"},
    ModelName{"iPad8,10", "iPad Pro 11 inch 2nd Gen (WiFi+Cellular)"},
    ModelName{"iPad8,11", "iPad Pro 12.9 inch 4th Gen (WiFi)"},
    ModelName{"iPad8,12", "iPad Pro 12.9 inch 4th Gen (WiFi+Cellular)"},
    ModelName{"iPad11,1", "iPad mini 5th Gen (WiFi)"},
    ModelName{"iPad11,2", "iPad mini 5th Gen"},
    ModelName{"iPad11,3", "iPad Air 3rd Gen (WiFi)"},
    ModelName{"iPad11,4", "iPad Air 3rd Gen"},
    ModelName{"iPad11,6", "iPad 8th Gen (WiFi)"},
    ModelName{"iPad11,7", "iPad 8th Gen (WiFi+Cellular)"},
    ModelName{"iPad12,1", "iPad 9th Gen (WiFi))"},
    ModelName{"iPad12,2", "iPad 9th Gen (WiFi+Cellular)"},
    ModelName{"iPad13,1", "iPad Air 4th Gen (WiFi)"},
    ModelName{"iPad13,2", "iPad Air 4th Gen (WiFi+Cellular)"},
    ModelName{"iPad13,4", "iPad Pro 11 inch 3rd Gen (WiFi)"},
    ModelName{"iPad13,5", "iPad Pro 11 inch 3rd Gen (WiFi+Cellular)"},
    ModelName{"iPad13,6", "iPad Pro 11 inch 3rd Gen (WiFi+Cellular)"},
    ModelName{"iPad13,7", "iPad Pro 11 inch 3rd Gen (WiFi+Cellular)"},
    ModelName{"iPad13,8", "iPad Pro 12.9 inch 5th Gen (WiFi)"},
    ModelName{"iPad13,9", "iPad Pro 12.9 inch 5th Gen (WiFi+Cellular)"},
    ModelName{"iPad13,10", "iPad Pro 12.9 inch 5th Gen (WiFi+Cellular)"},
    ModelName{"iPad13,11", "iPad Pro 12.9 inch 5th Gen (WiFi+Cellular)"},
    ModelName{"iPad14,1", "iPad mini 6th Gen (WiFi)"},
    ModelName{"iPad14,2", "iPad mini 6th Gen (WiFi+Cellular)"},
    ModelName{"i386", "SIMULATOR"},
    ModelName{"x86_64", "SIMULATOR_64b"},
};

}  // namespace

// This and the two functions below do nothing with what they are given, but a caller's arguments
// are still evaluated before the call.
void StartupLog(const char*, ...) {}
void GpsLog(const char*, ...) {}
void MarkLog(const char*, ...) {}

// With `start`, stores the current reading and returns it; otherwise returns the nanoseconds since
// the latest start. Before any start the stored value is 0, so the result is the clock's raw
// reading.
std::uint64_t ElapsedTime(bool start) {
    const std::uint64_t now = MonotonicNs();
    if (start) {
        gElapsedStartNs.store(now);
        return now;
    }
    return now - gElapsedStartNs.load();
}

// Negative when `a` is the older, positive when it is the newer, 0 when equal. A missing text
// ranks below any present one. The first word decides; the second counts only when the first words
// are equal, and later words are ignored, so "2.0 beta 1" and "2.0 beta 2" compare as equal.
std::int64_t CompareVersionStrings(const std::optional<std::string>& a,
                                   const std::optional<std::string>& b) {
    if (!a && !b) return 0;
    if (!a) return -1;
    if (!b) return 1;
    // The words are views into the two arguments, which stay alive for the whole call.
    const std::vector<std::string_view> wordsA = Words(Trim(*a));
    const std::vector<std::string_view> wordsB = Words(Trim(*b));
    const int first = NumericCompare(wordsA[0], wordsB[0]);
    if (first != 0) return first;
    // After equal first words, the text with a further word ranks lower: "2.0 beta" comes before
    // "2.0", as a preliminary version precedes the final one.
    if (wordsA.size() >= 2 && wordsB.size() == 1) return -1;
    if (wordsA.size() == 1 && wordsB.size() > 1) return 1;
    // Only the case of one word on each side reaches this return; past it, element 1 exists in
    // both lists.
    if (wordsA.size() < 2 || wordsB.size() < 2) return 0;
    return NumericCompare(wordsA[1], wordsB[1]);
}

// Turns a dotted version into one number for threshold tests. The first part is the whole number,
// the second counts tenths, the third hundredths and so on: "15.4.1" gives 15 + 0.4 + 0.01, about
// 15.41. Parts without leading digits add 0.
float SystemVersionNumberFromText(std::string_view version) {
    float whole = 0.0f;
    float fraction = 0.0f;
    float scale = 1.0f;
    std::size_t start = 0;
    bool first = true;
    for (;;) {
        const std::size_t dot = version.find('.', start);
        const std::string_view part = version.substr(
            start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // Leading digits as the integer value, as the platform reads a number
        // from text; anything else counts 0.
        long value = 0;
        for (char c : part) {
            // Stops at the first non-digit, and also once the value has passed 100000, so a very
            // long run of digits can't overflow.
            if (!IsDigit(c) || value > 100000) break;
            value = value * 10 + (c - '0');
        }
        if (first) {
            whole = static_cast<float>(value);
            first = false;
        } else {
            fraction += static_cast<float>(value) / scale;
        }
        // Grows after each part, the first included, so the second part is already divided by 10.
        scale *= 10.0f;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    // A two-digit minor version would otherwise spill into the major one and
    // pass a whole-number threshold it does not meet.
    constexpr float kMaxFraction = 0.99f;
    // "10.15" would add 1.5 and read as 11.5; capped, it gives 10.99 and stays below 11. From a
    // minor version of 10 on, every fraction ends at this cap.
    if (fraction > kMaxFraction) fraction = kMaxFraction;
    return whole + fraction;
}

float SystemVersionNumber() {
    return SystemVersionNumberFromText(host::Device::Current().Profile().systemVersion);
}

// Distinguishes three outcomes: no value when the key is absent, an empty text when it stands
// without a value, and otherwise the argument after it. Keys must begin with "_". The first match
// decides, even if the key is repeated later.
std::optional<std::string> LaunchArgumentValueIn(const std::optional<std::string>& key,
                                                 const std::vector<std::string>& arguments) {
    if (!key || key->empty() || key->front() != '_') return std::nullopt;
    if (arguments.size() < 2) return std::nullopt;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (arguments[i] != *key) continue;
        if (i + 1 == arguments.size()) return std::string();
        const std::string& next = arguments[i + 1];
        // A following argument that begins with "_" is taken as the next key, not as a value. With
        // "_a", "5", "_b" in the list, "_a" gives "5" and "_b" the empty text; a value can
        // therefore not begin with "_" itself.
        if (!next.empty() && next.front() == '_') return std::string();
        return next;
    }
    return std::nullopt;
}

std::optional<std::string> LaunchArgumentValue(const std::optional<std::string>& key) {
    return LaunchArgumentValueIn(key, host::ProcessArguments());
}

float FreeDiskSpace(const host::AppHome& home) {
    struct statvfs stats {};
    // Free space can't be negative, so -1 marks the failure; FreeDiskspaceText shows it as "...".
    if (statvfs(home.documents().c_str(), &stats) != 0) return -1.0f;
    // f_bavail counts the blocks open to ordinary processes, in units of f_frsize. Both are
    // widened to double before multiplying, so the product can't overflow an integer type; the
    // float result is only approximate.
    return static_cast<float>(static_cast<double>(stats.f_bavail) *
                              static_cast<double>(stats.f_frsize));
}

// Needs an exact match, including case and the comma, and searches the table from the top. An
// identifier not listed gives the fixed text below, which then also appears as the model in the
// support e-mail.
std::string DeviceModelNameFor(std::string_view machine) {
    for (const ModelName& entry : kModelNames) {
        if (entry.machine == machine) return std::string(entry.name);
    }
    return "PLATFORM_UNKNOWN";
}

std::string DeviceModelName() { return DeviceModelNameFor(host::MachineIdentifier()); }

std::optional<std::string> ApplicationSupportDirectory(const host::AppHome& home) {
    const std::string folder = home.applicationSupport();
    std::error_code error;
    // The error_code form reports a failure instead of throwing. Its outcome isn't examined,
    // because a folder that already exists is as good as a new one; the check below decides, and
    // it also refuses a plain file of that name.
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder, error)) return std::nullopt;
    return folder;
}

bool ExcludeFromBackup(const std::optional<std::string>& path) {
    if (!path) return false;
    return host::SetExcludedFromBackup(*path, true);
}

// Keeps the indicator shown while at least one requester has an open request. Each "on" must be
// matched by an "off" with the same pointer, which serves only as a key and is never dereferenced.
// If A asks twice and B once, the indicator goes off after two "off" calls from A and one from B,
// in any order.
void SetNetworkActivityIndicatorGlobal(bool on, const void* requester) {
    if (requester == nullptr) return;
    ActivityCounters& counters = Counters();
    // Posted under the lock, so the main queue sees "show" and "hide" in the
    // order the counts changed.
    std::lock_guard lock(counters.mutex);
    if (on) {
        ++counters.counts[requester];
        host::main_queue::post(
            [] { host::Application::Shared().SetNetworkActivityIndicatorVisible(true); });
        return;
    }
    auto found = counters.counts.find(requester);
    // A count of 1 is erased instead of lowered to 0, because the test below asks whether the map
    // is empty. An "off" from a requester without an entry changes no count.
    if (found != counters.counts.end() && found->second - 1 > 0) {
        --found->second;
    } else if (found != counters.counts.end()) {
        counters.counts.erase(found);
    }
    // Reached on every "off", so an unmatched one while nothing is open simply posts the hiding
    // again.
    if (counters.counts.empty()) {
        host::main_queue::post(
            [] { host::Application::Shared().SetNetworkActivityIndicatorVisible(false); });
    }
}

}  // namespace brisel
