#include "host/web/host_web_view.h"

#include <algorithm>
#include <utility>

#include "host/graphics/host_graphics_context.h"
#include "host/net/host_http_error.h"
#include "host/net/host_http_session.h"
#include "host/runloop/host_main_queue.h"
#include "host/text/host_attributed_string.h"
#include "host/text/host_text_layout.h"

namespace host {
namespace {

// The page's title: the text of its first title element.
std::string TitleOf(const std::string& body) {
    const auto open = body.find("<title>");
    if (open == std::string::npos) return {};
    const auto start = open + 7;
    const auto close = body.find("</title>", start);
    if (close == std::string::npos) return {};
    return body.substr(start, close - start);
}

Error Cancelled() { return Error(kUrlLoadingErrorDomain, kUrlLoadingCancelled, "cancelled"); }

}  // namespace

WebView::WebView(const Rect& frame, HttpSession* session)
    : View(frame), session_(session), alive_(std::make_shared<bool>(true)) {
    setBackgroundColor(Color::whiteColor());
}

WebView::~WebView() { *alive_ = false; }

void WebView::loadRequest(HttpRequest request) {
    const std::uint64_t generation = ++generation_;
    NavigationAction action{request, true};
    std::weak_ptr<bool> alive = alive_;
    auto proceed = [this, alive, generation, request = std::move(request)](bool allow) mutable {
        if (alive.expired() || generation != generation_ || !allow) return;
        startLoad(std::move(request), generation);
    };
    if (auto delegate = delegate_.lock()) {
        delegate->decidePolicy(*this, action, std::move(proceed));
    } else {
        proceed(true);
    }
}

void WebView::tapLink(const std::string& url, bool mainFrame) {
    HttpRequest request;
    request.url = url;
    if (!mainFrame) {
        // A link into another frame is offered to the policy but loads no page here.
        if (auto delegate = delegate_.lock()) {
            delegate->decidePolicy(*this, NavigationAction{request, false}, [](bool) {});
        }
        return;
    }
    loadRequest(std::move(request));
}

void WebView::startLoad(HttpRequest request, std::uint64_t generation) {
    // A load still running is replaced: its page reports the cancellation.
    if (loading_) {
        if (auto delegate = delegate_.lock())
            delegate->didFailProvisionalNavigation(*this, Cancelled());
    }
    loading_ = true;
    lastRequest_ = request;
    if (auto delegate = delegate_.lock()) delegate->didStartProvisionalNavigation(*this);
    HttpSession& session = session_ != nullptr ? *session_ : HttpSession::Shared();
    std::weak_ptr<bool> alive = alive_;
    auto task = session.DataTask(
        request,
        [this, alive, generation](const std::optional<HttpResponse>& response,
                                  const std::string& body, const std::optional<Error>& error) {
            main_queue::post([this, alive, generation, response, body, error] {
                if (alive.expired() || generation != generation_) return;
                loading_ = false;
                auto delegate = delegate_.lock();
                if (error || !response) {
                    Error failure(
                        kUrlLoadingErrorDomain,
                        error ? error->code : static_cast<std::int64_t>(HttpErrorCode::kUnknown),
                        error ? error->message : "no response");
                    if (delegate) delegate->didFailProvisionalNavigation(*this, failure);
                    return;
                }
                url_ = response->url;
                body_ = body;
                title_ = TitleOf(body);
                setNeedsDisplay();
                if (delegate) delegate->didCommitNavigation(*this);
                if (auto again = delegate_.lock()) again->didFinishNavigation(*this);
            });
        });
    task->Resume();
}

void WebView::stopLoading() {
    if (!loading_) return;
    ++generation_;
    loading_ = false;
    if (auto delegate = delegate_.lock())
        delegate->didFailProvisionalNavigation(*this, Cancelled());
}

void WebView::reload() {
    if (lastRequest_) loadRequest(*lastRequest_);
}

void WebView::evaluateJavaScript(
    const std::string& script,
    std::function<void(const std::optional<std::string>&, const std::optional<Error>&)>
        completion) {
    scripts_.push_back(script);
    if (!completion) return;
    std::optional<std::string> result;
    std::optional<Error> error;
    if (script == kBodyScript) {
        result = body_;
    } else {
        error = Error("WKErrorDomain", 4, "no script engine");
    }
    main_queue::post(
        [completion = std::move(completion), result, error] { completion(result, error); });
}

void WebView::draw(GraphicsContext& context, const Rect& /*dirty*/) {
    context.setFillColor(Color::whiteColor());
    context.fillRect(bounds());
    TextAttributes attributes;
    attributes.color = Color::blackColor();
    DrawText(context, AttributedString(title_, attributes),
             Rect(16, 16, std::max(0.0, bounds().width() - 32), 40));
}

HttpCookieStorage& HttpCookieStorage::Shared() {
    static HttpCookieStorage* const storage = new HttpCookieStorage();
    return *storage;
}

void HttpCookieStorage::setCookie(HttpCookie cookie) {
    const std::lock_guard lock(mutex_);
    std::erase_if(cookies_, [&](const HttpCookie& c) {
        return c.name == cookie.name && c.domain == cookie.domain && c.path == cookie.path;
    });
    cookies_.push_back(std::move(cookie));
}

void HttpCookieStorage::removeCookiesSinceDate(std::chrono::system_clock::time_point since) {
    const std::lock_guard lock(mutex_);
    std::erase_if(cookies_, [&](const HttpCookie& c) { return c.created >= since; });
}

std::vector<HttpCookie> HttpCookieStorage::cookies() const {
    const std::lock_guard lock(mutex_);
    return cookies_;
}

WebsiteDataStore& WebsiteDataStore::Default() {
    static WebsiteDataStore* const store = new WebsiteDataStore();
    return *store;
}

void WebsiteDataStore::addRecord(WebsiteDataRecord record) {
    const std::lock_guard lock(mutex_);
    records_.push_back(std::move(record));
}

void WebsiteDataStore::fetchDataRecords(
    std::function<void(std::vector<WebsiteDataRecord>)> completion) const {
    auto snapshot = records();
    main_queue::post([completion = std::move(completion), snapshot = std::move(snapshot)] {
        if (completion) completion(snapshot);
    });
}

void WebsiteDataStore::removeData(const std::vector<std::string>& dataTypes,
                                  const WebsiteDataRecord& record,
                                  std::function<void()> completion) {
    {
        const std::lock_guard lock(mutex_);
        for (auto& held : records_) {
            if (held.displayName != record.displayName) continue;
            std::erase_if(held.dataTypes, [&](const std::string& type) {
                return std::find(dataTypes.begin(), dataTypes.end(), type) != dataTypes.end();
            });
        }
        std::erase_if(records_, [](const WebsiteDataRecord& r) { return r.dataTypes.empty(); });
    }
    main_queue::post([completion = std::move(completion)] {
        if (completion) completion();
    });
}

std::vector<WebsiteDataRecord> WebsiteDataStore::records() const {
    const std::lock_guard lock(mutex_);
    return records_;
}

}  // namespace host
