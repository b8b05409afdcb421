#pragma once

#include <string>
#include <string_view>

namespace Velmarsh::FileSystem {

// The steps of an atomic replacement, for tests that make one of them fail.
enum class AtomicWriteStep { None, Create, Write, Sync, Close, Rename };

// Replaces the file at path (a host path) by one holding bytes. A fresh file
// beside it is written, synced and closed, then renamed over it, so readers
// see the old content or the whole new one and a power loss never leaves a
// name on half-written data. A replaced file keeps its permission bits. On
// any failure the temporary is removed, the old file is left untouched and
// the answer is false. failAt makes that step fail without running it.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes,
                           AtomicWriteStep failAt = AtomicWriteStep::None);

}  // namespace Velmarsh::FileSystem
