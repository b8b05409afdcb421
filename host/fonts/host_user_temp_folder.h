#pragma once

#include <optional>
#include <string>

// The per-user private temporary folder (our stand-in for the platform's
// per-user temporary directory): "<base>/quenmar-<uid>/", mode 0700, made on
// first use. Because the base is usually shared (/tmp), an existing entry of
// that name is used only when it is a real folder (not a link) owned by this
// user and closed to group and others; otherwise the answer is empty rather
// than a folder someone else could read or plant files in.

namespace host {

// Under $TMPDIR when that is an absolute path, else under /tmp. The path
// ends with "/".
std::optional<std::string> UserTemporaryFolder();

// The same under base.
std::optional<std::string> UserTemporaryFolderIn(const std::string& base);

}  // namespace host
