/*
 * Carries out each remote operation as one libcurl transfer or a series of them, on a single easy
 * handle that lives as long as the connection. An operation sets the URL with SetPath, adds its
 * callbacks or server commands and calls Perform, which runs the transfer, closes the local file
 * and resets the handle. Options set for one operation are therefore gone before the next, and
 * what must last is kept in the implementation's fields, from which Setup and ApplyProgress put it
 * back. Listings gather in memory and go through ParseListingResponse, whose entries also drive
 * the recursive folder delete.
 */
#include "engine/net/orv_ftp_network_connection.h"

#include <curl/curl.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "engine/foundation/fs/file.h"
#include "engine/foundation/fs/path.h"
#include "engine/foundation/utl_impl_base.h"
#include "engine/net/vmh_transport_settings.h"

namespace Orvane {
namespace {

constexpr char kPartSuffix[] = ".part";
constexpr char kUserAgent[] = "orvnet-agent/1.0";
constexpr long kConnectTimeoutS = 30;
// No limit on a whole transfer (a card image takes as long as it takes), but
// a transfer that moves nothing for this long has stalled: time-out.
constexpr long kStallTimeoutS = 60;
// Larger reads and writes than libcurl's 16 KiB default, as the curl
// command line uses: fewer calls per megabyte, and SSH packets kept full.
constexpr long kBufferBytes = 100 * 1024;
constexpr long kUploadBufferBytes = 512 * 1024;
// Public key or password.
constexpr long kSshAuthTypes = CURLSSH_AUTH_PUBLICKEY | CURLSSH_AUTH_PASSWORD;

// Both time limits set in Setup, for connecting and for stalling, come back as
// CURLE_OPERATION_TIMEDOUT and so as kFtpTimedOut. A refused login, a mismatched host key and a
// failed local write have no case of their own and end as kFtpFailed.
std::int32_t MapCurlResult(CURLcode code) {
    switch (code) {
        case CURLE_OK:
            return kFtpOk;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
            return kFtpCannotConnect;
        case CURLE_PARTIAL_FILE:
        // A server command that fails, such as a refused mkdir, arrives as this code.
        case CURLE_QUOTE_ERROR:
        case CURLE_UPLOAD_FAILED:
        case CURLE_READ_ERROR:
        case CURLE_SSH:
            return kFtpTransferFailed;
        case CURLE_REMOTE_FILE_NOT_FOUND:
            return kFtpRemoteNotFound;
        case CURLE_OPERATION_TIMEDOUT:
            return kFtpTimedOut;
        case CURLE_ABORTED_BY_CALLBACK:
            return kFtpAborted;
        case CURLE_REMOTE_ACCESS_DENIED:
            return kFtpAccessDenied;
        case CURLE_REMOTE_DISK_FULL:
            return kFtpRemoteDiskFull;
        default:
            return kFtpFailed;
    }
}

std::string Text(const UNI::String& text) { return std::string(text.cString(), text.size()); }

// A path or name that may go into a server command: the command lists are
// split at line ends, a NUL cuts a command short and SFTP commands quote
// their paths with double quotes.
bool IsCommandSafe(std::string_view text) {
    // The length is given because a view made from the bare literal would end at the NUL and leave
    // it out of the search.
    return text.find_first_of(std::string_view("\"\r\n\0", 4)) == std::string_view::npos;
}

// A listed name: one entry of the listed folder, never a path.
bool IsPlainListedName(std::string_view name) {
    // DeleteDirectory joins the name to its folder, and a "/" in it could lead the delete to some
    // other place.
    return IsCommandSafe(name) && name.find('/') == std::string_view::npos;
}

// "/" in front of a relative path; "/" for an empty one.
std::string AbsolutePath(std::string path) {
    if (path.empty() || path.front() != '/') path.insert(path.begin(), '/');
    return path;
}

// The folder form of an absolute path: "/" separators, no "//", one
// trailing "/".
std::string FolderPath(const UNI::String& path) {
    return Text(Velmarsh::FileSystem::Path::Validate(UNI::String(AbsolutePath(Text(path)))));
}

// Percent-encodes every byte of a path but the unreserved ones and "/", so
// that spaces, "#", "?" and "%" in a name reach the server as themselves
// (libcurl decodes the URL's path for both protocols).
std::string EncodePath(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    for (const char c : path) {
        // The unsigned value keeps bytes above 0x7F from turning negative, which would put the
        // table index out of range. A space, 0x20, becomes "%20" and the byte 0xC3 becomes "%C3".
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                           byte == '_' || byte == '~' || byte == '/';
        if (plain) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out;
}

// An SFTP command's path argument: between double quotes, a backslash
// escaped (libcurl reads "\\" as one); quotes themselves never get here.
std::string SftpQuoted(std::string_view path) {
    std::string out = "\"";
    for (const char c : path) {
        if (c == '\\') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

bool RegularFileSize(const std::string& path, std::int64_t& size) {
    struct stat status {};
    // stat follows links, so a link to a regular file passes. A folder, a device or a missing file
    // answers false and leaves `size` alone.
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    size = static_cast<std::int64_t>(status.st_size);
    return true;
}

// Accepts the host only when its key is in the known-hosts file.
int KnownHostOnly(CURL*, const curl_khkey*, const curl_khkey*, curl_khmatch match, void*) {
    // The reject answer also keeps libcurl from adding the key to the file, so an unknown host is
    // still unknown on the next try.
    return match == CURLKHMATCH_OK ? CURLKHSTAT_FINE : CURLKHSTAT_REJECT;
}

}  // namespace

namespace Detail {

// Owns the easy handle and all state of the connection. libcurl is given this object's address as
// callback data and the addresses of the command lists, so the object must stay where it is while
// a transfer runs; copying would also give two owners to the same handle.
class OrvFTPNetworkConnectionImpl : public Velmarsh::UTL::ImplBase {
public:
    OrvFTPNetworkConnectionImpl() {
        vmh::Net::InitCurlOnce();
        // Null when libcurl cannot make a handle; Perform then answers kFtpFailed without trying a
        // transfer.
        easy = curl_easy_init();
    }
    ~OrvFTPNetworkConnectionImpl() override {
        FreeCommandLists();
        if (easy != nullptr) curl_easy_cleanup(easy);
        localFile.reset();
    }
    OrvFTPNetworkConnectionImpl(const OrvFTPNetworkConnectionImpl&) = delete;
    OrvFTPNetworkConnectionImpl& operator=(const OrvFTPNetworkConnectionImpl&) = delete;

    CURL* easy = nullptr;
    // libcurl keeps the pointer to a list and does not copy it, so both lists must live until the
    // transfer is over and the handle has been reset.
    curl_slist* preCommands = nullptr;
    curl_slist* postCommands = nullptr;
    OrvFTPNetworkConnection::FileTransferProtocol protocol = OrvFTPNetworkConnection::SFTP;
    std::string address;
    std::string currentPath = "/";
    // The target of a download or the source of an upload; null while an operation uses no local
    // file.
    std::unique_ptr<Velmarsh::FileSystem::File> localFile;
    std::string user;
    std::string password;
    std::string privateKeyFile;
    std::string passPhrase;
    std::string knownHostsFile;
    std::string hostKeySha256;
    void* progressUserData = nullptr;
    OrvFTPNetworkConnection::ProgressCallback progressCallback = nullptr;
    std::string listing;

    bool IsSftp() const { return protocol == OrvFTPNetworkConnection::SFTP; }

    void FreeCommandLists() {
        curl_slist_free_all(preCommands);
        curl_slist_free_all(postCommands);
        preCommands = nullptr;
        postCommands = nullptr;
    }

    void CloseLocalFile() { localFile.reset(); }

    // The defaults every operation starts from.
    void Setup() {
        FreeCommandLists();
        CloseLocalFile();
        listing.clear();
        if (easy == nullptr) return;
        curl_easy_setopt(easy, CURLOPT_USERAGENT, kUserAgent);
        curl_easy_setopt(easy, CURLOPT_VERBOSE, 0L);
        // Handles may run on several threads at once, and libcurl's signal-based time-outs do not
        // work with that.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutS);
        // Less than 1 byte per second for 60 seconds on end counts as stalled.
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, kStallTimeoutS);
        curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kBufferBytes);
        curl_easy_setopt(easy, CURLOPT_UPLOAD_BUFFERSIZE, kUploadBufferBytes);
        // The address decides nothing else: this connection speaks one
        // protocol, and never follows a server elsewhere.
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, IsSftp() ? "sftp" : "ftp");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(easy, CURLOPT_SSH_AUTH_TYPES, kSshAuthTypes);
        // A password is passed on only together with a user name.
        if (!user.empty()) {
            curl_easy_setopt(easy, CURLOPT_USERNAME, user.c_str());
            if (!password.empty()) curl_easy_setopt(easy, CURLOPT_PASSWORD, password.c_str());
        }
        if (!privateKeyFile.empty()) {
            curl_easy_setopt(easy, CURLOPT_KEYPASSWD, passPhrase.c_str());
            curl_easy_setopt(easy, CURLOPT_SSH_PRIVATE_KEYFILE, privateKeyFile.c_str());
        }
        if (!knownHostsFile.empty()) {
            curl_easy_setopt(easy, CURLOPT_SSH_KNOWNHOSTS, knownHostsFile.c_str());
            curl_easy_setopt(easy, CURLOPT_SSH_KEYFUNCTION, KnownHostOnly);
        }
        if (!hostKeySha256.empty()) {
            curl_easy_setopt(easy, CURLOPT_SSH_HOST_PUBLIC_KEY_SHA256, hostKeySha256.c_str());
        }
    }

    void ApplyProgress() {
        // Without a callback, libcurl's own default stays in force, which is to report no
        // progress.
        if (easy == nullptr || progressCallback == nullptr) return;
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, ProgressTrampoline);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    }

    void ResetHandle() {
        // The reset comes before Setup because it makes the handle forget the command lists that
        // Setup frees. It also drops options whose field has since been emptied, such as the
        // private key, which Setup alone would leave in force. curl_easy_reset keeps live
        // connections, so the next operation can go on using the same one.
        if (easy != nullptr) curl_easy_reset(easy);
        Setup();
        ApplyProgress();
    }

    void SetAddress(const std::string& text) {
        if (text.empty()) return;
        const std::string scheme = IsSftp() ? "sftp://" : "ftp://";
        std::string normalised = text;
        if (normalised.size() != scheme.size() &&
            normalised.compare(0, scheme.size(), scheme) != 0) {
            normalised = scheme + normalised;
        }
        if (normalised.size() > scheme.size() && normalised.back() == '/') normalised.pop_back();
        address = normalised;
    }

    void SetPath(const std::string& path) {
        currentPath = AbsolutePath(path);
        const std::string url = address + EncodePath(currentPath);
        // libcurl copies string options, so `url` may go out of scope here, unlike the command
        // lists.
        if (easy != nullptr) curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    }

    void AddCommand(curl_slist*& list, const std::string& command) {
        list = curl_slist_append(list, command.c_str());
    }

    // The paths must be command-safe (checked by the caller).
    void AddPreCommand(const char* ftpWord, const char* sftpWord, const std::string& path) {
        // For the path "/a b" the command is rm "/a b" over SFTP and dele /a b over FTP, where the
        // rest of the line is the path and needs no quotes.
        AddCommand(preCommands, IsSftp() ? std::string(sftpWord) + " " + SftpQuoted(path)
                                         : std::string(ftpWord) + " " + path);
        // These commands run before libcurl turns to the URL, and NOBODY keeps it from fetching
        // what the URL names. The commands are then the whole work of the operation.
        curl_easy_setopt(easy, CURLOPT_QUOTE, preCommands);
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    }

    // libcurl runs these commands only when the transfer before them succeeded, so a broken upload
    // leaves an old remote file as it was. Both paths must be command-safe.
    void SetRenameCommand(const std::string& from, const std::string& to) {
        if (IsSftp()) {
            // SFTP's rename (version 3, as OpenSSH speaks it) refuses an
            // existing target: the old file goes first, a missing one is no
            // failure ("*"), so that an upload can replace a file.
            AddCommand(postCommands, "*rm " + SftpQuoted(to));
            AddCommand(postCommands, "rename " + SftpQuoted(from) + " " + SftpQuoted(to));
        } else {
            // The server accepts rnto only straight after rnfr, so the two must keep this order.
            AddCommand(postCommands, "rnfr " + from);
            AddCommand(postCommands, "rnto " + to);
        }
        curl_easy_setopt(easy, CURLOPT_POSTQUOTE, postCommands);
    }

    // Runs the transfer, then hands the collected listing text to
    // `received` (when given) and resets the handle to the defaults.
    std::int32_t Perform(std::string* received = nullptr) {
        if (easy == nullptr) return kFtpFailed;
        std::int32_t result = kFtpFailed;
        // Without a host key to check against, the host cannot be told from
        // an impostor: nothing is sent to it.
        if (!IsSftp() || !knownHostsFile.empty() || !hostKeySha256.empty()) {
            result = MapCurlResult(curl_easy_perform(easy));
        }
        // The transfer's file is closed (and flushed) before the caller
        // renames it; a failed close loses the end of the file.
        const bool closedClean = localFile == nullptr || localFile->Close() == 0;
        localFile.reset();
        // A transfer that had already failed keeps its own, more telling code.
        if (result == kFtpOk && !closedClean) result = kFtpFailed;
        // Must come before ResetHandle, because Setup clears `listing`.
        if (received != nullptr) received->swap(listing);
        ResetHandle();
        return result;
    }

    static int ProgressTrampoline(void* data, curl_off_t downloadTotal, curl_off_t downloaded,
                                  curl_off_t uploadTotal, curl_off_t uploaded) {
        auto* self = static_cast<OrvFTPNetworkConnectionImpl*>(data);
        // Registering a null callback leaves this function on the handle until the next reset;
        // answering 0 lets the transfer run on. Non-zero makes libcurl stop, which the caller sees
        // as kFtpAborted.
        if (self->progressCallback == nullptr) return 0;
        return self->progressCallback(self->progressUserData, static_cast<double>(downloadTotal),
                                      static_cast<double>(downloaded),
                                      static_cast<double>(uploadTotal),
                                      static_cast<double>(uploaded));
    }

    static size_t WriteToFile(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<OrvFTPNetworkConnectionImpl*>(user);
        const size_t bytes = size * count;
        if (self->localFile == nullptr) return 0;
        // A count other than `bytes` makes libcurl stop with a write error, so a short write, on a
        // full disk for example, fails the download.
        return self->localFile->Write(data, static_cast<unsigned>(bytes));
    }

    static size_t ReadFromFile(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<OrvFTPNetworkConnectionImpl*>(user);
        if (self->localFile == nullptr) return CURL_READFUNC_ABORT;
        const unsigned read = self->localFile->Read(data, static_cast<unsigned>(size * count));
        // Zero bytes tell libcurl that the file has ended, so a read error must be told apart from
        // the end here. The abort answer comes back as CURLE_ABORTED_BY_CALLBACK, so a failed
        // local read is reported as kFtpAborted, just like a stop by the progress callback.
        if (read == 0 && self->localFile->HasError()) return CURL_READFUNC_ABORT;
        return read;
    }

    static size_t AppendToListing(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<OrvFTPNetworkConnectionImpl*>(user);
        // A block may end in the middle of a line, so the text is only gathered here and parsed
        // once it is whole.
        self->listing.append(data, size * count);
        return size * count;
    }

    // `folder` must end in "/", which makes libcurl list it instead of fetching it as a file;
    // FolderPath sees to that. When the transfer fails, `entries` stays untouched.
    std::int32_t List(const std::string& folder, std::vector<S_FILE_INFO>& entries) {
        SetPath(folder);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, AppendToListing);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        std::string received;
        const std::int32_t result = Perform(&received);
        if (result != kFtpOk) return result;
        return ParseListingResponse(received, entries) ? kFtpOk : kFtpTransferFailed;
    }

    // Empties the folder depth first, because a server removes only empty folders. For "/a/"
    // holding the folder b and the file c, it lists "/a/", lists and removes "/a/b/", deletes
    // "/a/c" and then removes "/a/". Each step is a Perform of its own, and what was deleted
    // before a failure stays deleted. `folder` must be command-safe and end in "/", since names
    // are joined straight to it.
    std::int32_t DeleteDirectory(const std::string& folder) {
        std::vector<S_FILE_INFO> entries;
        const std::int32_t listed = List(folder, entries);
        if (listed != kFtpOk) return listed;
        for (const S_FILE_INFO& entry : entries) {
            const std::string name = Text(entry.fileName);
            if (!IsPlainListedName(name)) return kFtpInvalidArgument;
            // A symbolic link is not marked as a directory, so the link itself is deleted and the
            // walk does not enter its target.
            if (entry.isDirectory) {
                const std::int32_t result = DeleteDirectory(folder + name + "/");
                if (result != kFtpOk) return result;
            } else {
                SetPath("");
                AddPreCommand("dele", "rm", folder + name);
                const std::int32_t result = Perform();
                if (result != kFtpOk) return result;
            }
        }
        // The folder is gone by the time libcurl turns to the URL, so the URL names the root
        // instead.
        SetPath("/");
        AddPreCommand("rmd", "rmdir", folder);
        return Perform();
    }
};

}  // namespace Detail

OrvFTPNetworkConnection::OrvFTPNetworkConnection(const UNI::String& address,
                                                 const UNI::String& user,
                                                 const UNI::String& password,
                                                 FileTransferProtocol protocol) {
    Detail::OrvFTPNetworkConnectionImpl& impl = Impl();
    impl.protocol = protocol;
    impl.user = Text(user);
    impl.password = Text(password);
    // SetAddress picks the scheme from `protocol`, and Setup reads the credentials, so both calls
    // come after those fields are filled.
    impl.SetAddress(Text(address));
    impl.Setup();
}

OrvFTPNetworkConnection::~OrvFTPNetworkConnection() = default;

void OrvFTPNetworkConnection::SetPrivateKeyFile(const UNI::String& path,
                                                const UNI::String& passPhrase) {
    Impl().privateKeyFile = Text(path);
    Impl().passPhrase = Text(passPhrase);
    // Puts the new key on the handle, or takes the old one off when the path is empty.
    Impl().ResetHandle();
}

void OrvFTPNetworkConnection::SetKnownHostsFile(const UNI::String& path) {
    Impl().knownHostsFile = Text(path);
    Impl().ResetHandle();
}

void OrvFTPNetworkConnection::SetHostKeySha256(const UNI::String& fingerprint) {
    std::string text = Text(fingerprint);
    if (text.rfind("SHA256:", 0) == 0) text.erase(0, 7);
    // ssh-keygen leaves the base64 padding off; libcurl compares the text as is.
    while (!text.empty() && text.back() == '=') text.pop_back();
    // An empty text takes the fingerprint away again, and SFTP then needs a known-hosts file
    // before it transfers anything.
    Impl().hostKeySha256 = text;
    Impl().ResetHandle();
}

bool OrvFTPNetworkConnection::RegisterProgressCallback(void* userData, ProgressCallback callback) {
    Impl().progressUserData = userData;
    Impl().progressCallback = callback;
    // Takes effect at once; later resets set it again from the two fields. `userData` must stay
    // valid for as long as the callback is registered.
    Impl().ApplyProgress();
    return true;
}

std::int32_t OrvFTPNetworkConnection::GetRemoteFile(const UNI::String& remotePath,
                                                    const UNI::String& localPath) {
    if (remotePath.empty() || localPath.empty()) return kFtpInvalidArgument;
    Detail::OrvFTPNetworkConnectionImpl& impl = Impl();
    impl.CloseLocalFile();
    const std::string local = Text(localPath);
    const std::string part = local + kPartSuffix;
    // The old local file stays until its replacement is complete.
    std::remove(part.c_str());
    impl.localFile = std::make_unique<Velmarsh::FileSystem::File>();
    // A local path that cannot be written is found out here, before the server is contacted.
    if (!impl.localFile->Open(UNI::String(part), Velmarsh::FileSystem::File::ModeWrite)) {
        impl.CloseLocalFile();
        return kFtpInvalidArgument;
    }
    impl.SetPath(Text(remotePath));
    curl_easy_setopt(impl.easy, CURLOPT_WRITEFUNCTION,
                     Detail::OrvFTPNetworkConnectionImpl::WriteToFile);
    curl_easy_setopt(impl.easy, CURLOPT_WRITEDATA, &impl);
    const std::int32_t result = impl.Perform();
    if (result != kFtpOk) {
        std::remove(part.c_str());
        return result;
    }
    // The part file lies in the same folder as its target, so the rename stays within one file
    // system, and on POSIX it replaces an existing file in one step.
    if (std::rename(part.c_str(), local.c_str()) != 0) {
        std::remove(part.c_str());
        return kFtpFailed;
    }
    return kFtpOk;
}

std::int32_t OrvFTPNetworkConnection::UploadFile(const UNI::String& localPath,
                                                 const UNI::String& remotePath) {
    if (localPath.empty() || remotePath.empty()) return kFtpInvalidArgument;
    Detail::OrvFTPNetworkConnectionImpl& impl = Impl();
    const std::string local = Text(localPath);
    const std::string remote = AbsolutePath(Text(remotePath));
    // Testing `remote` covers the part name too, since the suffix adds none of the refused
    // characters.
    if (!IsCommandSafe(remote)) return kFtpInvalidArgument;
    std::int64_t size = 0;
    if (!RegularFileSize(local, size) || size == 0) return kFtpInvalidArgument;
    impl.CloseLocalFile();
    impl.localFile = std::make_unique<Velmarsh::FileSystem::File>();
    if (!impl.localFile->Open(UNI::String(local), Velmarsh::FileSystem::File::ModeRead)) {
        impl.CloseLocalFile();
        return kFtpInvalidArgument;
    }
    const std::string part = remote + kPartSuffix;
    impl.SetPath(part);
    curl_easy_setopt(impl.easy, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(impl.easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
    curl_easy_setopt(impl.easy, CURLOPT_READFUNCTION,
                     Detail::OrvFTPNetworkConnectionImpl::ReadFromFile);
    curl_easy_setopt(impl.easy, CURLOPT_READDATA, &impl);
    // Uploading to "/c/x.img" sends the data to "/c/x.img.part" and leaves this rename to be done
    // in the same Perform.
    impl.SetRenameCommand(part, remote);
    return impl.Perform();
}

std::int32_t OrvFTPNetworkConnection::DeleteRemoteFile(const UNI::String& remotePath) {
    if (remotePath.empty()) return kFtpInvalidArgument;
    Detail::OrvFTPNetworkConnectionImpl& impl = Impl();
    const std::string path = AbsolutePath(Text(remotePath));
    if (!IsCommandSafe(path)) return kFtpInvalidArgument;
    // Points the URL at "/", so that libcurl does not go on to look for the file that the command
    // has just removed.
    impl.SetPath("");
    impl.AddPreCommand("dele", "rm", path);
    return impl.Perform();
}

std::int32_t OrvFTPNetworkConnection::CreateRemoteDirectory(const UNI::String& basePath,
                                                            const UNI::String& relativePath) {
    if (basePath.empty() || relativePath.empty()) return kFtpInvalidArgument;
    Detail::OrvFTPNetworkConnectionImpl& impl = Impl();
    std::string base = FolderPath(basePath);
    const std::string relative =
        Text(Velmarsh::FileSystem::Path::Validate(UNI::String(Text(relativePath))));
    std::vector<std::string> parts;
    for (std::size_t at = 0; at < relative.size();) {
        std::size_t end = relative.find('/', at);
        if (end == std::string::npos) end = relative.size();
        // Empty pieces are left out, so "a//b/" gives the levels "a" and "b".
        if (end > at) parts.push_back(relative.substr(at, end - at));
        at = end + 1;
    }
    // A relative path made up of slashes alone has no level to create.
    if (parts.empty()) return kFtpFailed;
    if (!IsCommandSafe(base) || !IsCommandSafe(relative)) return kFtpInvalidArgument;
    std::int32_t result = kFtpFailed;
    // With base "/cards/" and relative "a/b", this makes "/cards/a/" and then "/cards/a/b/".
    // `base` moves down whatever the result, because a level that already exists also reports a
    // failure; a level that is really missing shows in the result of the last one.
    for (const std::string& part : parts) {
        const std::string directory = base + part + "/";
        impl.SetPath(directory);
        impl.AddPreCommand("mkd", "mkdir", directory);
        result = impl.Perform();
        base = directory;
    }
    return result;
}

std::int32_t OrvFTPNetworkConnection::ListRemoteDirectory(const UNI::String& remotePath,
                                                          std::vector<S_FILE_INFO>& entries) {
    if (remotePath.empty()) return kFtpInvalidArgument;
    return Impl().List(FolderPath(remotePath), entries);
}

std::int32_t OrvFTPNetworkConnection::DeleteRemoteDirectory(const UNI::String& remotePath) {
    if (remotePath.empty()) return kFtpInvalidArgument;
    const std::string folder = FolderPath(remotePath);
    // The top path is checked here and each deeper name by IsPlainListedName, so the paths that
    // DeleteDirectory joins are command-safe at every depth.
    if (!IsCommandSafe(folder)) return kFtpInvalidArgument;
    return Impl().DeleteDirectory(folder);
}

}  // namespace Orvane
