/*
 * Keeps the launch arguments, the machine override and the vendor identifier in one process-wide
 * record, and the backup mark on the files themselves. One mutex guards the whole record, and the
 * getters return copies made under it, so a later set does not alter what a caller holds. The
 * backup functions use no shared state and go straight to the file system.
 */
#include "host/device/host_process_identity.h"

#include <sys/utsname.h>
#include <sys/xattr.h>

#include <cerrno>
#include <mutex>
#include <utility>

namespace host {
namespace {

constexpr const char* kExcludeAttribute = "user.quenmar.exclude-from-backup";

struct Identity {
    std::mutex mutex;
    std::vector<std::string> arguments;
    std::optional<std::string> machineOverride;
    std::optional<std::string> vendorIdentifier;
};

// The local static is built at the first call, so the record is ready even for code that runs
// before main.
Identity& Shared() {
    static Identity identity;
    return identity;
}

}  // namespace

void SetProcessArguments(std::vector<std::string> arguments) {
    Identity& identity = Shared();
    std::lock_guard lock(identity.mutex);
    identity.arguments = std::move(arguments);
}

std::vector<std::string> ProcessArguments() {
    Identity& identity = Shared();
    std::lock_guard lock(identity.mutex);
    return identity.arguments;
}

std::string MachineIdentifier() {
    {
        Identity& identity = Shared();
        std::lock_guard lock(identity.mutex);
        // Presence decides, not content: an override holding an empty string is still returned.
        if (identity.machineOverride) return *identity.machineOverride;
    }
    struct utsname names {};
    if (uname(&names) != 0) return {};
    return names.machine;
}

void SetMachineIdentifierOverride(std::optional<std::string> identifier) {
    Identity& identity = Shared();
    std::lock_guard lock(identity.mutex);
    identity.machineOverride = std::move(identifier);
}

std::optional<std::string> IdentifierForVendor() {
    Identity& identity = Shared();
    std::lock_guard lock(identity.mutex);
    return identity.vendorIdentifier;
}

void SetIdentifierForVendor(std::optional<std::string> identifier) {
    Identity& identity = Shared();
    std::lock_guard lock(identity.mutex);
    identity.vendorIdentifier = std::move(identifier);
}

bool SetExcludedFromBackup(const std::string& path, bool excluded) {
    if (path.empty()) return false;
    if (excluded) {
        static const char kYes = '1';
        // Flags of 0 create the attribute or replace it, so marking a path twice succeeds. The
        // value is one byte with no terminator.
        return setxattr(path.c_str(), kExcludeAttribute, &kYes, 1, 0) == 0;
    }
    // Not marked is the state wanted: a missing attribute is success.
    return removexattr(path.c_str(), kExcludeAttribute) == 0 || errno == ENODATA;
}

bool IsExcludedFromBackup(const std::string& path) {
    char value = 0;
    // The one-byte buffer makes a longer value fail, so exactly "1" counts as marked. A missing
    // path or attribute reads as not marked.
    return getxattr(path.c_str(), kExcludeAttribute, &value, 1) == 1 && value == '1';
}

}  // namespace host
