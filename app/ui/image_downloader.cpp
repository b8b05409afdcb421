#include "app/ui/image_downloader.h"

#include <optional>
#include <utility>

#include "host/foundation/host_error.h"
#include "host/net/host_http_request.h"
#include "host/net/host_http_session.h"
#include "host/runloop/host_main_queue.h"

namespace brisel {

ImageDownloader::ImageDownloader() = default;

ImageDownloader::~ImageDownloader() {
    alive_.reset();
    if (imageConnection_) imageConnection_->Cancel();
    // The session's end waits for its completion, which only posts to the
    // main queue, where the expired token makes it do nothing.
    session_.reset();
}

void ImageDownloader::startDownload() {
    if (!imgRecord) return;
    // A newer start replaces the running download; the older answer then
    // finds its token gone.
    alive_ = std::make_shared<Alive>();
    if (imageConnection_) imageConnection_->Cancel();
    imageConnection_.reset();
    session_.reset();
    activeDownload_.clear();

    session_ = std::make_unique<host::HttpSession>();
    host::HttpRequest request(imgRecord->imageURL);
    request.cachePolicy = host::HttpCachePolicy::kUseProtocolCachePolicy;
    const std::weak_ptr<Alive> token = alive_;
    imageConnection_ = session_->DataTask(
        std::move(request),
        [this, token](const std::optional<host::HttpResponse>&, const std::string& body,
                      const std::optional<host::Error>& error) {
            host::main_queue::post([this, token, body, failed = error.has_value()] {
                if (token.expired()) return;
                activeDownload_ = body;
                if (!failed && imgRecord) {
                    imgRecord->image = host::Image::decode(
                        reinterpret_cast<const std::uint8_t*>(activeDownload_.data()),
                        activeDownload_.size());
                }
                activeDownload_.clear();
                imageConnection_.reset();
                session_.reset();
                // Copied: the handler may let go of this downloader.
                const std::function<void()> handler = myCompletionHandler;
                if (handler) handler();
            });
        });
    imageConnection_->Resume();
}

void ImageDownloader::cancelDownload() {
    if (imageConnection_) imageConnection_->Cancel();
    imageConnection_.reset();
    activeDownload_.clear();
}

}  // namespace brisel
