/*
 * Loads pages over HTTP one redirect hop at a time and keeps the history, cookies and website
 * records that go with them. A load first asks the delegate; then startLoad, fetchHop and
 * followRedirect hand the request along until an answer is not a redirect, and commitPage moves
 * the history. A generation number ties the asynchronous steps together: a decision or answer that
 * carries an old number is dropped. Network answers are posted to the main queue before they touch
 * the view, while the cookie and record stores guard their lists with a mutex.
 */
#include "host/web/host_web_view.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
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
    // The match is exact, so a tag in capitals or with attributes gives an empty title.
    const auto open = body.find("<title>");
    if (open == std::string::npos) return {};
    // 7 is the length of "<title>". In "<html><title>End</title>" the tag is found at 6, the text
    // starts at 13 and the closing tag at 16, which leaves the 3 characters "End".
    const auto start = open + 7;
    const auto close = body.find("</title>", start);
    if (close == std::string::npos) return {};
    return body.substr(start, close - start);
}

Error Cancelled() { return Error(kUrlLoadingErrorDomain, kUrlLoadingCancelled, "cancelled"); }

std::string Lower(std::string text) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char above 127 can be.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// One part of an absolute address, or nothing when it does not parse.
std::optional<std::string> UrlPart(const std::string& url, CURLUPart what) {
    CURLU* handle = curl_url();
    if (handle == nullptr) return std::nullopt;
    std::optional<std::string> part;
    char* text = nullptr;
    // Flags of 0 make curl insist on a scheme, so text such as "not an address" yields nothing.
    if (curl_url_set(handle, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(handle, what, &text, 0) == CURLUE_OK && text != nullptr) {
        part = text;
    }
    // curl allocates the text and the caller must free it. It is still null when a step above
    // failed, which curl_free accepts.
    curl_free(text);
    curl_url_cleanup(handle);
    return part;
}

// The redirect's "Location" resolved against the address that answered it.
std::optional<std::string> Resolve(const std::string& base, const std::string& location) {
    CURLU* handle = curl_url();
    if (handle == nullptr) return std::nullopt;
    std::optional<std::string> resolved;
    char* text = nullptr;
    if (curl_url_set(handle, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK &&
        curl_url_set(handle, CURLUPART_URL, location.c_str(), 0) == CURLUE_OK &&
        curl_url_get(handle, CURLUPART_URL, &text, 0) == CURLUE_OK && text != nullptr) {
        resolved = text;
    }
    curl_free(text);
    curl_url_cleanup(handle);
    return resolved;
}

// Other statuses, 304 and 404 among them, are not followed; fetchHop commits their body as a page.
bool IsRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool DomainMatches(const std::string& host, const std::string& domain) {
    if (domain.empty()) return false;
    if (domain.front() != '.') return host == domain;
    // ".example.invalid" also covers the bare "example.invalid", which has no leading dot to
    // match.
    const std::string bare = domain.substr(1);
    if (host == bare) return true;
    // The suffix is compared with its dot, so "notexample.invalid" does not pass for a subdomain
    // of "example.invalid".
    return host.size() > domain.size() && host.ends_with(domain);
}

bool PathMatches(const std::string& path, const std::string& cookiePath) {
    if (cookiePath.empty() || cookiePath == "/") return true;
    if (!path.starts_with(cookiePath)) return false;
    // A prefix counts only when it ends at a path boundary. For the cookie path "/account", 8
    // characters long, "/account/x" has a slash at index 8 and matches, while "/accounts" has an
    // "s" there and does not.
    return path.size() == cookiePath.size() || cookiePath.back() == '/' ||
           path[cookiePath.size()] == '/';
}

}  // namespace

// The session is borrowed, not owned, and is looked up again at each hop, so it has to outlive the
// view's loads. With a null pointer, fetchHop uses the shared session.
WebView::WebView(const Rect& frame, HttpSession* session)
    : View(frame), session_(session), alive_(std::make_shared<bool>(true)) {
    setBackgroundColor(Color::whiteColor());
}

WebView::~WebView() { *alive_ = false; }

void WebView::loadRequest(HttpRequest request) { load(std::move(request), LoadKind::New); }

void WebView::load(HttpRequest request, LoadKind kind) {
    // The number is taken before the policy is asked, so a late decision about an older load no
    // longer matches and does nothing.
    const std::uint64_t generation = ++generation_;
    kind_ = kind;
    // The action copies the request here because the capture below moves it away.
    NavigationAction action{request, true};
    // The view holds the only strong reference, so this weak one expires with the view. It is
    // tested before generation_ is read, as that member is gone once the view is.
    std::weak_ptr<bool> alive = alive_;
    auto proceed = [this, alive, generation, request = std::move(request)](bool allow) mutable {
        // A refusal at this point ends quietly: no start or failure is reported, and the page and
        // its history stay as they were.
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
        // Returning before load leaves the generation alone, so a main-frame load in progress
        // carries on.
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
    // Kept from the start so that reload has something to repeat when no page has ever been
    // committed.
    lastRequest_ = request;
    if (auto delegate = delegate_.lock()) delegate->didStartProvisionalNavigation(*this);
    fetchHop(std::move(request), generation, 0);
}

void WebView::failProvisional(const Error& error) {
    loading_ = false;
    if (auto delegate = delegate_.lock()) delegate->didFailProvisionalNavigation(*this, error);
}

void WebView::fetchHop(HttpRequest request, std::uint64_t generation, int redirects) {
    // Every hop is its own request, so that each redirect meets the policy
    // and carries the cookies of the host it goes to.
    HttpRequest sent = request;
    // The client must hand redirects back instead of following them, or followRedirect would not
    // get to see them.
    sent.followRedirects = false;
    const HttpHeaders cookieFields =
        HttpCookieStorage::RequestHeaderFields(HttpCookieStorage::Shared().cookiesForUrl(sent.url));
    for (const auto& [name, value] : cookieFields) {
        const auto own = sent.Header(name);
        // A Cookie header set by the caller comes first and the stored cookies are appended: "a=1"
        // and "all=1" become "a=1; all=1". This goes into sent only. The request passed on to the
        // next hop and into history stays without stored cookies, so they are looked up afresh and
        // do not pile up.
        sent.SetHeader(name, own && !own->empty() ? *own + "; " + value : value);
    }
    HttpSession& session = session_ != nullptr ? *session_ : HttpSession::Shared();
    std::weak_ptr<bool> alive = alive_;
    auto task =
        session.DataTask(sent, [this, alive, generation, redirects, request = std::move(request)](
                                   const std::optional<HttpResponse>& response,
                                   const std::string& body, const std::optional<Error>& error) {
            // The answer is copied into the posted work, which runs after this callback's
            // references may have ended. The view is not touched until that work runs on the main
            // queue.
            main_queue::post([this, alive, generation, redirects, request, response, body, error] {
                if (alive.expired() || generation != generation_) return;
                if (error || !response) {
                    // The client's own error code and message are kept, under the URL loading
                    // domain. A missing response without an error is reported as unknown.
                    failProvisional(Error(
                        kUrlLoadingErrorDomain,
                        error ? error->code : static_cast<std::int64_t>(HttpErrorCode::kUnknown),
                        error ? error->message : "no response"));
                    return;
                }
                const auto location = response->Header("Location");
                // A redirect status without a Location header falls through and is committed like
                // an ordinary page.
                if (IsRedirect(response->statusCode) && location) {
                    followRedirect(request, *response, *location, generation, redirects);
                    return;
                }
                loading_ = false;
                auto delegate = delegate_.lock();
                url_ = response->url;
                body_ = body;
                title_ = TitleOf(body);
                // This must follow the title's assignment, since commitPage copies title_ into the
                // history item. It also precedes the delegate call, so a delegate told of the
                // commit already sees the new lists.
                commitPage(request, url_);
                setNeedsDisplay();
                if (delegate) delegate->didCommitNavigation(*this);
                // The document has ended: the page's scripts run before the
                // finish is told.
                for (const std::string& source : userScripts_) applied_.push_back({url_, source});
                // The delegate is locked again because the commit callback may have replaced or
                // released it.
                if (auto again = delegate_.lock()) again->didFinishNavigation(*this);
            });
        });
    task->Resume();
}

void WebView::followRedirect(const HttpRequest& request, const HttpResponse& response,
                             const std::string& location, std::uint64_t generation, int redirects) {
    // The first request counts 0 and each hop adds one. With a limit of 16, an endless loop is
    // requested 17 times, and the answer to the last one fails here.
    if (redirects >= kWebViewMaxRedirects) {
        failProvisional(Error(kUrlLoadingErrorDomain,
                              static_cast<std::int64_t>(HttpErrorCode::kHTTPTooManyRedirects),
                              "too many redirects"));
        return;
    }
    // The base is the address that answered, or the request's own when the response names none.
    const auto target = Resolve(response.url.empty() ? request.url : response.url, location);
    if (!target) {
        failProvisional(Error(kUrlLoadingErrorDomain,
                              static_cast<std::int64_t>(HttpErrorCode::kBadURL),
                              "bad redirect address"));
        return;
    }
    // The next hop keeps the page's own headers; a "see other", or a moved
    // form submission, turns into a plain GET without its body.
    HttpRequest next = request;
    next.url = *target;
    // 307 and 308 keep method and body, as do 301 and 302 for methods other than POST. A HEAD
    // request stays HEAD even after 303.
    const bool toGet =
        response.statusCode == 303 ||
        ((response.statusCode == 301 || response.statusCode == 302) && request.method == "POST");
    if (toGet && request.method != "HEAD") {
        next.method = "GET";
        next.body.clear();
        // These fields describe the body that was just dropped; left in place they would announce
        // content that is not sent.
        std::erase_if(next.headers, [](const auto& field) {
            return HttpHeaderNameEquals(field.first, "Content-Type") ||
                   HttpHeaderNameEquals(field.first, "Content-Length");
        });
    }
    std::weak_ptr<bool> alive = alive_;
    // next is copied into the callback, not moved, because the action below still needs it.
    auto proceed = [this, alive, generation, redirects, next](bool allow) mutable {
        if (alive.expired() || generation != generation_) return;
        // Unlike a refusal in load, the start has already been told, so the delegate must hear a
        // failure to close it.
        if (!allow) {
            failProvisional(Error(kWebKitErrorDomain, kWebKitFrameLoadInterruptedByPolicyChange,
                                  "frame load interrupted"));
            return;
        }
        lastRequest_ = next;
        fetchHop(std::move(next), generation, redirects + 1);
    };
    if (auto delegate = delegate_.lock()) {
        delegate->decidePolicy(*this, NavigationAction{next, true}, std::move(proceed));
    } else {
        proceed(true);
    }
}

void WebView::stopLoading() {
    if (!loading_) return;
    // The answer still under way now carries an old generation and is ignored when it arrives, so
    // the cancellation is not followed by a second outcome.
    ++generation_;
    loading_ = false;
    if (auto delegate = delegate_.lock())
        delegate->didFailProvisionalNavigation(*this, Cancelled());
}

void WebView::reload() {
    if (current_) {
        // Repeats the request of the final hop, so a page reached through redirects is fetched
        // directly from where it ended.
        load(current_->request, LoadKind::Reload);
    } else if (lastRequest_) {
        // Nothing has been committed yet, so this counts as a new load. The request is the last
        // hop that was allowed, not necessarily the first address.
        load(*lastRequest_, LoadKind::New);
    }
}

bool WebView::goBack() {
    if (backList_.empty()) return false;
    // The item stays in the list until the page commits, so a refused or failed load loses no
    // history. True means only that the load was attempted.
    load(backList_.back().request, LoadKind::Back);
    return true;
}

bool WebView::goForward() {
    if (forwardList_.empty()) return false;
    load(forwardList_.front().request, LoadKind::Forward);
    return true;
}

void WebView::commitPage(const HttpRequest& request, const std::string& url) {
    // request: the last hop's, which loads the page where it ended.
    BackForwardItem item{url, title_, request};
    // From page C with back list A, B, going back removes B, puts C at the front of the forward
    // list and makes B current. Going forward does the reverse. The lists change here only, once
    // the new page has arrived.
    switch (kind_) {
        case LoadKind::New:
            if (current_) backList_.push_back(std::move(*current_));
            forwardList_.clear();
            break;
        case LoadKind::Reload:
            break;
        case LoadKind::Back:
            if (!backList_.empty()) backList_.pop_back();
            if (current_) forwardList_.insert(forwardList_.begin(), std::move(*current_));
            break;
        case LoadKind::Forward:
            if (!forwardList_.empty()) forwardList_.erase(forwardList_.begin());
            if (current_) backList_.push_back(std::move(*current_));
            break;
    }
    // The old current item was moved into a list above, so it has to be overwritten here; a reload
    // replaces it in place.
    current_ = std::move(item);
    kind_ = LoadKind::New;
}

void WebView::evaluateJavaScript(
    const std::string& script,
    std::function<void(const std::optional<std::string>&, const std::optional<Error>&)>
        completion) {
    // Recorded before the completion is checked, so a script sent without one is still listed, and
    // so is the body script.
    scripts_.push_back(script);
    if (!completion) return;
    std::optional<std::string> result;
    std::optional<Error> error;
    if (script == kBodyScript) {
        // The body is copied now: a page committed before the answer is delivered does not change
        // the result. It is the whole response body, not just what lies inside the body element.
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
    // The margin is 16 on both sides, so a width of 320 leaves 288 for the title. Below 32 the
    // width stops at zero instead of going negative.
    DrawText(context, AttributedString(title_, attributes),
             Rect(16, 16, std::max(0.0, bounds().width() - 32), 40));
}

HttpCookieStorage& HttpCookieStorage::Shared() {
    // Allocated and not deleted, so the storage remains usable while other statics are destroyed
    // at exit.
    static HttpCookieStorage* const storage = new HttpCookieStorage();
    return *storage;
}

void HttpCookieStorage::setCookie(HttpCookie cookie) {
    const std::lock_guard lock(mutex_);
    // Name, domain and path together identify a cookie. A replacement goes to the end, behind
    // others whose paths are equally long when they are sent.
    std::erase_if(cookies_, [&](const HttpCookie& c) {
        return c.name == cookie.name && c.domain == cookie.domain && c.path == cookie.path;
    });
    cookies_.push_back(std::move(cookie));
}

void HttpCookieStorage::removeCookiesSinceDate(std::chrono::system_clock::time_point since) {
    const std::lock_guard lock(mutex_);
    // A default time point is the clock's epoch, so passing one clears all cookies created since
    // then.
    std::erase_if(cookies_, [&](const HttpCookie& c) { return c.created >= since; });
}

std::vector<HttpCookie> HttpCookieStorage::cookies() const {
    const std::lock_guard lock(mutex_);
    return cookies_;
}

std::vector<HttpCookie> HttpCookieStorage::cookiesForUrl(const std::string& url) const {
    const auto host = UrlPart(url, CURLUPART_HOST);
    if (!host) return {};
    const std::string lowerHost = Lower(*host);
    const std::string path = UrlPart(url, CURLUPART_PATH).value_or("/");
    std::vector<HttpCookie> matching;
    // Works on a copy from cookies(), which takes the mutex itself. Holding the lock here as well
    // would deadlock, since the mutex is not recursive.
    for (const HttpCookie& cookie : cookies()) {
        if (DomainMatches(lowerHost, Lower(cookie.domain)) && PathMatches(path, cookie.path))
            matching.push_back(cookie);
    }
    // Longer paths first, as a browser sends them.
    std::stable_sort(
        matching.begin(), matching.end(),
        [](const HttpCookie& a, const HttpCookie& b) { return a.path.size() > b.path.size(); });
    return matching;
}

HttpHeaders HttpCookieStorage::RequestHeaderFields(const std::vector<HttpCookie>& cookies) {
    if (cookies.empty()) return {};
    std::string value;
    for (const HttpCookie& cookie : cookies) {
        if (!value.empty()) value += "; ";
        value += cookie.name + "=" + cookie.value;
    }
    return {{"Cookie", value}};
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
    // The records are those held at the time of the call; later changes do not show in the answer.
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
            // Records are matched by name alone, and the types listed in the record passed in are
            // not consulted. Removing "a" from a record that holds "a" and "b" leaves it with "b".
            if (held.displayName != record.displayName) continue;
            std::erase_if(held.dataTypes, [&](const std::string& type) {
                return std::find(dataTypes.begin(), dataTypes.end(), type) != dataTypes.end();
            });
        }
        // A record left without types is dropped. This looks at the whole list, not just the
        // records with the given name.
        std::erase_if(records_, [](const WebsiteDataRecord& r) { return r.dataTypes.empty(); });
    }
    // Posted after the lock is released, and even without a completion.
    main_queue::post([completion = std::move(completion)] {
        if (completion) completion();
    });
}

std::vector<WebsiteDataRecord> WebsiteDataStore::records() const {
    const std::lock_guard lock(mutex_);
    return records_;
}

}  // namespace host
