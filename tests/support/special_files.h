#pragma once

#include <string>

namespace testsupport {

// Makes, at path inside a test's own folder, a private character device node
// with the numbers of the system's full device (1, 7: every write fails
// with ENOSPC) or of its null device (1, 3: every write is swallowed).
// Never touches the system's /dev. False, with the reason in why, when
// device nodes cannot be made here (not root, or a file system mounted
// nodev); a test then skips with that reason.
bool MakeFullDeviceNode(const std::string& path, std::string* why);
bool MakeNullDeviceNode(const std::string& path, std::string* why);

// A named pipe at path; false when it cannot be made.
bool MakeFifo(const std::string& path);

// A listening local socket bound to path; its descriptor, -1 on failure.
// The caller closes it.
int MakeListeningSocket(const std::string& path);

// The kind of what is at path, without following a link: "file", "folder",
// "device", "fifo", "socket", "link", "missing" or "other".
std::string KindOf(const std::string& path);

}  // namespace testsupport
