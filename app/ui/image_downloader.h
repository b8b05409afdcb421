#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/graphics/host_image.h"

// A one-shot download of one picture into its record, without the image
// cache: the plain download path of a single picture. Every call and the
// completion handler run on the main thread.

namespace host {
class HttpSession;
class HttpTask;
}  // namespace host

namespace brisel {

// A picture and the web address it comes from.
class ImgRecord {
public:
    // The record for `url`, without a picture.
    explicit ImgRecord(std::string url) : imageURL(std::move(url)) {}

    host::ImageRef image;
    std::string imageURL;
};

class ImageDownloader {
public:
    ImageDownloader();
    // Cancels a running download; its completion handler is not called.
    ~ImageDownloader();
    ImageDownloader(const ImageDownloader&) = delete;
    ImageDownloader& operator=(const ImageDownloader&) = delete;

    // A GET of the record's address on a session of its own (protocol cache
    // policy), answered on the main queue: without a transport error the
    // record's picture becomes the one decoded from the bytes (none when
    // they are no picture); with one it stays as it was. Either way the
    // buffer and the task are dropped, the session is let go and then the
    // completion handler (when set) is called. A download already running is
    // cancelled first.
    void startDownload();
    // Cancels the task and drops it and the buffer; the main queue then sees
    // the cancellation as a completion with an error.
    void cancelDownload();

    std::shared_ptr<ImgRecord> imgRecord;
    std::function<void()> myCompletionHandler;

    // The bytes of the running download (empty between downloads) and
    // whether a task is running.
    const std::string& activeDownload() const { return activeDownload_; }
    bool hasImageConnection() const { return imageConnection_ != nullptr; }

private:
    struct Alive {};

    std::string activeDownload_;
    std::unique_ptr<host::HttpSession> session_;
    std::shared_ptr<host::HttpTask> imageConnection_;
    // Answers on the main queue check it: one that arrives after the
    // downloader has gone (or after a newer start) does nothing.
    std::shared_ptr<Alive> alive_;
};

}  // namespace brisel
