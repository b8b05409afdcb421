/*
 * Keeps downloaded pictures as files named by a hash of their address, with an index in memory
 * that pairs each file with its entity tag. A lookup turns the address into a key, copies the
 * key's entry and then goes to the file; a hit also starts a conditional request, whose answer
 * either confirms the file or leads to a new download. A download stores the file, updates the
 * index, marks the key as checked and then hands over the bytes. The index, the checked keys and
 * the test observer each have their own mutex, since network completions run on other threads than
 * the callers.
 */
#include "app/ui/image_cache.h"

#include <sys/stat.h>

#include <utility>

#include "host/archive/host_byte_codec.h"
#include "host/bundle/host_app_home.h"
#include "host/device/host_application.h"
#include "host/foundation/host_notification_center.h"
#include "host/foundation/host_sha256.h"
#include "host/net/host_http_request.h"
#include "host/net/host_url.h"
#include "host/store/host_atomic_file.h"
#include "host/store/host_property_list.h"
#include "host/store/host_setting_value.h"

namespace brisel {
namespace {

constexpr long kStatusOk = 200;
constexpr long kStatusNotModified = 304;

// Runs `done` when the scope ends, however a completion leaves.
class OnExit {
public:
    explicit OnExit(std::function<void()> done) : done_(std::move(done)) {}
    ~OnExit() { done_(); }
    OnExit(const OnExit&) = delete;
    OnExit& operator=(const OnExit&) = delete;

private:
    std::function<void()> done_;
};

// stat follows symbolic links, so a link to a regular file counts; a missing path or a folder does
// not.
bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// An entry as the index file holds it; none when it is not a dictionary.
std::optional<ImageCacheEntry> EntryFromValue(const std::string& key,
                                              const host::SettingValue& value) {
    const host::SettingValue::Dictionary* members = value.AsDictionary();
    if (members == nullptr) return std::nullopt;
    // A member that is missing or not a string stays unset and the entry is still kept. Without a
    // file name it never leads to a file, because PathOfCachedFile then returns an empty path.
    ImageCacheEntry entry;
    if (const auto it = members->find(key); it != members->end() && it->second.AsString()) {
        entry.fileName = *it->second.AsString();
    }
    if (const auto it = members->find(kImageEtag); it != members->end() && it->second.AsString()) {
        entry.etag = *it->second.AsString();
    }
    return entry;
}

// The inverse of EntryFromValue: unset members are left out instead of written as empty strings,
// so they are read back as unset.
host::SettingValue ValueFromEntry(const std::string& key, const ImageCacheEntry& entry) {
    host::SettingValue::Dictionary members;
    if (entry.fileName) members.emplace(key, host::SettingValue::String(*entry.fileName));
    if (entry.etag) members.emplace(kImageEtag, host::SettingValue::String(*entry.etag));
    return host::SettingValue::FromDictionary(std::move(members));
}

}  // namespace

ImageCache& ImageCache::instance() {
    // Never destroyed: its session's threads must not be stopped by the
    // process's exit handlers while a completion might still run.
    static ImageCache* const shared = new ImageCache(host::AppHome::Shared().root());
    return *shared;
}

ImageCache::ImageCache(const std::string& homeRoot)
    : folder_(homeRoot + "/" + kImageCacheFolder),
      cacheFileUrl_(folder_ + "/" + kImageCacheIndexFileName) {
    backgroundObserver_ = host::NotificationCenter::defaultCenter().addObserver(
        this, host::kApplicationDidEnterBackgroundNotification, nullptr,
        [this](const host::Notification&) { goToSleep(); });
    // A folder that cannot be made leaves every store failing; lookups then
    // answer that nothing is cached.
    (void)host::CreateFolders(folder_);
    LoadIndex();
}

ImageCache::~ImageCache() {
    // The observer's callback captures this object, so it has to be gone before the members are
    // destroyed.
    host::NotificationCenter::defaultCenter().removeObserver(backgroundObserver_);
}

void ImageCache::LoadIndex() {
    host::SettingValue document = host::SettingValue::Bool(false);
    if (host::ReadPropertyListFile(cacheFileUrl_, document) != host::PropertyListError::None) {
        return;
    }
    const host::SettingValue::Dictionary* entries = document.AsDictionary();
    if (entries == nullptr) return;
    // Built aside and moved in at the end, so the lock is held for one assignment and not for the
    // parsing.
    Index index;
    for (const auto& [key, value] : *entries) {
        if (auto entry = EntryFromValue(key, value)) index.emplace(key, std::move(*entry));
    }
    const std::lock_guard<std::mutex> lock(indexMutex_);
    dictCache_ = std::move(index);
}

std::optional<std::string> ImageCache::makeKeyFromUrl(std::string_view url) {
    if (!host::IsValidUtf8(url)) return std::nullopt;
    // Encoding comes before hashing, so an address with a space is hashed with "%20" in its place.
    // The digest has a fixed length and no slashes, which lets it serve as a file name whatever
    // the address contains.
    return host::Sha256Hex(host::AddingPercentEncoding(url, host::UrlAllowedCharacters::Query));
}

std::optional<ImageCacheEntry> ImageCache::EntryFor(const std::string& key) const {
    // Copied under the lock: an insertion on another thread may rebalance
    // the map or replace this very entry meanwhile.
    const std::lock_guard<std::mutex> lock(indexMutex_);
    const auto it = dictCache_.find(key);
    if (it == dictCache_.end()) return std::nullopt;
    return it->second;
}

std::string ImageCache::PathOfCachedFile(const std::string& key,
                                         const ImageCacheEntry& entry) const {
    // The file name is only ever the key (64 hexadecimal digits), which
    // cannot leave the folder; anything else in an index file is refused.
    if (!entry.fileName || *entry.fileName != key) return {};
    return folder_ + "/" + key;
}

bool ImageCache::isRemoteFileCached(const std::string& url) {
    const std::optional<std::string> key = makeKeyFromUrl(url);
    if (!key) return false;
    const std::optional<ImageCacheEntry> entry = EntryFor(*key);
    if (!entry) return false;
    const std::string path = PathOfCachedFile(*key, *entry);
    if (path.empty() || !IsRegularFile(path)) return false;
    // The check runs in the background and the answer does not wait for it: the caller may read
    // the old picture while a newer one is being fetched.
    checkCachedFileEtagForURl(url);
    return true;
}

std::optional<ImageCache::Bytes> ImageCache::getCachedRemoteFile(const std::string& url) const {
    const std::optional<std::string> key = makeKeyFromUrl(url);
    if (!key) return std::nullopt;
    const std::optional<ImageCacheEntry> entry = EntryFor(*key);
    if (!entry) return std::nullopt;
    const std::string path = PathOfCachedFile(*key, *entry);
    std::string bytes;
    // An empty path stands for a refused entry and is tested first, so no read is tried with it.
    if (path.empty() || !host::ReadWholeFile(path, bytes)) return std::nullopt;
    return Bytes(bytes.begin(), bytes.end());
}

void ImageCache::downloadAndCacheFile(const std::string& url, DownloadCompletion completion) {
    host::HttpRequest request(url);
    auto task = session_.DataTask(
        std::move(request), [this, url, completion = std::move(completion)](
                                const std::optional<host::HttpResponse>& response,
                                const std::string& body, const std::optional<host::Error>& error) {
            // Declared first and therefore destroyed last: the observer hears of the end after the
            // storing and the caller's completion, and on the early return as well.
            const OnExit finished([this] { NetworkCompletionFinished(); });
            if (error || !response || response->statusCode != kStatusOk || body.empty()) return;
            const Bytes data(body.begin(), body.end());
            (void)addRemoteFileToCache(url, data, response->Header("Etag"));
            // Marked before the completion runs, so a lookup made from inside it finds the key
            // checked and sends no HEAD.
            if (const auto key = makeKeyFromUrl(url)) MarkChecked(*key);
            if (completion) completion(data);
        });
    task->Resume();
}

void ImageCache::checkCachedFileEtagForURl(const std::string& url) {
    const std::optional<std::string> key = makeKeyFromUrl(url);
    if (!key || isKeyCheckedInSession(*key)) return;
    host::HttpRequest request(url);
    request.method = "HEAD";
    // With a stored tag the server can answer 304 and the file stays. Without one the request is
    // unconditional, so a plain 200 leads to a full download.
    if (const auto entry = EntryFor(*key); entry && entry->etag) {
        request.SetHeader("If-None-Match", *entry->etag);
    }
    auto task = session_.DataTask(
        std::move(request),
        [this, url, key = *key](const std::optional<host::HttpResponse>& response,
                                const std::string&, const std::optional<host::Error>& error) {
            const OnExit finished([this] { NetworkCompletionFinished(); });
            // A transport error leaves the key unchecked: the next lookup
            // tries again.
            if (error || !response) return;
            if (response->statusCode == kStatusNotModified) {
                MarkChecked(key);
            } else if (response->statusCode == kStatusOk) {
                // The key is not marked here; the download does that once it has delivered bytes.
                // If it fails, the key stays unchecked and a later lookup asks again.
                downloadAndCacheFile(url, nullptr);
            }
        });
    task->Resume();
}

bool ImageCache::addRemoteFileToCache(const std::string& url, const Bytes& data,
                                      const std::optional<std::string>& etag) {
    const std::optional<std::string> key = makeKeyFromUrl(url);
    if (!key) return false;
    const std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
    // The file comes before the entry, so a failed write leaves the older entry in place and no
    // new entry names a file that was not written. The index lock is not taken until the write is
    // done, so lookups need not wait for the disk.
    if (!host::ReplaceFileAtomically(folder_ + "/" + *key, bytes)) return false;
    const std::lock_guard<std::mutex> lock(indexMutex_);
    // The whole entry is replaced: a response without a tag also clears the tag of the picture
    // before it, which no longer describes the file.
    dictCache_.insert_or_assign(*key, ImageCacheEntry{*key, etag});
    return true;
}

bool ImageCache::goToSleep() {
    // Under the index's lock from the copy to the rename, so that two writes
    // cannot put an older index over a newer one.
    const std::lock_guard<std::mutex> lock(indexMutex_);
    // Lookups and stores that need the index wait until the file is written.
    host::SettingValue::Dictionary entries;
    for (const auto& [key, entry] : dictCache_) entries.emplace(key, ValueFromEntry(key, entry));
    return host::WritePropertyListFile(cacheFileUrl_,
                                       host::SettingValue::FromDictionary(std::move(entries))) ==
           host::PropertyListError::None;
}

ImageCache::Index ImageCache::dictCache() const {
    const std::lock_guard<std::mutex> lock(indexMutex_);
    return dictCache_;
}

// Changes only the index in memory: the picture files stay, and keys already checked in this run
// remain checked.
void ImageCache::setDictCache(Index index) {
    const std::lock_guard<std::mutex> lock(indexMutex_);
    dictCache_ = std::move(index);
}

bool ImageCache::isKeyCheckedInSession(const std::string& key) const {
    const std::lock_guard<std::mutex> lock(checkedMutex_);
    return imageCheckedInSession_.count(key) != 0;
}

// Marking a key twice changes nothing, and no mark is taken back while the cache lives.
void ImageCache::MarkChecked(const std::string& key) {
    const std::lock_guard<std::mutex> lock(checkedMutex_);
    imageCheckedInSession_.insert(key);
}

void ImageCache::setNetworkCompletionObserverForTests(std::function<void()> observer) {
    const std::lock_guard<std::mutex> lock(observerMutex_);
    completionObserver_ = std::move(observer);
}

void ImageCache::NetworkCompletionFinished() {
    // The observer is copied under the lock and called after its release, so it may itself set
    // another observer without deadlocking.
    std::function<void()> observer;
    {
        const std::lock_guard<std::mutex> lock(observerMutex_);
        observer = completionObserver_;
    }
    if (observer) observer();
}

}  // namespace brisel
