/*
 * Runs the disk image cache against a picture server on the loopback address, so the checks rest
 * on real HTTP requests and on files in a temporary home folder. A test makes a cache, attaches a
 * completion counter, starts a download or lookup and waits for the expected completions before it
 * looks at the index, the files and the requests. A second cache over the same home folder plays
 * the next launch: it knows what the earlier one wrote to the index when the background
 * notification was posted. The counter is attached before network work starts and, declared after
 * the cache, is gone before it.
 */
#include "app/ui/image_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/device/host_application.h"
#include "host/foundation/host_notification_center.h"
#include "host/store/host_property_list.h"
#include "host/store/host_setting_value.h"
#include "tests/support/generous_wait.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"

namespace image_cache_test {
namespace {

namespace fs = std::filesystem;
using brisel::ImageCache;
using brisel::ImageCacheEntry;
using Bytes = ImageCache::Bytes;

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The picture server: each path has a body and an ETag (none: the header is
// left out); paths it does not know answer 404. HEAD answers 304 when
// "If-None-Match" names the current ETag, else 200 without a body.
class PictureServer {
public:
    // The handler reads mutex_ and pictures_, which are declared before server_ and so already
    // exist when the server starts and can call it.
    PictureServer()
        : server_([this](const testsupport::ReceivedRequest& request) { return Answer(request); }) {
    }

    // Replaces whatever the path held, ETag included, which is how a test changes a picture
    // between two runs.
    void Put(const std::string& path, const std::string& body,
             std::optional<std::string> etag = std::nullopt) {
        const std::lock_guard<std::mutex> lock(mutex_);
        pictures_[path] = {body, std::move(etag)};
    }
    std::string Url(const std::string& path) const { return server_.Url(path); }
    std::vector<testsupport::ReceivedRequest> Requests(const std::string& method) const {
        std::vector<testsupport::ReceivedRequest> matching;
        for (const auto& request : server_.Requests()) {
            if (request.method == method) matching.push_back(request);
        }
        return matching;
    }
    // Counts GET and HEAD together, and also the requests answered with 404.
    std::size_t RequestCount() const { return server_.Requests().size(); }

private:
    struct Picture {
        std::string body;
        std::optional<std::string> etag;
    };

    testsupport::Reply Answer(const testsupport::ReceivedRequest& request) {
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto it = pictures_.find(request.target);
        if (it == pictures_.end()) {
            return {
                "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\n"
                "not found",
                false};
        }
        const Picture& picture = it->second;
        // The ETag goes into the header exactly as given, so its quotation marks have to be part
        // of the string: "\"v1\"" becomes the line ETag: "v1".
        const std::string etag = picture.etag ? "ETag: " + *picture.etag + "\r\n" : "";
        if (request.method == "HEAD") {
            // The test for an ETag comes first: the optional may be empty, and a picture without
            // one must never answer 304.
            if (picture.etag && request.Header("If-None-Match") == *picture.etag) {
                return {"HTTP/1.1 304 Not Modified\r\n" + etag + "Connection: close\r\n\r\n",
                        false};
            }
            // Content-Length gives the size a GET would deliver, 10 for "picture-v1", although no
            // body follows a HEAD.
            return {"HTTP/1.1 200 OK\r\n" + etag + "Content-Length: " +
                        std::to_string(picture.body.size()) + "\r\nConnection: close\r\n\r\n",
                    false};
        }
        // An empty body still makes a well-formed 200, with Content-Length 0; the failure test
        // relies on that.
        return {"HTTP/1.1 200 OK\r\n" + etag +
                    "Content-Length: " + std::to_string(picture.body.size()) +
                    "\r\nConnection: close\r\n\r\n" + picture.body,
                false};
    }

    mutable std::mutex mutex_;
    std::map<std::string, Picture> pictures_;
    testsupport::LoopbackServer server_;  // last: stopped before the pictures go
};

// Counts a cache's finished network completions so that a test can wait for
// them (and so know that nothing more will happen).
class CompletionCounter {
public:
    // The observer keeps a pointer to this counter, so the counter must stay where it is and be
    // detached before it goes.
    explicit CompletionCounter(ImageCache& cache) : cache_(cache) {
        cache.setNetworkCompletionObserverForTests([this] {
            const std::lock_guard<std::mutex> lock(mutex_);
            ++finished_;
            // Notified while the lock is held: a waiter cannot return from WaitFor, and go on to
            // destroy the counter, before this call is done.
            changed_.notify_all();
        });
    }
    ~CompletionCounter() { cache_.setNetworkCompletionObserverForTests({}); }

    // True once `count` completions in all have finished.
    bool WaitFor(int count) {
        std::unique_lock<std::mutex> lock(mutex_);
        // The condition is tested before sleeping, so completions that came earlier count too. The
        // number runs from the counter's construction: WaitFor(1) followed by WaitFor(2) waits for
        // one more. A timeout gives false.
        return changed_.wait_for(lock, testsupport::kGenerousWait,
                                 [&] { return finished_ >= count; });
    }
    int finished() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return finished_;
    }

private:
    ImageCache& cache_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int finished_ = 0;
};

// What a download's completion received.
struct Delivery {
    std::mutex mutex;
    int calls = 0;
    Bytes data;

    // The returned function points at this object, so the Delivery must live until the download
    // has finished. Given to several downloads, it adds up their calls and keeps the bytes of the
    // last.
    ImageCache::DownloadCompletion Completion() {
        return [this](const Bytes& bytes) {
            const std::lock_guard<std::mutex> lock(mutex);
            ++calls;
            data = bytes;
        };
    }
    int Calls() {
        const std::lock_guard<std::mutex> lock(mutex);
        return calls;
    }
};

// The tests look for the index file as soon as this returns, so they depend on the cache writing
// it during the post and not at some later time.
void PostDidEnterBackground() {
    host::NotificationCenter::defaultCenter().post(
        host::kApplicationDidEnterBackgroundNotification);
}

// Only for addresses that have a key: value() throws std::bad_optional_access for one that cannot
// be encoded.
std::string KeyOf(const std::string& url) { return ImageCache::makeKeyFromUrl(url).value(); }

// Gives each test its own home folder and picture server. Caches are locals of the test bodies, so
// they end before the server and the folder do.
class ImageCacheTest : public testing::Test {
protected:
    std::string Folder() const { return (home_.path() / brisel::kImageCacheFolder).string(); }
    std::string IndexPath() const { return Folder() + "/" + brisel::kImageCacheIndexFileName; }
    // Calling this again in one test stands for a new launch: the files and the written index
    // carry over, while the set of keys already checked starts empty.
    std::unique_ptr<ImageCache> NewRun() { return std::make_unique<ImageCache>(home_.path()); }

    // A first run that downloads the picture and goes to the background.
    void StoreInEarlierRun(const std::string& url) {
        auto cache = NewRun();
        CompletionCounter counter(*cache);
        cache->downloadAndCacheFile(url, nullptr);
        // A failed ASSERT leaves only this helper; the calling test is marked as failed but
        // carries on.
        ASSERT_TRUE(counter.WaitFor(1));
        ASSERT_TRUE(cache->getCachedRemoteFile(url).has_value());
        // Must come while the cache is alive. Destroying the cache does not write the index, so
        // without this the next run would know nothing of the picture.
        PostDidEnterBackground();
    }

    testsupport::TempDir home_;
    PictureServer server_;
};

// The digests are written out because keys also serve as file names and index keys on disk: with
// another encoding, pictures stored by earlier runs would no longer be found.
TEST(ImageCacheKey, IsTheDigestOfTheQueryEncodedAddress) {
    // SHA-256 of the three bytes "abc" (the standard's own example).
    EXPECT_EQ(ImageCache::makeKeyFromUrl("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // The space is hashed as %20: the digest of "http://127.0.0.1/a%20b.png".
    EXPECT_EQ(ImageCache::makeKeyFromUrl("http://127.0.0.1/a b.png"),
              "ba48b7edaa4ae5efda4ad04a9067925712945b6356756aeb32a2ebdadb25d6eb");
    // A percent sign is itself encoded: the digest of ".../a%2520b.png".
    EXPECT_EQ(ImageCache::makeKeyFromUrl("http://127.0.0.1/a%20b.png"),
              "f4d0b3e5222bec255fea60c8a3913a125c62530ffd1c093b42c6b1e89966f8d2");
    // Text that is not UTF-8 cannot be encoded, so it has no key.
    EXPECT_FALSE(ImageCache::makeKeyFromUrl("http://127.0.0.1/\xff.png").has_value());
}

TEST_F(ImageCacheTest, DownloadStoresThePictureWithItsEtagAndCallsTheCompletion) {
    server_.Put("/chart.png", "picture-v1", "\"v1\"");
    const std::string url = server_.Url("/chart.png");
    auto cache = NewRun();
    CompletionCounter counter(*cache);
    Delivery delivery;
    cache->downloadAndCacheFile(url, delivery.Completion());
    ASSERT_TRUE(counter.WaitFor(1));

    EXPECT_EQ(delivery.Calls(), 1);
    // Read without the Delivery's mutex, which works because the only download has finished by
    // now.
    EXPECT_EQ(delivery.data, BytesOf("picture-v1"));
    const std::string key = KeyOf(url);
    const ImageCache::Index index = cache->dictCache();
    ASSERT_EQ(index.size(), 1u);
    // The entry repeats the key as its file name and keeps the ETag with its quotation marks,
    // ready to be sent back in If-None-Match.
    EXPECT_EQ(index.at(key), (ImageCacheEntry{key, std::string("\"v1\"")}));
    EXPECT_TRUE(fs::is_regular_file(Folder() + "/" + key));
    // Compares an optional with plain bytes; an empty optional is unequal to them, so this checks
    // presence and content at once.
    EXPECT_EQ(cache->getCachedRemoteFile(url), BytesOf("picture-v1"));
    // A download counts as this run's check: the lookup asks the server nothing.
    EXPECT_TRUE(cache->isKeyCheckedInSession(key));
    EXPECT_TRUE(cache->isRemoteFileCached(url));
    EXPECT_EQ(server_.RequestCount(), 1u);
    EXPECT_FALSE(fs::exists(IndexPath())) << "the index waits for the background";
}

// Follows one key through two runs. The first run sends the GET; the first lookup of the second
// run answers from disk and starts a HEAD, whose 304 marks the key as checked, so the three
// lookups after it send nothing.
TEST_F(ImageCacheTest, OneConditionalHeadPerKeyAndRunAnswered304) {
    server_.Put("/chart.png", "picture-v1", "\"v1\"");
    const std::string url = server_.Url("/chart.png");
    StoreInEarlierRun(url);

    auto cache = NewRun();
    CompletionCounter counter(*cache);
    EXPECT_TRUE(cache->isRemoteFileCached(url));
    ASSERT_TRUE(counter.WaitFor(1));
    // Only meaningful after the wait, because the mark is set when the HEAD completes and not when
    // the lookup returns.
    EXPECT_TRUE(cache->isKeyCheckedInSession(KeyOf(url)));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(cache->isRemoteFileCached(url));

    const auto heads = server_.Requests("HEAD");
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0].Header("If-None-Match"), "\"v1\"");
    EXPECT_EQ(server_.Requests("GET").size(), 1u) << "only the first run's download";
    EXPECT_EQ(cache->getCachedRemoteFile(url), BytesOf("picture-v1"));
    // A 304 leads to no download, so the HEAD remains the only completion of this run.
    EXPECT_EQ(counter.finished(), 1);
}

TEST_F(ImageCacheTest, PictureWithoutEtagIsRevalidatedPlainlyAndDownloadedAgainOn200) {
    server_.Put("/plain.png", "old picture");
    const std::string url = server_.Url("/plain.png");
    StoreInEarlierRun(url);
    // Changed between the runs: the stored entry has no ETag to offer, so the server can only
    // answer the HEAD with 200, and that sets off the download.
    server_.Put("/plain.png", "new picture", "\"v2\"");

    auto cache = NewRun();
    CompletionCounter counter(*cache);
    EXPECT_TRUE(cache->isRemoteFileCached(url));
    // The lookup answers from the disk of that moment; the new picture is
    // served once the HEAD's completion and its download have run.
    ASSERT_TRUE(counter.WaitFor(2));
    const auto heads = server_.Requests("HEAD");
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0].Header("If-None-Match"), "");
    // One GET from each run. With the HEAD between them that makes the three requests counted at
    // the end.
    EXPECT_EQ(server_.Requests("GET").size(), 2u);
    EXPECT_EQ(cache->getCachedRemoteFile(url), BytesOf("new picture"));
    EXPECT_EQ(cache->dictCache().at(KeyOf(url)).etag, "\"v2\"");
    EXPECT_TRUE(cache->isRemoteFileCached(url));
    EXPECT_EQ(server_.RequestCount(), 3u) << "checked in this run: no further request";
}

// Sends four different failures through one cache and checks that none leaves an index entry, a
// file or a checked mark behind.
TEST_F(ImageCacheTest, FailedDownloadsStoreNothingAndNeverCallTheCompletion) {
    // A 404, an empty 200, a picture address of a scheme the client does not
    // speak, and an address no server listens on.
    server_.Put("/empty.png", "");
    std::string deadUrl;
    {
        // Started only to obtain an address with a port; it stops at the end of the block, so
        // nothing listens there when the address is used.
        testsupport::LoopbackServer gone([](const testsupport::ReceivedRequest&) {
            return testsupport::Reply{"", false};
        });
        deadUrl = gone.Url("/gone.png");
    }
    const std::string urls[] = {server_.Url("/missing.png"), server_.Url("/empty.png"),
                                "ftp://127.0.0.1/chart.png", deadUrl};
    auto cache = NewRun();
    CompletionCounter counter(*cache);
    Delivery delivery;
    for (const std::string& url : urls) cache->downloadAndCacheFile(url, delivery.Completion());
    // A failure is a completion as well, even for the address that is refused without a request,
    // so four are expected although the handler is never called.
    ASSERT_TRUE(counter.WaitFor(4));

    EXPECT_EQ(delivery.Calls(), 0);
    EXPECT_TRUE(cache->dictCache().empty());
    for (const std::string& url : urls) {
        EXPECT_FALSE(cache->isRemoteFileCached(url)) << url;
        EXPECT_FALSE(cache->isKeyCheckedInSession(KeyOf(url))) << url;
        EXPECT_FALSE(fs::exists(Folder() + "/" + KeyOf(url))) << url;
    }
    // The two are /missing.png and /empty.png; the address of the stopped server does not lead
    // here either.
    EXPECT_EQ(server_.RequestCount(), 2u) << "the ftp address never left the client";
}

TEST_F(ImageCacheTest, FailedRevalidationLeavesTheKeyUncheckedAndTheFileServed) {
    std::string url;
    {
        testsupport::LoopbackServer gone([](const testsupport::ReceivedRequest&) {
            return testsupport::Reply{"", false};
        });
        url = gone.Url("/gone.png");
    }
    auto cache = NewRun();
    // Storing directly does not mark the key as checked, unlike a download. That is why the lookup
    // below starts a HEAD.
    ASSERT_TRUE(cache->addRemoteFileToCache(url, BytesOf("kept"), std::string("\"e\"")));
    CompletionCounter counter(*cache);
    // True although the server is gone: the answer comes from the index and the file, without
    // waiting for the HEAD.
    EXPECT_TRUE(cache->isRemoteFileCached(url));
    ASSERT_TRUE(counter.WaitFor(1));
    EXPECT_FALSE(cache->isKeyCheckedInSession(KeyOf(url)));
    // The next lookup tries again.
    EXPECT_TRUE(cache->isRemoteFileCached(url));
    // Two in all, one failed HEAD for each lookup.
    ASSERT_TRUE(counter.WaitFor(2));
    EXPECT_EQ(cache->getCachedRemoteFile(url), BytesOf("kept"));
}

TEST_F(ImageCacheTest, DeletedFileIsNotCachedStartsNoRevalidationAndIsReplacedByTheNextDownload) {
    server_.Put("/chart.png", "picture-v1", "\"v1\"");
    const std::string url = server_.Url("/chart.png");
    StoreInEarlierRun(url);
    // Removes the file alone, so that index and folder disagree when the next run starts.
    fs::remove(Folder() + "/" + KeyOf(url));

    auto cache = NewRun();
    CompletionCounter counter(*cache);
    EXPECT_EQ(cache->dictCache().count(KeyOf(url)), 1u) << "the entry is still in the index";
    // An entry is not enough; its file has to exist too. Without the file there is nothing to
    // revalidate, so no HEAD goes out.
    EXPECT_FALSE(cache->isRemoteFileCached(url));
    EXPECT_FALSE(cache->getCachedRemoteFile(url).has_value());
    EXPECT_TRUE(server_.Requests("HEAD").empty());

    server_.Put("/chart.png", "picture-v2", "\"v2\"");
    Delivery delivery;
    cache->downloadAndCacheFile(url, delivery.Completion());
    ASSERT_TRUE(counter.WaitFor(1));
    EXPECT_EQ(delivery.Calls(), 1);
    EXPECT_EQ(cache->getCachedRemoteFile(url), BytesOf("picture-v2"));
    EXPECT_EQ(cache->dictCache().at(KeyOf(url)).etag, "\"v2\"");
    // Asked again after the download, since a HEAD started by the earlier lookup might not have
    // arrived at the first check.
    EXPECT_TRUE(server_.Requests("HEAD").empty());
}

TEST_F(ImageCacheTest, IndexReachesItsFileOnlyWhenTheAppGoesToTheBackground) {
    // The server only lends its address here: the pictures are stored directly and nothing is put
    // on it.
    const std::string withEtag = server_.Url("/a.png");
    const std::string plain = server_.Url("/b c.png");
    const std::string later = server_.Url("/later.png");
    {
        auto cache = NewRun();
        ASSERT_TRUE(cache->addRemoteFileToCache(withEtag, BytesOf("a"), std::string("\"a1\"")));
        ASSERT_TRUE(cache->addRemoteFileToCache(plain, BytesOf("b"), std::nullopt));
        EXPECT_FALSE(fs::exists(IndexPath()));
        PostDidEnterBackground();
        ASSERT_TRUE(fs::exists(IndexPath()));
        // Stored after the index was written, so this entry exists in memory only and ends with
        // the cache.
        ASSERT_TRUE(cache->addRemoteFileToCache(later, BytesOf("later"), std::nullopt));
        // Ended in the foreground: the last entry's file stays, its entry is lost.
    }

    // The file as written: each key to {key: key, "kImageEtag": etag}.
    host::SettingValue document = host::SettingValue::Bool(false);
    // The document starts out as a Bool, so a read that left it untouched could not pass for the
    // dictionary expected below.
    ASSERT_EQ(host::ReadPropertyListFile(IndexPath(), document), host::PropertyListError::None);
    const std::string a = KeyOf(withEtag);
    const std::string b = KeyOf(plain);
    host::SettingValue::Dictionary expected;
    expected.emplace(a, host::SettingValue::FromDictionary(
                            {{a, host::SettingValue::String(a)},
                             {brisel::kImageEtag, host::SettingValue::String("\"a1\"")}}));
    // Without an ETag the kImageEtag key is left out altogether; it is not written with an empty
    // value.
    expected.emplace(b, host::SettingValue::FromDictionary({{b, host::SettingValue::String(b)}}));
    EXPECT_EQ(document, host::SettingValue::FromDictionary(expected));

    auto next = NewRun();
    EXPECT_EQ(next->dictCache().size(), 2u);
    EXPECT_EQ(next->getCachedRemoteFile(withEtag), BytesOf("a"));
    EXPECT_EQ(next->getCachedRemoteFile(plain), BytesOf("b"));
    // The index alone decides what is served: a file that no entry names stays in the folder but
    // is not found.
    EXPECT_FALSE(next->getCachedRemoteFile(later).has_value());
    EXPECT_TRUE(fs::exists(Folder() + "/" + KeyOf(later)));
}

TEST_F(ImageCacheTest, NothingIsEvicted) {
    auto cache = NewRun();
    constexpr int kPictures = 300;
    const std::string picture(4096, 'p');
    for (int i = 0; i < kPictures; ++i) {
        ASSERT_TRUE(cache->addRemoteFileToCache(server_.Url("/p" + std::to_string(i)),
                                                BytesOf(picture), std::nullopt));
    }
    // Replacing one keeps one entry and one file for it.
    ASSERT_TRUE(cache->addRemoteFileToCache(server_.Url("/p0"), BytesOf("new"), std::nullopt));
    // 301 insertions under 300 addresses: storing /p0 again replaced its entry instead of adding
    // one.
    EXPECT_EQ(cache->dictCache().size(), static_cast<std::size_t>(kPictures));
    for (int i = 0; i < kPictures; ++i) {
        EXPECT_TRUE(cache->getCachedRemoteFile(server_.Url("/p" + std::to_string(i))).has_value());
    }
    std::size_t files = 0;
    // Adds one for each regular file. The index file would make it 301, but no background
    // notification was posted, so it has not been written.
    for (const auto& item : fs::directory_iterator(Folder())) files += item.is_regular_file();
    EXPECT_EQ(files, static_cast<std::size_t>(kPictures));
}

TEST_F(ImageCacheTest, StoringRefusesAnAddressWithoutKeyAndAnUnwritableFolder) {
    auto cache = NewRun();
    EXPECT_FALSE(cache->addRemoteFileToCache("http://127.0.0.1/\xfe", BytesOf("x"), std::nullopt));
    // The folder exists once the cache is made. Removing it afterwards makes the write fail,
    // because storing does not create it again.
    fs::remove_all(Folder());
    EXPECT_FALSE(cache->addRemoteFileToCache(server_.Url("/a.png"), BytesOf("x"), std::nullopt));
    // No entry may remain for a picture whose file could not be written.
    EXPECT_TRUE(cache->dictCache().empty());
    // The index file lives in the removed folder, so writing it fails too and is reported as
    // false.
    EXPECT_FALSE(cache->goToSleep());
}

TEST_F(ImageCacheTest, IndexFilesThatDoNotReadOrPointElsewhereServeNothing) {
    const std::string url = server_.Url("/a.png");
    const std::string key = KeyOf(url);
    // The index is written before any cache exists here, so the test has to make the folder
    // itself.
    fs::create_directories(Folder());
    // A file outside the cache folder that an altered index names.
    std::ofstream(home_.path() / "secret") << "secret";
    struct Case {
        const char* what;
        std::string document;
        std::size_t entries;
    };
    // Builds the shape the cache writes, a key mapped to a dictionary that maps the same key to
    // the file name, but with a name of the test's choosing.
    const auto entry = [&](const std::string& name) {
        return "<dict><key>" + key + "</key><dict><key>" + key + "</key><string>" + name +
               "</string></dict></dict>";
    };
    const std::string head = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    // The last number is the count of entries expected after loading. The final two cases load
    // their entry, yet the file it names must not be served.
    const Case kCases[] = {
        {"not a property list", "garbage", 0},
        {"an array at the top", head + "<array/></plist>", 0},
        {"an entry that is no dictionary",
         head + "<dict><key>" + key + "</key><string>x</string></dict></plist>", 0},
        {"a file name leaving the folder", head + entry("../../secret") + "</plist>", 1},
        {"an absolute file name", head + entry((home_.path() / "secret").string()) + "</plist>", 1},
    };
    for (const Case& c : kCases) {
        // The temporary stream closes at the end of this statement, so the whole document is on
        // disk before the next cache reads it.
        std::ofstream(IndexPath(), std::ios::trunc) << c.document;
        auto cache = NewRun();
        EXPECT_EQ(cache->dictCache().size(), c.entries) << c.what;
        EXPECT_FALSE(cache->isRemoteFileCached(url)) << c.what;
        EXPECT_FALSE(cache->getCachedRemoteFile(url).has_value()) << c.what;
    }
    // Entries whose file is refused must not start a revalidation either.
    EXPECT_EQ(server_.RequestCount(), 0u);
}

// Three writers, three readers and a thread that saves the index share one cache. Nothing may be
// lost, and a reader must get either no picture or the whole of it.
TEST_F(ImageCacheTest, ConcurrentLookupsAndInsertionsKeepEveryEntry) {
    // Pictures stored with an ETag, so that the lookups' revalidations run
    // beside the insertions and replacements.
    constexpr int kWriters = 3;
    constexpr int kReaders = 3;
    constexpr int kPerWriter = 60;
    std::vector<std::string> urls;
    for (int w = 0; w < kWriters; ++w) {
        for (int i = 0; i < kPerWriter; ++i) {
            const std::string path = "/w" + std::to_string(w) + "-" + std::to_string(i);
            // The second pass stores the ETag "f", which this server does not know, so a HEAD then
            // gets 200. The body is the same as the one stored, so a download that follows does
            // not change the expected bytes.
            server_.Put(path, "picture", "\"e\"");
            urls.push_back(server_.Url(path));
        }
    }
    auto cache = NewRun();
    std::atomic<bool> start{false};
    std::atomic<int> writersDone{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w) {
        threads.emplace_back([&, w] {
            while (!start.load()) std::this_thread::yield();
            // Twice over: the second pass replaces entries that the readers
            // may be copying at that moment.
            for (const char* etag : {"\"e\"", "\"f\""}) {
                for (int i = 0; i < kPerWriter; ++i) {
                    // Each writer has its own stretch of the list: w = 2 covers 120 to 179,
                    // matching the order in which the addresses were added. No two writers store
                    // the same picture.
                    const std::string& url = urls[static_cast<std::size_t>(w * kPerWriter + i)];
                    EXPECT_TRUE(cache->addRemoteFileToCache(url, BytesOf("picture"), etag));
                }
            }
            ++writersDone;
        });
    }
    for (int r = 0; r < kReaders; ++r) {
        threads.emplace_back([&, r] {
            while (!start.load()) std::this_thread::yield();
            // Reader r begins at r and steps by 3, so reader 1 takes 1, 4, 7 and so on. As 180 is
            // divisible by 3, each reader stays within its own third when the index wraps round.
            std::size_t i = static_cast<std::size_t>(r);
            while (writersDone.load() < kWriters) {
                const std::string& url = urls[i % urls.size()];
                // Now and then a lookup that revalidates too, without
                // flooding the one-connection server with HEADs.
                if (i % 16 == 0) (void)cache->isRemoteFileCached(url);
                const auto bytes = cache->getCachedRemoteFile(url);
                // A picture not stored yet is no error; only one that is found has to be complete.
                if (bytes) {
                    EXPECT_EQ(*bytes, BytesOf("picture"));
                }
                if (i % 8 == 0) (void)cache->dictCache();
                i += kReaders;
            }
        });
    }
    threads.emplace_back([&] {
        while (!start.load()) std::this_thread::yield();
        // Writes the index while entries are being added and replaced, so saving has to cope with
        // a changing index.
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(cache->goToSleep());
    });
    start = true;
    for (std::thread& t : threads) t.join();

    EXPECT_EQ(cache->dictCache().size(), urls.size());
    for (const std::string& url : urls)
        EXPECT_EQ(cache->getCachedRemoteFile(url), BytesOf("picture"));
    // Ending the cache waits for the revalidations still on their way.
    cache.reset();
    // A HEAD must carry one of the two stored ETags in full; a mixture or an empty value would
    // mean that an entry was read while it was being replaced.
    for (const auto& head : server_.Requests("HEAD")) {
        const std::string etag = head.Header("If-None-Match");
        EXPECT_TRUE(etag == "\"e\"" || etag == "\"f\"") << etag;
    }
}

}  // namespace
}  // namespace image_cache_test
