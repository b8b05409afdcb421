/*
 * Runs the image downloader against loopback servers and checks what becomes of its record. Each
 * test ties a record, a downloader and a call counter together, starts the download and then turns
 * the main queue until the handler has run. The outcomes differ: a picture fills the record, a
 * failed connection leaves it alone, an answer that is no picture empties it, and a destroyed
 * downloader never calls back.
 */
#include "app/ui/image_downloader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/graphics/host_image.h"
#include "host/runloop/host_main_queue.h"
#include "host/view/host_color.h"
#include "tests/support/generous_wait.h"
#include "tests/support/loopback_server.h"

namespace image_downloader_test {
namespace {

using brisel::ImageDownloader;
using brisel::ImgRecord;

// The string is only a container for bytes; built from iterators, it keeps the zero bytes that a
// PNG contains.
std::string PngOf(int width, int height) {
    const std::vector<std::uint8_t> png =
        host::Image::filled(width, height, host::Color::rgba(0, 0.5, 1))->encodePNG();
    return std::string(png.begin(), png.end());
}

testsupport::Reply Answer(const std::string& status, const std::string& body) {
    return {"HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
                "\r\nConnection: close\r\n\r\n" + body,
            false};
}

// A downloader for `url` whose completion handler counts its calls.
struct Download {
    // The handler points at this object, so a Download must stay in place while its downloader can
    // still call it.
    explicit Download(const std::string& url) : record(std::make_shared<ImgRecord>(url)) {
        downloader->imgRecord = record;
        downloader->myCompletionHandler = [this] { ++calls; };
    }
    bool RunUntilCompleted() {
        // Stops at the first call. A test that wants to rule out a second one has to run the queue
        // further.
        return host::main_queue::runUntil([this] { return calls > 0; }, testsupport::kGenerousWait);
    }

    std::shared_ptr<ImgRecord> record;
    std::unique_ptr<ImageDownloader> downloader = std::make_unique<ImageDownloader>();
    int calls = 0;
};

TEST(ImageDownloader, FillsTheRecordWithTheDecodedPictureAndCallsTheHandlerOnce) {
    const std::string png = PngOf(6, 4);
    testsupport::LoopbackServer server(
        [&](const testsupport::ReceivedRequest&) { return Answer("200 OK", png); });
    Download download(server.Url("/photo.png"));
    EXPECT_EQ(download.record->image, nullptr) << "a new record has no picture";
    download.downloader->startDownload();
    // Sure to hold, however fast the server is, because the completion needs the main queue and
    // that has not run yet.
    EXPECT_TRUE(download.downloader->hasImageConnection());
    ASSERT_TRUE(download.RunUntilCompleted());
    // Lets anything still queued run, so that a second call of the handler would show in the
    // count.
    host::main_queue::runUntilIdle();

    EXPECT_EQ(download.calls, 1);
    ASSERT_NE(download.record->image, nullptr);
    EXPECT_EQ(download.record->image->pixelWidth(), 6);
    EXPECT_EQ(download.record->image->pixelHeight(), 4);
    EXPECT_FALSE(download.downloader->hasImageConnection());
    EXPECT_TRUE(download.downloader->activeDownload().empty());
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].method, "GET");
    EXPECT_EQ(server.Requests()[0].target, "/photo.png");
}

TEST(ImageDownloader, AnErrorKeepsThePictureButStillCallsTheHandler) {
    std::string url;
    {
        // Stopped at the end of the block, which leaves an address where nothing listens.
        testsupport::LoopbackServer gone([](const testsupport::ReceivedRequest&) {
            return testsupport::Reply{"", false};
        });
        url = gone.Url("/photo.png");
    }
    const std::string addresses[] = {url, "ftp://127.0.0.1/photo.png"};
    for (const std::string& address : addresses) {
        Download download(address);
        const host::ImageRef earlier = host::Image::filled(2, 2, host::Color::rgba(1, 0, 0));
        // Set beforehand, so that a picture that was kept can be told from one that was cleared or
        // replaced.
        download.record->image = earlier;
        download.downloader->startDownload();
        ASSERT_TRUE(download.RunUntilCompleted()) << address;
        EXPECT_EQ(download.calls, 1) << address;
        EXPECT_EQ(download.record->image, earlier) << address;
        EXPECT_FALSE(download.downloader->hasImageConnection()) << address;
    }
}

TEST(ImageDownloader, AnAnswerThatIsNoPictureLeavesTheRecordWithout) {
    testsupport::LoopbackServer server(
        [](const testsupport::ReceivedRequest&) { return Answer("404 Not Found", "missing"); });
    Download download(server.Url("/photo.png"));
    download.record->image = host::Image::filled(2, 2, host::Color::rgba(1, 0, 0));
    download.downloader->startDownload();
    ASSERT_TRUE(download.RunUntilCompleted());
    EXPECT_EQ(download.record->image, nullptr);
}

TEST(ImageDownloader, CancelledDownloadCompletesWithoutPictureAndAGoneOneNeverCalls) {
    // Never answers, so a download from here can end only by being cancelled or destroyed.
    testsupport::LoopbackServer hanging([](const testsupport::ReceivedRequest&) {
        return testsupport::Reply{"", true};
    });
    Download cancelled(hanging.Url("/photo.png"));
    cancelled.downloader->startDownload();
    cancelled.downloader->cancelDownload();
    // The connection is gone at once, while the handler is called only when the main queue runs.
    EXPECT_FALSE(cancelled.downloader->hasImageConnection());
    ASSERT_TRUE(cancelled.RunUntilCompleted());
    EXPECT_EQ(cancelled.record->image, nullptr);

    Download gone(hanging.Url("/photo.png"));
    gone.downloader->startDownload();
    gone.downloader.reset();
    // Gives a late call its chance; the record and the counter still exist, so it would be
    // counted.
    host::main_queue::runUntilIdle();
    EXPECT_EQ(gone.calls, 0);
}

}  // namespace
}  // namespace image_downloader_test
