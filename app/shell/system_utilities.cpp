/*
 * Implements the toolbox on the standard filesystem library, ICU regular expressions and a
 * process-wide table of locks. The version checks all pass through one text comparison and differ
 * only in how they read its sign. The scoped lock counts its users in the table around each
 * closure, so an entry disappears with its last user. File search and removal look at links
 * themselves and do not follow them, and they report failure through the return value.
 */
#include "app/shell/system_utilities.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "host/device/host_application.h"
#include "host/device/host_device.h"
#include "host/net/host_url.h"
#include "host/store/host_atomic_file.h"

namespace brisel {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digit run at `at`, without its leading zeros; `at` moves past it.
std::string_view DigitRun(std::string_view text, std::size_t& at) {
    const std::size_t start = at;
    while (at < text.size() && IsDigit(text[at])) ++at;
    // The result is a view into the caller's text, so nothing is copied. One digit is always left:
    // "007" gives "7" and "000" gives "0".
    std::string_view run = text.substr(start, at - start);
    while (run.size() > 1 && run.front() == '0') run.remove_prefix(1);
    return run;
}

// Needed because string_view::compare promises only the sign of its result, while NumericCompare
// answers exactly -1, 0 or 1.
int Sign(int v) { return (v > 0) - (v < 0); }

int CompareSystemVersion(std::string_view version) {
    return SystemUtilities::NumericCompare(host::Device::Current().Profile().systemVersion,
                                           version);
}

// The locks of synced: one recursive mutex an object, made on first use and
// dropped when its last user leaves, so the table holds only objects in use.
class ObjectLocks {
public:
    // The count is guarded by the table's mutex, not by the mutex beside it.
    struct Entry {
        std::recursive_mutex mutex;
        int users = 0;
    };

    static ObjectLocks& shared() {
        static ObjectLocks* locks = new ObjectLocks;  // lives until the process ends
        return *locks;
    }

    // The user is counted before it waits for the entry's mutex, so an entry someone is waiting on
    // cannot be erased. Entries sit behind unique_ptr, so the returned reference stays valid when
    // the map grows.
    Entry& acquire(const void* object) {
        std::lock_guard<std::mutex> guard(mutex_);
        std::unique_ptr<Entry>& entry = entries_[object];
        if (!entry) entry = std::make_unique<Entry>();
        ++entry->users;
        return *entry;
    }

    void release(const void* object) {
        std::lock_guard<std::mutex> guard(mutex_);
        auto it = entries_.find(object);
        if (it != entries_.end() && --it->second->users == 0) entries_.erase(it);
    }

private:
    std::mutex mutex_;  // guards the table only, never held while a closure runs
    std::unordered_map<const void*, std::unique_ptr<Entry>> entries_;
};

// Reading errors do not throw: an unreadable directory gives up at the error and only the entries
// gathered so far are searched.
std::optional<std::string> SearchIn(std::string_view fileName, const std::filesystem::path& dir) {
    std::error_code error;
    std::vector<std::filesystem::path> entries;
    for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end;
         it.increment(error)) {
        entries.push_back(it->path());
    }
    // Directory iteration has no fixed order; sorting makes the answer the same on every run.
    std::sort(entries.begin(), entries.end());
    for (const std::filesystem::path& entry : entries) {
        // The status is that of the entry itself, so a link to a directory is treated as a plain
        // entry and can match by name.
        const std::filesystem::file_status status = std::filesystem::symlink_status(entry, error);
        if (error) continue;
        if (std::filesystem::is_directory(status)) {
            // A subdirectory is searched in full at its place in the order, so a match inside "a"
            // is answered before a file beside it that sorts later.
            if (auto found = SearchIn(fileName, entry)) return found;
        } else if (entry.filename() == fileName) {
            return entry.string();
        }
    }
    return std::nullopt;
}

}  // namespace

// Walks both texts together. For "16.10" against "16.9" the runs "16" are equal, the dots are
// equal, and then "10" is longer than "9", which gives 1.
int SystemUtilities::NumericCompare(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            const std::string_view x = DigitRun(a, i);
            const std::string_view y = DigitRun(b, j);
            // With leading zeros gone, the longer run is the larger number, and equal lengths
            // compare correctly as text. Nothing is converted to an integer, so a run of any
            // length cannot overflow.
            if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
            if (const int c = x.compare(y); c != 0) return Sign(c);
            // DigitRun has already moved both positions past their runs; falling through would
            // compare the characters after them as if they were still unread.
            continue;
        }
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[j]);
        if (ca != cb) return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    // One text has ended here with everything before it equal. "11" against "11.0" leaves ".0" in
    // the second and gives -1, while "1.0" and "1.00" end together and give 0.
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

bool SystemUtilities::SYSTEM_VERSION_EQUAL_TO(std::string_view version) {
    return CompareSystemVersion(version) == 0;
}

bool SystemUtilities::SYSTEM_VERSION_GREATER_THAN(std::string_view version) {
    return CompareSystemVersion(version) > 0;
}

bool SystemUtilities::SYSTEM_VERSION_GREATER_THAN_OR_EQUAL_TO(std::string_view version) {
    return CompareSystemVersion(version) >= 0;
}

bool SystemUtilities::SYSTEM_VERSION_LESS_THAN(std::string_view version) {
    return CompareSystemVersion(version) < 0;
}

bool SystemUtilities::SYSTEM_VERSION_LESS_THAN_OR_EQUAL_TO(std::string_view version) {
    return CompareSystemVersion(version) <= 0;
}

// All checks must pass, and the pattern comes last. It needs at least one dot or slash followed by
// another segment, so a bare host name such as "localhost" after the scheme is refused.
bool SystemUtilities::isValidUrl(const std::optional<std::string>& text) {
    if (!text) return false;
    if (!host::UrlComponents::Parse(*text)) return false;
    if (!host::Application::Shared().CanOpenURL(*text)) return false;
    // The pattern must match the whole text, as a "SELF MATCHES" predicate does.
    UErrorCode status = U_ZERO_ERROR;
    // The pattern is compiled once, on the first call that gets this far, and shared by later
    // calls from any thread; each call makes its own matcher because a matcher carries state.
    static const std::unique_ptr<icu::RegexPattern> pattern = [] {
        UErrorCode compiled = U_ZERO_ERROR;
        return std::unique_ptr<icu::RegexPattern>(icu::RegexPattern::compile(
            icu::UnicodeString::fromUTF8(kWebAddressPattern), 0, compiled));
    }();
    if (!pattern) return false;
    // The matcher refers to this string and does not copy it, so the string must be a named
    // variable that outlives the matcher.
    const icu::UnicodeString subject = icu::UnicodeString::fromUTF8(*text);
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(subject, status));
    if (U_FAILURE(status) || !matcher) return false;
    const bool matches = matcher->matches(status);
    return U_SUCCESS(status) && matches;
}

void SystemUtilities::synced(const void* lockObject, const std::function<void()>& closure) {
    if (!closure) return;
    if (lockObject == nullptr) {
        closure();
        return;
    }
    ObjectLocks& locks = ObjectLocks::shared();
    ObjectLocks::Entry& entry = locks.acquire(lockObject);
    // Declared before the guard so that it is destroyed after it: the mutex is unlocked first and
    // the entry released second. The other order could destroy a mutex that is still locked. It
    // also runs when the closure throws.
    struct Release {
        ObjectLocks& locks;
        const void* object;
        ~Release() { locks.release(object); }
    } release{locks, lockObject};
    std::lock_guard<std::recursive_mutex> guard(entry.mutex);
    closure();
}

std::optional<std::string> SystemUtilities::searchFileRecursivelyWithFileName(
    std::string_view fileName, const std::string& directory) {
    std::error_code error;
    // A path that exists but is a plain file passes this test; iterating it then fails and the
    // search finds nothing.
    if (directory.empty() || !std::filesystem::exists(directory, error)) return std::nullopt;
    return SearchIn(fileName, directory);
}

bool SystemUtilities::createFileWithPath(const std::string& path, std::string_view fileContent) {
    return host::ReplaceFileAtomically(path, fileContent);
}

bool SystemUtilities::removeFileWithFilePath(const std::string& path) {
    std::error_code error;
    // The link's own status is tested, so a link whose target is gone still counts as present and
    // can be removed. Removing a link leaves its target in place.
    if (path.empty() || !std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
        return false;
    }
    std::filesystem::remove_all(path, error);
    return !error;
}

}  // namespace brisel
