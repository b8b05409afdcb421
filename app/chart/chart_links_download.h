#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace host {
class HttpSession;
}

// The download of a GPX file shared through a link. The body is taken only
// with a success status and at most 25 MiB; it goes into the GPX inbox
// under a fresh name of its own ("link-<uuid>.gpx"), never over a file that
// is there, whatever the link's path says.
namespace brisel {

inline constexpr std::uintmax_t kGpxLinkMaxBytes = 25U * 1024U * 1024U;

// The app's home + "Documents/GPX/Inbox" (or the tests' folder).
std::string GpxLinkInboxFolder();
void SetGpxLinkInboxFolderForTests(std::string folder);
// The session downloads go through (null: the host's shared session).
void SetGpxLinkDownloadSessionForTests(host::HttpSession* session);

// Downloads the link (percent-encoded where it must be) and calls done on the
// session's queue with the file's path in the inbox, or none when the
// download failed, the status was not a success, the body was too big or
// the copy failed.
void DownloadGpxLink(const std::string& link,
                     std::function<void(const std::optional<std::string>& path)> done);

}  // namespace brisel
