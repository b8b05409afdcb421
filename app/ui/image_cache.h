#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/net/host_http_session.h"

// Pictures fetched from web addresses, kept in "Library/Caches/ImageCache"
// of the app's home with an index of their entity tags, so that a picture is
// downloaded once and afterwards only revalidated, at most once per key and
// run, with a conditional HEAD request.
//
// Every picture is one file named by its key (makeKeyFromUrl). The index,
// "imageCacheWithEtag.plist" in the same folder, is a property list whose
// top level maps each key to an entry dictionary: the key itself naming the
// file (always equal to the key), and "kImageEtag" with the ETag of the
// response that delivered the picture, absent when the server sent none.
//
// The index in memory is the truth during a run; its file is written only
// when the app goes to the background (goToSleep), so entries added after
// that are lost when the app ends in the foreground while their files stay
// (and are overwritten by the next download of the same address). An index
// file that cannot be read starts an empty index; an entry that is not a
// dictionary is dropped when the file is read. Nothing is ever evicted.
//
// Network failures are silent: a failed download never calls its
// completion, and the cache keeps what it had. Completions run on the
// cache's HTTP session queue, never on the main thread.

namespace brisel {

inline constexpr char kImageCacheFolder[] = "Library/Caches/ImageCache";
inline constexpr char kImageCacheIndexFileName[] = "imageCacheWithEtag.plist";
inline constexpr char kImageEtag[] = "kImageEtag";

// One entry of the index. The file name comes from the index file as
// written; the cache opens a file only when the name equals the entry's key,
// so an altered index cannot point outside the cache folder.
struct ImageCacheEntry {
    std::optional<std::string> fileName;
    std::optional<std::string> etag;
    bool operator==(const ImageCacheEntry&) const = default;
};

// Lock order: indexMutex_ and checkedMutex_ are never held together; neither
// is held while a completion or the test observer runs.
class ImageCache {
public:
    using Bytes = std::vector<std::uint8_t>;
    using Index = std::map<std::string, ImageCacheEntry>;
    // Called with the downloaded bytes; only for a download that delivered
    // some with status 200.
    using DownloadCompletion = std::function<void(const Bytes& data)>;

    // The single cache of the process, in the shared app home; created on
    // first use and kept until the process ends.
    static ImageCache& instance();

    // A cache in `homeRoot`'s caches folder (the folder is made when
    // missing, the index file read). It writes its index when the app goes
    // to the background until it is destroyed; destroying it cancels its
    // requests and waits for their completions.
    explicit ImageCache(const std::string& homeRoot);
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // True when the index has an entry for the address's key that names its
    // file and that file exists; then also starts checkCachedFileEtagForURl.
    bool isRemoteFileCached(const std::string& url);
    // The cached file's bytes; none without an entry, a file name or a
    // readable file. Does not revalidate.
    std::optional<Bytes> getCachedRemoteFile(const std::string& url) const;
    // A GET of the address; with status 200 and some bytes, they are stored
    // with the response's ETag, the key counts as checked in this run, and
    // the completion (when given) gets the bytes, even when storing failed.
    void downloadAndCacheFile(const std::string& url, DownloadCompletion completion);
    // At most once per key and run: a HEAD with "If-None-Match" (when the
    // entry has an ETag); 304 marks the key checked, 200 downloads the
    // picture again, anything else (and a transport error) changes nothing.
    void checkCachedFileEtagForURl(const std::string& url);
    // Writes the bytes atomically to the key's file, then puts the entry in
    // the index (replacing an older one). False, the index unchanged, when
    // no key can be made or the file cannot be written. The index file is
    // not written here.
    bool addRemoteFileToCache(const std::string& url, const Bytes& data,
                              const std::optional<std::string>& etag);
    // Writes the index atomically to its file (false when it could not).
    bool goToSleep();

    // The SHA-256 of the address percent-encoded with the platform's query
    // set, as 64 lower-case hexadecimal digits; none for text that is not
    // UTF-8 (it cannot be encoded).
    static std::optional<std::string> makeKeyFromUrl(std::string_view url);

    const std::string& cacheFileUrl() const { return cacheFileUrl_; }
    const std::string& folder() const { return folder_; }
    // A copy of the index in memory, and its replacement.
    Index dictCache() const;
    void setDictCache(Index index);

    // Whether the key was revalidated or downloaded in this run.
    bool isKeyCheckedInSession(const std::string& key) const;

    // Called at the end of every network completion of this cache, after
    // its work (tests wait for it instead of for a time).
    void setNetworkCompletionObserverForTests(std::function<void()> observer);

private:
    std::optional<ImageCacheEntry> EntryFor(const std::string& key) const;
    std::string PathOfCachedFile(const std::string& key, const ImageCacheEntry& entry) const;
    void MarkChecked(const std::string& key);
    void NetworkCompletionFinished();
    void LoadIndex();

    std::string folder_;
    std::string cacheFileUrl_;

    mutable std::mutex indexMutex_;
    Index dictCache_;  // under indexMutex_

    mutable std::mutex checkedMutex_;
    std::set<std::string> imageCheckedInSession_;  // under checkedMutex_

    mutable std::mutex observerMutex_;
    std::function<void()> completionObserver_;  // under observerMutex_

    std::uint64_t backgroundObserver_ = 0;
    // Last: destroyed first, its end cancelling the requests and waiting for
    // their completions, which use everything above (a revalidation's
    // completion may still ask it for a download, which it then refuses).
    host::HttpSession session_;
};

}  // namespace brisel
