#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/foundation/host_error.h"
#include "host/foundation/host_weak_delegate.h"
#include "host/net/host_http_request.h"
#include "host/view/host_view.h"

// A scripted stand-in for the platform's web view. Each request is loaded
// through the host HTTP client with its own headers and the matching cookies
// of the shared cookie storage; every hop a page would make (the first
// request, each redirect, a link a test taps) is offered to the navigation
// policy first and goes on only when allowed. A redirect the policy refuses
// fails the provisional navigation in the web kit's domain. The delegate hears start, commit,
// finish and failures on the main queue. There is no JavaScript engine: evaluating
// "document.body.innerHTML.toString()" answers the loaded body, any other
// script is recorded. Draws as a plain page with its title.
//
// Also the shared cookie storage and the website data store the sign-on
// pages clear.
namespace host {

class HttpSession;
class WebView;

inline constexpr const char* kUrlLoadingErrorDomain = "NSURLErrorDomain";
inline constexpr std::int64_t kUrlLoadingCancelled = -999;
inline constexpr const char* kBodyScript = "document.body.innerHTML.toString()";
inline constexpr const char* kWebKitErrorDomain = "WKErrorDomain";
inline constexpr std::int64_t kWebKitFrameLoadInterruptedByPolicyChange = 102;
// Redirect hops one load follows before it fails with "too many redirects".
inline constexpr int kWebViewMaxRedirects = 16;

struct NavigationAction {
    HttpRequest request;
    bool mainFrame = true;
};

class WebNavigationDelegate {
public:
    virtual ~WebNavigationDelegate() = default;
    // Must call decide exactly once (now or later, on the main queue).
    virtual void decidePolicy(WebView& /*view*/, const NavigationAction& /*action*/,
                              std::function<void(bool allow)> decide) {
        decide(true);
    }
    virtual void didStartProvisionalNavigation(WebView& /*view*/) {}
    virtual void didCommitNavigation(WebView& /*view*/) {}
    virtual void didFinishNavigation(WebView& /*view*/) {}
    virtual void didFailProvisionalNavigation(WebView& /*view*/, const Error& /*error*/) {}
    virtual void didFailNavigation(WebView& /*view*/, const Error& /*error*/) {}
};

class WebView : public View {
public:
    // session: the HTTP client to load with (the shared one when none).
    explicit WebView(const Rect& frame = {}, HttpSession* session = nullptr);
    ~WebView() override;

    void setNavigationDelegate(const std::shared_ptr<WebNavigationDelegate>& delegate) {
        delegate_ = delegate;
    }
    void loadRequest(HttpRequest request);
    // A link in the page tapped by the user (a test).
    void tapLink(const std::string& url, bool mainFrame = true);
    void stopLoading();
    // Loads the current page again; the lists stay as they are.
    void reload();

    const std::string& url() const { return url_; }
    const std::string& title() const { return title_; }
    bool isLoading() const { return loading_; }

    // The pages shown before and after the current one, nearest last in
    // the back list and nearest first in the forward list. A new page
    // clears the forward list; going back or forward loads the item again
    // (through the policy) and moves along the lists once it has committed.
    struct BackForwardItem {
        std::string url;  // where the page ended (after redirects)
        std::string title;
        HttpRequest request;  // what loads it again: the last hop's request
    };
    const std::vector<BackForwardItem>& backList() const { return backList_; }
    const std::vector<BackForwardItem>& forwardList() const { return forwardList_; }
    bool canGoBack() const { return !backList_.empty(); }
    bool canGoForward() const { return !forwardList_.empty(); }
    // False (nothing happens) with nowhere to go.
    bool goBack();
    bool goForward();

    // Scripts run at the end of each main-frame document, in the order
    // added; each application is recorded with the page's URL.
    void addDocumentEndScript(std::string source) { userScripts_.push_back(std::move(source)); }
    struct AppliedScript {
        std::string url;
        std::string source;
    };
    const std::vector<AppliedScript>& appliedScripts() const { return applied_; }

    // The answer runs on the main queue; no answer for a script it cannot run.
    void evaluateJavaScript(const std::string& script,
                            std::function<void(const std::optional<std::string>& result,
                                               const std::optional<Error>& error)>
                                completion = {});
    const std::vector<std::string>& evaluatedScripts() const { return scripts_; }

    void draw(GraphicsContext& context, const Rect& dirty) override;

private:
    enum class LoadKind { New, Reload, Back, Forward };
    void load(HttpRequest request, LoadKind kind);
    void commitPage(const HttpRequest& request, const std::string& url);
    void startLoad(HttpRequest request, std::uint64_t generation);
    void fetchHop(HttpRequest request, std::uint64_t generation, int redirects);
    void failProvisional(const Error& error);
    void followRedirect(const HttpRequest& request, const HttpResponse& response,
                        const std::string& location, std::uint64_t generation, int redirects);

    HttpSession* session_;
    WeakDelegate<WebNavigationDelegate> delegate_;
    std::string url_;
    std::string title_;
    std::string body_;
    bool loading_ = false;
    std::uint64_t generation_ = 0;  // a newer load or a stop makes older answers stale
    std::optional<HttpRequest> lastRequest_;
    std::vector<std::string> scripts_;
    LoadKind kind_ = LoadKind::New;  // of the load the current generation runs
    std::optional<BackForwardItem> current_;
    std::vector<BackForwardItem> backList_;
    std::vector<BackForwardItem> forwardList_;
    std::vector<std::string> userScripts_;
    std::vector<AppliedScript> applied_;
    std::shared_ptr<bool> alive_;
};

struct HttpCookie {
    std::string name;
    std::string value;
    std::string domain;
    std::string path = "/";
    std::chrono::system_clock::time_point created = std::chrono::system_clock::now();
};

// Lock order: the storage's mutex only.
class HttpCookieStorage {
public:
    static HttpCookieStorage& Shared();
    void setCookie(HttpCookie cookie);
    // Every cookie created at or after since.
    void removeCookiesSinceDate(std::chrono::system_clock::time_point since);
    std::vector<HttpCookie> cookies() const;
    // The cookies to send to url: a domain starting with "." matches that
    // host and its subdomains, any other only that host (names compare
    // without case); the path matches itself and what lies below it.
    std::vector<HttpCookie> cookiesForUrl(const std::string& url) const;
    // The "Cookie" header for these cookies; no field when there are none.
    static HttpHeaders RequestHeaderFields(const std::vector<HttpCookie>& cookies);

private:
    mutable std::mutex mutex_;
    std::vector<HttpCookie> cookies_;
};

struct WebsiteDataRecord {
    std::string displayName;
    std::vector<std::string> dataTypes;
};

// Answers asynchronously, on the main queue.
class WebsiteDataStore {
public:
    static WebsiteDataStore& Default();
    void addRecord(WebsiteDataRecord record);
    void fetchDataRecords(std::function<void(std::vector<WebsiteDataRecord>)> completion) const;
    void removeData(const std::vector<std::string>& dataTypes, const WebsiteDataRecord& record,
                    std::function<void()> completion = {});
    std::vector<WebsiteDataRecord> records() const;

private:
    mutable std::mutex mutex_;
    std::vector<WebsiteDataRecord> records_;
};

}  // namespace host
