#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

// Whole-file replacement that never leaves a half-written file under the
// name: a fresh file beside the target is written, synced and closed, then
// renamed over it, and the folder is synced so the rename itself survives a
// power loss.

namespace host {

// The steps of a replacement, for tests that make one of them fail.
enum class AtomicStep { None, Create, Write, Sync, Close, Rename };

// Replaces path with bytes, the new file having exactly mode (not narrowed by
// the process's mask, so a 0600 file is never briefly wider). On failure the
// temporary is removed, the old file is left as it was and the answer is
// false. failAt makes that step fail without running it.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t mode,
                         AtomicStep failAt = AtomicStep::None);

// The same for files whose permissions are the user's business (settings,
// caches, documents): a replaced file keeps its permission bits, a new one
// gets 0666 less the process's mask, as any file opened for writing.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes,
                           AtomicStep failAt = AtomicStep::None);

// Creates the folder path and its missing parents, new ones with mode 0700.
// True when path is a folder afterwards.
bool CreateFolders(const std::string& path);

// The whole content of path; false when it cannot be opened or read (errno
// tells which, ENOENT for a missing file).
bool ReadWholeFile(const std::string& path, std::string& bytes);

}  // namespace host
