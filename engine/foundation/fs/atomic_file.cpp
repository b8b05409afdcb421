#include "engine/foundation/fs/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace Velmarsh::FileSystem {

namespace {

bool WriteAll(int fd, std::string_view bytes) {
  const char* data = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  return true;
}

// A new file beside target that nobody else uses; -1 on failure. The mode
// 0666 lets the process's mask decide, as for any file opened for writing.
int CreateTemporary(const std::string& target, std::string& temporary) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".%ld.%u.tmp", static_cast<long>(::getpid()), counter.fetch_add(1));
    temporary = target + suffix;
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Runs one step unless the caller asked it to fail, in which case it is not
// run at all.
template <class Action>
bool Step(AtomicWriteStep step, AtomicWriteStep failAt, Action action) {
  if (step == failAt) {
    errno = EIO;
    return false;
  }
  return action();
}

}  // namespace

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes, AtomicWriteStep failAt) {
  std::string temporary;
  int fd = -1;
  if (!Step(AtomicWriteStep::Create, failAt, [&] { return (fd = CreateTemporary(path, temporary)) >= 0; })) {
    return false;
  }
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);

  bool ok = Step(AtomicWriteStep::Write, failAt, [&] { return WriteAll(fd, bytes); }) &&
            Step(AtomicWriteStep::Sync, failAt, [&] { return ::fsync(fd) == 0; });
  // Closed whatever happened; a failed close can mean lost data, so it fails
  // the write too.
  const bool closed = ::close(fd) == 0;
  ok = Step(AtomicWriteStep::Close, failAt, [&] { return closed; }) && ok;
  ok = ok && Step(AtomicWriteStep::Rename, failAt,
                  [&] { return ::rename(temporary.c_str(), path.c_str()) == 0; });
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

}  // namespace Velmarsh::FileSystem
