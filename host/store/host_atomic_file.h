#pragma once

#include <sys/types.h>
#include <cstdio>
#include <string>
#include <string_view>

// Whole-file replacement that never leaves a half-written file under the
// name: a fresh file beside the target is written, synced and closed, then
// renamed over it, and the folder is synced so the rename itself survives a
// power loss. Every writer of a file the user keeps goes through
// AtomicFileWriter, directly or through the two whole-string forms below.
//
// Only a regular file (or a symbolic link, which is itself replaced) is ever
// replaced. A target that exists as anything else is never replaced: a
// device or a pipe is written in place, without a temporary (a pipe that
// nobody reads is refused at once rather than waited for), and a folder or
// a socket is refused at Create. A write such a target refuses fails Commit.
//
// The temporary is named "." + the target's name + "." + process id + "." +
// counter + ".tmp" in the target's folder (the target's name shortened when
// the whole would be too long for the folder), a hidden name no caller
// chooses for its own files.

namespace host {

// The steps of a replacement, for tests that make one of them fail and for
// callers that want to know which one did.
enum class AtomicStep { None, Create, Write, Sync, Close, Rename, FolderSync };

// One replacement written in pieces. The temporary is opened when the writer
// is made; Commit puts it in place; a writer destroyed without a successful
// Commit removes its temporary and leaves the target as it was.
//
// Writers that need a C stream (libraries writing through FILE*) take
// stream(); those that need a name take temporaryPath() (the target itself
// when that is written in place) and must have closed every handle of their
// own before Commit. One writer, one thread.
class AtomicFileWriter {
public:
    // A replaced file keeps its permission bits; a new one gets 0666 less
    // the process's mask, as any file opened for writing. failAt makes that
    // step fail without running it.
    explicit AtomicFileWriter(std::string target, AtomicStep failAt = AtomicStep::None);
    // The file gets exactly mode, never narrowed by the mask and never wider
    // than mode at any moment (for files holding secrets).
    AtomicFileWriter(std::string target, mode_t mode, AtomicStep failAt = AtomicStep::None);
    ~AtomicFileWriter();

    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // False when the temporary could not be made; every later call fails.
    bool isOpen() const { return fd_ >= 0; }
    const std::string& targetPath() const { return target_; }
    const std::string& temporaryPath() const { return temporary_; }
    // The temporary's descriptor until Commit; -1 when none could be made.
    int fd() const { return fd_; }
    // A buffered stream over the descriptor, made on first use and owned by
    // the writer (never fclose it). Null, failing the writer, when it cannot
    // be made. Write either through the stream or through fd(), not both.
    FILE* stream();

    // Appends bytes (through the stream when one was made). A failure is
    // remembered: Commit then fails too.
    [[nodiscard]] bool Write(std::string_view bytes);

    // Flushes, syncs and closes the temporary, renames it over the target and
    // syncs the folder. False at the first step that fails (failedStep and
    // errno tell which and why): before the rename the temporary is removed
    // and the target left as it was; a failed folder sync (FolderSync) comes
    // after the rename, so the new content is in place but may not survive a
    // power loss. A second Commit fails.
    [[nodiscard]] bool Commit();

    // For many replacements made durable together, or for files that need
    // not survive a power loss (a cache): flushes the temporary, starts its
    // writing-back and closes it without waiting for the disk. The later
    // Commit only renames, still atomically; a caller that needs the files
    // durable has their data on the disk before the renames and syncs each
    // folder once after them. A target written in place is committed whole
    // here. False at the first step that fails, as Commit.
    [[nodiscard]] bool CloseForBatch();

    // The step that failed, None while all went well.
    AtomicStep failedStep() const { return failed_; }
    bool committed() const { return committed_; }

private:
    void Open(const mode_t* exactMode);
    void OpenInPlace(mode_t existingMode);
    bool Fail(AtomicStep step);
    void Discard();

    std::string target_;
    std::string temporary_;
    AtomicStep failAt_;
    AtomicStep failed_ = AtomicStep::None;
    int fd_ = -1;
    FILE* stream_ = nullptr;
    bool committed_ = false;
    bool inPlace_ = false;  // the target itself is written, nothing renamed
    bool batched_ = false;  // closed unsynced; Commit only renames
};

// Replaces path with bytes, the new file having exactly mode (not narrowed by
// the process's mask, so a 0600 file is never briefly wider). False when any
// step failed (see AtomicFileWriter::Commit). failAt makes that step fail
// without running it.
[[nodiscard]] bool WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t mode,
                                       AtomicStep failAt = AtomicStep::None);

// The same for files whose permissions are the user's business (settings,
// caches, documents): a replaced file keeps its permission bits, a new one
// gets 0666 less the process's mask, as any file opened for writing.
[[nodiscard]] bool ReplaceFileAtomically(const std::string& path, std::string_view bytes,
                                         AtomicStep failAt = AtomicStep::None);

// Removes the temporaries that writers of path left behind when they were
// killed before Commit: names of exactly the pattern above whose process no
// longer runs. Temporaries of this process and of running ones, and every
// other file, are left alone. The number removed.
std::size_t RemoveStaleTemporaries(const std::string& path);

// Creates the folder path and its missing parents, new ones with mode 0700.
// True when path is a folder afterwards.
[[nodiscard]] bool CreateFolders(const std::string& path);

// The whole content of path; false when it cannot be opened or read (errno
// tells which, ENOENT for a missing file), or is no regular file (EISDIR for
// a folder, EINVAL for a device, a pipe or a socket).
[[nodiscard]] bool ReadWholeFile(const std::string& path, std::string& bytes);

}  // namespace host
