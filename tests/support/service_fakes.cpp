#include "tests/support/service_fakes.h"

#include <json/json.h>

#include <cstdio>
#include <ctime>

#include "tests/support/file_servers.h"

namespace testsupport {
namespace {

std::optional<Json::Value> ParseJson(const std::string& text) {
    Json::Value root;
    std::string errors;
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors)) return std::nullopt;
    return root;
}

std::string Compact(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

Answer Json200(const Json::Value& value) { return JsonAnswer(200, Compact(value)); }

Answer Error(int status, const std::string& message) {
    Json::Value body;
    body["error"] = message;
    return JsonAnswer(status, Compact(body));
}

std::string BearerToken(const std::string& authorization) {
    constexpr char kPrefix[] = "Bearer ";
    if (authorization.compare(0, sizeof kPrefix - 1, kPrefix) != 0) return {};
    return authorization.substr(sizeof kPrefix - 1);
}

// The name the content-sharing service writes the marine-content consent
// under, and the one the main service reads it back as.
constexpr char kMarineContentServerName[] = "MARINE_CONTENT_SHARING";
constexpr char kMarineContentName[] = "marineContentShareConsent";

}  // namespace

std::string UtcText(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm parts{};
    ::gmtime_r(&t, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

struct MakerServicesFake::State {
    mutable std::mutex mutex;
    std::int64_t now = kFakeNowSeconds;
    std::int64_t tokenLifetime = 3600;
    std::vector<FakeUser> users;
    std::map<std::string, std::string> tickets;  // ticket → e-mail
    std::string appToken = "fake_app_token_1";
    std::vector<std::pair<std::string, std::string>> remoteSettings;
    std::map<std::string, std::map<std::string, bool>> consents;  // e-mail → consents
    std::string advertisingKeys = "{}";
    std::vector<std::pair<std::string, std::string>> storedObjects;
    std::string syncChanges = "{}";
    std::string syncStats = "{}";
    std::map<std::string, std::pair<std::string, std::string>> syncObjects;
    std::vector<FakeChartFile> chartFiles;
    std::map<int, std::map<std::string, std::string>> descriptions;

    const FakeUser* UserByEmail(const std::string& email) const {
        for (const FakeUser& u : users)
            if (u.email == email) return &u;
        return nullptr;
    }
    const FakeUser* UserByGuid(const std::string& guid) const {
        for (const FakeUser& u : users)
            if (u.guid == guid) return &u;
        return nullptr;
    }
};

MakerServicesFake::MakerServicesFake(const TestAuthority& authority)
    : chartGuid_("collection-" + RandomToken(8)),
      descriptionsToken_(RandomToken(16)),
      certificate_(TestCertificate::ForLoopback(authority)),
      state_(std::make_unique<State>()),
      main_(std::make_unique<LoopbackServer>(certificate_.get())),
      account_(std::make_unique<LoopbackServer>(certificate_.get())),
      contentSharing_(std::make_unique<LoopbackServer>(certificate_.get())),
      chartFiles_(std::make_unique<LoopbackServer>(certificate_.get())),
      descriptions_(std::make_unique<LoopbackServer>(certificate_.get())) {
    AddMainApiAnswers();
    AddAccountAnswers();
    AddContentSharingAnswers();
    AddChartFilesAnswers();
    AddDescriptionsAnswers();
}

MakerServicesFake::~MakerServicesFake() {
    // The servers' threads read the state: they stop first.
    main_.reset();
    account_.reset();
    contentSharing_.reset();
    chartFiles_.reset();
    descriptions_.reset();
}

std::string MakerServicesFake::MainUrl() const { return main_->Url("/"); }
std::string MakerServicesFake::AccountUrl() const { return account_->Url("/"); }
std::string MakerServicesFake::ContentSharingUrl() const { return contentSharing_->Url("/"); }
std::string MakerServicesFake::ChartFilesUrl() const { return chartFiles_->Url("/"); }
std::string MakerServicesFake::DescriptionsUrl() const { return descriptions_->Url("/"); }

void MakerServicesFake::SetNow(std::int64_t seconds) {
    std::lock_guard lock(state_->mutex);
    state_->now = seconds;
}

std::int64_t MakerServicesFake::Now() const {
    std::lock_guard lock(state_->mutex);
    return state_->now;
}

void MakerServicesFake::SetTokenLifetime(std::int64_t seconds) {
    std::lock_guard lock(state_->mutex);
    state_->tokenLifetime = seconds;
}

void MakerServicesFake::AddUser(FakeUser user) {
    std::lock_guard lock(state_->mutex);
    state_->users.push_back(std::move(user));
}

std::string MakerServicesFake::LoginToken(const std::string& email, std::int64_t exp) const {
    std::lock_guard lock(state_->mutex);
    const FakeUser* user = state_->UserByEmail(email);
    if (user == nullptr) return {};
    return minter_.Mint({user->guid, user->access, exp});
}

void MakerServicesFake::AddServiceTicket(const std::string& ticket, const std::string& email) {
    std::lock_guard lock(state_->mutex);
    state_->tickets[ticket] = email;
}

void MakerServicesFake::SetAppToken(std::string token) {
    std::lock_guard lock(state_->mutex);
    state_->appToken = std::move(token);
}

void MakerServicesFake::SetRemoteSettings(
    std::vector<std::pair<std::string, std::string>> settings) {
    std::lock_guard lock(state_->mutex);
    state_->remoteSettings = std::move(settings);
}

std::map<std::string, bool> MakerServicesFake::Consents(const std::string& email) const {
    std::lock_guard lock(state_->mutex);
    const auto it = state_->consents.find(email);
    return it == state_->consents.end() ? std::map<std::string, bool>{} : it->second;
}

void MakerServicesFake::SetConsents(const std::string& email,
                                    std::map<std::string, bool> consents) {
    std::lock_guard lock(state_->mutex);
    state_->consents[email] = std::move(consents);
}

void MakerServicesFake::SetAdvertisingKeys(std::string json) {
    std::lock_guard lock(state_->mutex);
    state_->advertisingKeys = std::move(json);
}

std::vector<std::pair<std::string, std::string>> MakerServicesFake::StoredObjects() const {
    std::lock_guard lock(state_->mutex);
    return state_->storedObjects;
}

void MakerServicesFake::SetSyncAnswers(std::string changes, std::string stats) {
    std::lock_guard lock(state_->mutex);
    state_->syncChanges = std::move(changes);
    state_->syncStats = std::move(stats);
}

std::map<std::string, std::pair<std::string, std::string>> MakerServicesFake::SyncObjects() const {
    std::lock_guard lock(state_->mutex);
    return state_->syncObjects;
}

void MakerServicesFake::AddChartFile(FakeChartFile file) {
    std::lock_guard lock(state_->mutex);
    state_->chartFiles.push_back(std::move(file));
}

void MakerServicesFake::SetDescriptions(int languageId, std::map<std::string, std::string> texts) {
    std::lock_guard lock(state_->mutex);
    state_->descriptions[languageId] = std::move(texts);
}

Answer MakerServicesFake::Unauthorized() { return Error(401, "unauthorized"); }

std::optional<FakeUser> MakerServicesFake::Bearer(const ReceivedRequest& request) const {
    const std::optional<JwtClaims> claims =
        minter_.Verify(BearerToken(request.Header("Authorization")));
    if (!claims) return std::nullopt;
    std::lock_guard lock(state_->mutex);
    if (claims->exp <= state_->now) return std::nullopt;
    const FakeUser* user = state_->UserByGuid(claims->sub);
    if (user == nullptr) return std::nullopt;
    return *user;
}

// Called with the state's lock held.
std::string MakerServicesFake::IssueToken(const FakeUser& user,
                                          const std::string& extraJson) const {
    return minter_.Mint({user.guid, user.access, state_->now + state_->tokenLifetime}, extraJson);
}

// The main mobile service. Clients reach it through the server URL followed
// by "api/v4"; requests made by the authorised request builder carry a second
// slash before the endpoint, and are answered under that exact path.
void MakerServicesFake::AddMainApiAnswers() {
    const auto signIn = [this](const ReceivedRequest& r) {
        const std::optional<Json::Value> body = ParseJson(r.body);
        if (!body || !body->isObject() || !(*body)["email"].isString() ||
            !(*body)["password"].isString() || !(*body)["device_uuid"].isString())
            return Error(400, "bad request");
        std::lock_guard lock(state_->mutex);
        const FakeUser* user = state_->UserByEmail((*body)["email"].asString());
        if (user == nullptr) return Error(404, "unregistered account");
        if (user->password != (*body)["password"].asString()) return Unauthorized();
        Json::Value answer;
        answer["token"] = IssueToken(*user, {});
        answer["utcExpiration"] = UtcText(state_->now + state_->tokenLifetime);
        return Json200(answer);
    };
    main_->On("POST", "/devices/secure_login", signIn);
    main_->On("POST", "/api/v1/devices/secure_login", signIn);

    main_->On("POST", "/api/v4/mobile_app/register", [this](const ReceivedRequest& r) {
        const std::optional<Json::Value> body = ParseJson(r.body);
        if (!body || !body->isObject() || !(*body)["device"]["uuid"].isString() ||
            !(*body)["mobile_app"]["name"].isString())
            return Error(400, "bad request");
        std::lock_guard lock(state_->mutex);
        Json::Value answer;
        answer["token"] = state_->appToken;
        return Json200(answer);
    });
    main_->On("POST", "/api/v4/sdk/bootstrap", JsonAnswer(200, "{}"));

    main_->On("GET", "/api/v4/users/profile", [this](const ReceivedRequest& r) {
        const std::optional<FakeUser> user = Bearer(r);
        if (!user) return Unauthorized();
        Json::Value answer;
        answer["email"] = user->email;
        answer["nickname"] = user->nickname;
        answer["user_id"] = static_cast<Json::Int64>(user->userId);
        answer["password_weak"] = user->weakPassword;
        answer["guid"] = user->guid;
        return Json200(answer);
    });
    main_->On("PUT", "/api/v4/users/profile", [this](const ReceivedRequest& r) {
        const std::optional<FakeUser> user = Bearer(r);
        if (!user) return Unauthorized();
        const std::optional<Json::Value> body = ParseJson(r.body);
        if (!body || !body->isObject() || !(*body)["user"]["nickname"].isString())
            return Error(400, "bad request");
        std::lock_guard lock(state_->mutex);
        for (FakeUser& u : state_->users)
            if (u.guid == user->guid) u.nickname = (*body)["user"]["nickname"].asString();
        return JsonAnswer(200, "{}");
    });

    const auto configuration = [this](const ReceivedRequest&) {
        Json::Value answer;
        answer["settings_list"] = Json::Value(Json::arrayValue);
        std::lock_guard lock(state_->mutex);
        for (const auto& [key, value] : state_->remoteSettings) {
            Json::Value setting;
            setting["key"] = key;
            setting["value"] = value;
            answer["settings_list"].append(setting);
        }
        return Json200(answer);
    };
    main_->On("GET", "/api/v4/mobile_app/config", configuration);
    main_->On("GET", "/api/v4//mobile_app/config", configuration);

    main_->On("GET", "/api/v4/consents/current_status", [this](const ReceivedRequest& r) {
        const std::optional<FakeUser> user = Bearer(r);
        if (!user) return Unauthorized();
        Json::Value answer;
        answer["consents"] = Json::Value(Json::objectValue);
        std::lock_guard lock(state_->mutex);
        for (const auto& [name, granted] : state_->consents[user->email])
            answer["consents"][name]["isConsentGranted"] = granted;
        return Json200(answer);
    });
    main_->On("POST", "/api/v4/consents/set",
              [this](const ReceivedRequest& r) { return WriteConsents(r, false); });

    main_->On("GET", "/api/v4//adv/info", [this](const ReceivedRequest& r) {
        if (!Bearer(r)) return Unauthorized();
        std::lock_guard lock(state_->mutex);
        return JsonAnswer(200, "{\"keys\":" + state_->advertisingKeys + "}");
    });
    // User-data sync: every call needs the user's token and the "udsversion".
    const auto sync = [this](const ReceivedRequest& r) {
        if (!Bearer(r)) return Unauthorized();
        if (!QueryParameter(r.query, "udsversion")) return Error(400, "bad request");
        constexpr char kPrefix[] = "/api/v4//uds/";
        const std::string rest = r.path.substr(sizeof kPrefix - 1);
        std::lock_guard lock(state_->mutex);
        if (r.method == "GET" && rest == "changes") {
            if (!QueryParameter(r.query, "lastsynchdate")) return Error(400, "bad request");
            return JsonAnswer(200, state_->syncChanges);
        }
        if (r.method == "GET" && rest == "stats") return JsonAnswer(200, state_->syncStats);
        if (r.method == "POST" && rest == "synchobj") {
            const std::optional<std::string> uuid = QueryParameter(r.query, "uuid");
            for (const char* key : {"moddate", "op", "type"})
                if (!QueryParameter(r.query, key)) return Error(400, "bad request");
            if (!uuid || uuid->empty()) return Error(400, "bad request");
            state_->syncObjects[*uuid] = {r.query, r.body};
            return JsonAnswer(200, "{}");
        }
        if (r.method == "GET" && rest.find('/') == std::string::npos) {
            const auto it = state_->syncObjects.find(rest);
            if (it == state_->syncObjects.end()) return Error(404, "no such object");
            return TextAnswer(200, it->second.second, "application/xml");
        }
        return Error(404, "no such call");
    };
    main_->On("*", "/api/v4//uds/*", sync);
    main_->On("POST", "/api/v4//data/store_object", [this](const ReceivedRequest& r) {
        if (!Bearer(r)) return Unauthorized();
        std::lock_guard lock(state_->mutex);
        state_->storedObjects.emplace_back(r.query, r.body);
        return JsonAnswer(200, "{}");
    });
}

// A consents body: {"consents":{name:bool,…}}; stored under the names the
// main service reads back.
Answer MakerServicesFake::WriteConsents(const ReceivedRequest& r, bool contentSharing) {
    const std::optional<FakeUser> user = Bearer(r);
    if (!user) return Unauthorized();
    const std::optional<Json::Value> body = ParseJson(r.body);
    if (!body || !body->isObject() || !(*body)["consents"].isObject() ||
        (*body)["consents"].empty())
        return Error(400, "bad request");
    const Json::Value& given = (*body)["consents"];
    for (const std::string& name : given.getMemberNames()) {
        if (!given[name].isBool()) return Error(400, "bad request");
        // The marine-content consent is the content-sharing service's own.
        if (name == kMarineContentServerName && !contentSharing)
            return Error(400, "unknown consent");
    }
    std::lock_guard lock(state_->mutex);
    std::map<std::string, bool>& stored = state_->consents[user->email];
    for (const std::string& name : given.getMemberNames()) {
        const bool marine = name == kMarineContentServerName;
        stored[marine ? kMarineContentName : name] = given[name].asBool();
    }
    return JsonAnswer(200, "{}");
}

// The account service, under "Authentication/" at its root.
void MakerServicesFake::AddAccountAnswers() {
    account_->On("GET", "/Authentication/access-token", [this](const ReceivedRequest& r) {
        const std::optional<std::string> url = QueryParameter(r.query, "serviceUrl");
        const std::optional<std::string> ticket = QueryParameter(r.query, "serviceTicket");
        if (!url || url->empty() || !ticket || ticket->empty()) return Error(400, "bad request");
        std::lock_guard lock(state_->mutex);
        const auto it = state_->tickets.find(*ticket);
        if (it == state_->tickets.end()) return Unauthorized();
        const FakeUser* user = state_->UserByEmail(it->second);
        state_->tickets.erase(it);  // a ticket buys one token
        if (user == nullptr) return Unauthorized();
        return Json200(Json::Value(IssueToken(*user, {})));
    });
    account_->On("POST", "/Authentication/refresh-token", [this](const ReceivedRequest& r) {
        const std::optional<Json::Value> body = ParseJson(r.body);
        if (!body || !body->isObject() || !(*body)["jwtToken"].isString())
            return Error(400, "bad request");
        // An expired token is refreshed too, as long as it is ours.
        const std::optional<JwtClaims> claims = minter_.Verify((*body)["jwtToken"].asString());
        if (!claims) return Unauthorized();
        std::lock_guard lock(state_->mutex);
        const FakeUser* user = state_->UserByGuid(claims->sub);
        if (user == nullptr) return Unauthorized();
        Json::Value answer;
        answer["token"] = IssueToken(*user, {});
        answer["utcExpiration"] = UtcText(state_->now + state_->tokenLifetime);
        return Json200(answer);
    });
    account_->On("POST", "/Authentication/generate-token", [this](const ReceivedRequest& r) {
        const std::optional<std::string> client = QueryParameter(r.query, "clientId");
        if (!client || client->empty()) return Error(400, "bad request");
        const std::optional<FakeUser> user = Bearer(r);
        if (!user) return Unauthorized();
        Json::Value cid(*client);
        std::lock_guard lock(state_->mutex);
        return Json200(Json::Value(IssueToken(*user, "\"cid\":" + Compact(cid))));
    });
}

void MakerServicesFake::AddContentSharingAnswers() {
    contentSharing_->On("POST", "/api/v1/consents/set",
                        [this](const ReceivedRequest& r) { return WriteConsents(r, true); });
}

// The chart-files REST service: "Files/<collection>/BoundingBox?…" lists
// the files that meet a box, a POST to "Files/<collection>" checks installed
// files for updates, and every listed file downloads from "download/<name>".
void MakerServicesFake::AddChartFilesAnswers() {
    const auto describe = [this](const FakeChartFile& f) {
        Json::Value d;
        d["fileName"] = f.fileName;
        d["url"] = ChartFilesUrl() + "download/" + f.fileName;
        d["md5"] = f.md5;
        d["downloadFilePath"] = f.downloadFilePath;
        char flags[24];
        std::snprintf(flags, sizeof flags, "%llx", static_cast<unsigned long long>(f.fileFlags));
        d["fileFlags"] = flags;
        d["fileSize"] = static_cast<Json::Int>(f.content.size());
        d["productIdentifier"] = f.productIdentifier;
        d["creationDay"] = f.creationDay;
        d["mapId"] = static_cast<Json::UInt>(f.mapId);
        return d;
    };
    const auto authorised = [this](const ReceivedRequest& r) { return Bearer(r).has_value(); };
    chartFiles_->On("GET", "/Files/" + chartGuid_ + "/BoundingBox",
                    [this, describe, authorised](const ReceivedRequest& r) {
                        if (!authorised(r)) return Unauthorized();
                        if (r.Header("api-version") != "3.0")
                            return Error(400, "unsupported api version");
                        int box[4];
                        const char* names[4] = {"west", "south", "east", "north"};
                        for (int i = 0; i < 4; ++i) {
                            const std::optional<std::string> v = QueryParameter(r.query, names[i]);
                            if (!v || v->empty()) return Error(400, "bad request");
                            try {
                                box[i] = std::stoi(*v);
                            } catch (...) {
                                return Error(400, "bad request");
                            }
                        }
                        if (!QueryParameter(r.query, "orvaneSubscriptionType"))
                            return Error(400, "bad request");
                        Json::Value element;
                        element["fileDownloadInfos"] = Json::Value(Json::arrayValue);
                        std::lock_guard lock(state_->mutex);
                        for (const FakeChartFile& f : state_->chartFiles) {
                            if (f.removed || f.east < box[0] || f.west > box[2] ||
                                f.north < box[1] || f.south > box[3])
                                continue;
                            element["fileDownloadInfos"].append(describe(f));
                        }
                        Json::Value answer(Json::arrayValue);
                        answer.append(element);
                        return Json200(answer);
                    });
    chartFiles_->On(
        "POST", "/Files/" + chartGuid_, [this, describe, authorised](const ReceivedRequest& r) {
            if (!authorised(r)) return Unauthorized();
            if (r.Header("api-version") != "3.0") return Error(400, "unsupported api version");
            const std::optional<Json::Value> body = ParseJson(r.body);
            if (!body || !body->isArray()) return Error(400, "bad request");
            Json::Value element;
            element["fileDownloadInfos"] = Json::Value(Json::arrayValue);
            std::lock_guard lock(state_->mutex);
            // A file of the same map under another name is a newer version.
            for (const Json::Value& installed : *body) {
                if (!installed["fileName"].isString() || !installed["mapId"].isIntegral())
                    return Error(400, "bad request");
                for (const FakeChartFile& f : state_->chartFiles) {
                    if (f.mapId != installed["mapId"].asUInt64()) continue;
                    if (f.removed) {
                        Json::Value removal;
                        removal["fileName"] = installed["fileName"].asString();
                        removal["removeFile"] = true;
                        element["fileDownloadInfos"].append(removal);
                    } else if (f.fileName != installed["fileName"].asString()) {
                        element["fileDownloadInfos"].append(describe(f));
                    }
                }
            }
            if (element["fileDownloadInfos"].empty()) {
                Answer unchanged;
                unchanged.status = 304;
                return unchanged;
            }
            Json::Value answer(Json::arrayValue);
            answer.append(element);
            return Json200(answer);
        });
    chartFiles_->On("GET", "/download/*", [this](const ReceivedRequest& r) {
        const std::string name = r.path.substr(std::string("/download/").size());
        std::lock_guard lock(state_->mutex);
        for (const FakeChartFile& f : state_->chartFiles) {
            if (f.fileName == name && !f.removed) {
                Answer file = TextAnswer(200, f.content, "application/octet-stream");
                return file;
            }
        }
        return Error(404, "no such file");
    });
}

// The descriptions service: POST "descriptions?token=…&language_id=…" with
// {"description_keys":[…]} answers {key: text} for the keys it knows.
void MakerServicesFake::AddDescriptionsAnswers() {
    descriptions_->On("POST", "/descriptions", [this](const ReceivedRequest& r) {
        if (QueryParameter(r.query, "token") != descriptionsToken_) return Unauthorized();
        const std::optional<std::string> language = QueryParameter(r.query, "language_id");
        const std::optional<Json::Value> body = ParseJson(r.body);
        if (!language || language->empty() || !body || !body->isObject() ||
            !(*body)["description_keys"].isArray())
            return Error(400, "bad request");
        int id;
        try {
            id = std::stoi(*language);
        } catch (...) {
            return Error(400, "bad request");
        }
        Json::Value answer(Json::objectValue);
        std::lock_guard lock(state_->mutex);
        const auto& texts = state_->descriptions[id];
        for (const Json::Value& key : (*body)["description_keys"]) {
            if (!key.isString()) return Error(400, "bad request");
            const auto it = texts.find(key.asString());
            if (it != texts.end()) answer[it->first] = it->second;
        }
        return Json200(answer);
    });
}

}  // namespace testsupport
