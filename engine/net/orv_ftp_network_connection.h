#pragma once
// A blocking file-transfer client for one remote host over FTP or SFTP, as
// the plotter link reads and writes a chart plotter's card. Every operation
// runs to its end on the calling thread and answers a result code; after
// each one the connection is back at its defaults, keeping only the
// credentials, the key and host-key settings and the progress callback.
//
// Files never stand half-written under their final name: a download goes to
// "<local>.part" and replaces the local file only once complete (the old
// file stays until then); an upload goes to "<remote>.part", which the
// server renames once complete.
//
// SFTP checks the host's key against a known-hosts file or a SHA-256
// fingerprint; with neither set, or a key that is unknown or has changed,
// nothing is transferred. Paths and listed names go into server commands
// only when they hold no double quote, CR, LF or NUL, and a listed name only
// when it holds no "/". FTP sends user and password in the clear, as
// plotters require; they are never logged.
//
// One thread at a time per connection; connections on different threads
// may run at once.

#include <cstdint>
#include <vector>

#include "engine/net/orv_ftp_listing.h"
#include "engine/platform/thread/utl_pimpl.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

// Result codes of every operation.
enum : std::int32_t {
    kFtpInvalidArgument = 1,  // empty argument, unusable local file, refused name
    kFtpOk = 2,
    kFtpCannotConnect = 3,
    kFtpTransferFailed = 4,  // transfer or server command failed, unreadable listing
    kFtpRemoteNotFound = 5,
    kFtpTimedOut = 6,
    kFtpAborted = 7,  // the progress callback asked to stop
    kFtpAccessDenied = 8,
    kFtpRemoteDiskFull = 9,
    kFtpFailed = 10,  // anything else: a failed local rename, a refused host key, ...
};

namespace Detail {
class OrvFTPNetworkConnectionImpl;
}

class OrvFTPNetworkConnection : public Velmarsh::UTL::Pimpl<Detail::OrvFTPNetworkConnectionImpl> {
public:
    enum FileTransferProtocol : std::int32_t { SFTP = 0, FTP = 1 };

    // Download total, downloaded, upload total, uploaded; non-zero aborts.
    using ProgressCallback = int (*)(void* userData, double downloadTotal, double downloaded,
                                     double uploadTotal, double uploaded);

    // `address` with or without the scheme ("sftp://" or "ftp://" is put in
    // front when missing); one trailing "/" is dropped.
    OrvFTPNetworkConnection(const UNI::String& address, const UNI::String& user,
                            const UNI::String& password, FileTransferProtocol protocol);
    ~OrvFTPNetworkConnection() override;

    // SFTP login by key; an empty path logs in by password again.
    void SetPrivateKeyFile(const UNI::String& path, const UNI::String& passPhrase);
    // The host keys SFTP accepts: an OpenSSH known-hosts file, or the
    // base64 SHA-256 fingerprint of the host key as ssh-keygen prints it
    // (with or without its "SHA256:" prefix). Either one suffices.
    void SetKnownHostsFile(const UNI::String& path);
    void SetHostKeySha256(const UNI::String& fingerprint);
    bool RegisterProgressCallback(void* userData, ProgressCallback callback);

    std::int32_t GetRemoteFile(const UNI::String& remotePath, const UNI::String& localPath);
    // An empty local file is refused (1) without contacting the server.
    std::int32_t UploadFile(const UNI::String& localPath, const UNI::String& remotePath);
    std::int32_t DeleteRemoteFile(const UNI::String& remotePath);
    // Makes each level of `relativePath` under `basePath` in turn; the
    // answer is that of the last level (an existing level fails on its own
    // and the walk goes on).
    std::int32_t CreateRemoteDirectory(const UNI::String& basePath,
                                       const UNI::String& relativePath);
    std::int32_t ListRemoteDirectory(const UNI::String& remotePath,
                                     std::vector<S_FILE_INFO>& entries);
    // Deletes the folder with everything in it; the first failure stops.
    std::int32_t DeleteRemoteDirectory(const UNI::String& remotePath);
};

}  // namespace Orvane
