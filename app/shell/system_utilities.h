#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// A stateless toolbox callable from any thread: comparisons of the system
// version with a version text, a check that a text is an openable web
// address, a scoped lock on any object, and three small file operations.
namespace brisel {

class SystemUtilities {
public:
    SystemUtilities() = delete;

    // The device's system version against `version`, compared as
    // NumericCompare does (16.10 is greater than 16.9, 11 smaller than 11.0).
    static bool SYSTEM_VERSION_EQUAL_TO(std::string_view version);
    static bool SYSTEM_VERSION_GREATER_THAN(std::string_view version);
    static bool SYSTEM_VERSION_GREATER_THAN_OR_EQUAL_TO(std::string_view version);
    static bool SYSTEM_VERSION_LESS_THAN(std::string_view version);
    static bool SYSTEM_VERSION_LESS_THAN_OR_EQUAL_TO(std::string_view version);

    // -1, 0 or 1: runs of digits compare by their value, every other
    // character by its code; a text that is a proper prefix of the other is
    // smaller.
    static int NumericCompare(std::string_view a, std::string_view b);

    // True when the text is present, parses as a URL, the application can
    // open it, and the whole text matches kWebAddressPattern (ICU syntax): an
    // http or https address of word characters and hyphens in segments
    // joined by dots or slashes. So a query, a fragment, a port and a
    // trailing slash are all refused.
    static constexpr const char* kWebAddressPattern =
        "((https|http)://)((\\w|-)+)(([.]|[/])((\\w|-)+))+";
    static bool isValidUrl(const std::optional<std::string>& text);

    // Runs the closure holding the object's lock: one recursive lock per
    // object address, so the same thread may nest calls on one object and
    // callers exclude each other only when they name the same object. A
    // null object has no lock: the closure runs unguarded.
    static void synced(const void* lockObject, const std::function<void()>& closure);

    // The path of the first file named exactly `fileName` met in a
    // depth-first walk of `directory` (entries in name order, hidden ones
    // included); none when the directory does not exist or no file has the
    // name. A directory of that name is never answered, and a link to a
    // directory is not walked into (a link loop would never end).
    static std::optional<std::string> searchFileRecursivelyWithFileName(
        std::string_view fileName, const std::string& directory);
    // Writes the text to the path, replacing it atomically; false when the
    // write fails (a missing parent folder, for instance).
    static bool createFileWithPath(const std::string& path, std::string_view fileContent);
    // Removes the file or the whole folder at the path; false when nothing is
    // there or the removal fails.
    static bool removeFileWithFilePath(const std::string& path);
};

}  // namespace brisel
