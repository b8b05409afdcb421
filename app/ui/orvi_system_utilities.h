#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Free functions the whole app uses for timing, version comparison, launch
// arguments, disk space, the device model, the app's folders and the shared
// network-activity indicator.
namespace host {
class AppHome;
}

namespace brisel {

// Trace hooks of the start-up, GPS and debug-page logs: accepted and ignored.
void StartupLog(const char* format, ...);
void GpsLog(const char* format, ...);
void MarkLog(const char* format, ...);

// start: remembers now (monotonic nanoseconds) as the start and answers it;
// otherwise the nanoseconds since the last start. One start per process:
// overlapping measurements overwrite each other.
std::uint64_t ElapsedTime(bool start);

// -1, 0 or 1. A missing text is older than any text. Texts are trimmed and
// split at spaces; the first words compare with digit runs as numbers (3.10
// is newer than 3.9); a version with a second word (a build label) is older
// than the same version without one; two second words compare the same way.
std::int64_t CompareVersionStrings(const std::optional<std::string>& a,
                                   const std::optional<std::string>& b);

// The system version as a number: component i divided by 10 to the power i.
// The fraction stays below 1, so a two-digit minor version (16.10) gives
// 16.99 instead of reading as the next major release.
float SystemVersionNumber();
float SystemVersionNumberFromText(std::string_view version);

// The value given after key (which starts with "_") in the process
// arguments: the next argument, the empty text when key is last or is
// followed by another key, none when key is absent or not a key.
std::optional<std::string> LaunchArgumentValue(const std::optional<std::string>& key);
std::optional<std::string> LaunchArgumentValueIn(const std::optional<std::string>& key,
                                                 const std::vector<std::string>& arguments);

// Free bytes for the app on the file system of its Documents folder; -1 when
// the file system cannot be asked.
float FreeDiskSpace(const host::AppHome& home);

// The marketing name of the machine identifier: "SIMULATOR", "SIMULATOR_64b"
// for the two desktop machines, "PLATFORM_UNKNOWN" for one not in the table.
std::string DeviceModelName();
std::string DeviceModelNameFor(std::string_view machine);

// The app's Application Support folder, made with its parents when missing;
// none when it cannot be made.
std::optional<std::string> ApplicationSupportDirectory(const host::AppHome& home);

// Marks path as not to be backed up; false for no path or when the file
// system refuses the mark.
bool ExcludeFromBackup(const std::optional<std::string>& path);

// Counted network-activity indicator: each requester (told apart by its
// address) may switch it on several times; it shows while any requester has
// more "on" than "off" calls. Callable from any thread; the indicator
// itself changes on the main queue. A null requester is ignored.
void SetNetworkActivityIndicatorGlobal(bool on, const void* requester);

}  // namespace brisel
