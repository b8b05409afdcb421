#pragma once

#include <optional>
#include <string>
#include <vector>

// What the platform tells an app about its process and its installation:
// the launch arguments, the machine identifier, the identifier for the
// vendor, and the per-file "exclude from backup" mark. Linux has no vendor
// identifier, so it is a settable value (none until set); the machine
// identifier is uname's machine field unless a profile replaces it.
//
// Safe to use from any thread.
namespace host {

// The arguments main was started with, the program path first. main stores
// them once; empty until then.
void SetProcessArguments(std::vector<std::string> arguments);
std::vector<std::string> ProcessArguments();

// The machine field of uname ("x86_64" here), or the override when one is
// set. Empty when uname fails and no override is set.
std::string MachineIdentifier();
void SetMachineIdentifierOverride(std::optional<std::string> identifier);

// The identifier for the vendor as its UUID text: none (the platform may
// answer nil before the device is unlocked), or whatever was set, the
// all-zero UUID included.
std::optional<std::string> IdentifierForVendor();
void SetIdentifierForVendor(std::optional<std::string> identifier);

// Marks a file or folder as not to be backed up, as an extended attribute
// ("user.quenmar.exclude-from-backup"). False when the path is missing or the
// file system refuses extended attributes.
[[nodiscard]] bool SetExcludedFromBackup(const std::string& path, bool excluded);
bool IsExcludedFromBackup(const std::string& path);

}  // namespace host
