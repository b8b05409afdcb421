/*
 * Speaks to the chart-files service over one network session: a GET for the files in a box, a POST
 * for updates to installed files, and downloads. The request methods start a task and return it,
 * and its result is boiled down to a NetResp_t before the completion sees it. Without a session
 * the completion runs at once with a failure, before the method returns null. File names from a
 * listing are checked while parsing and again before a download, since they become names on disk.
 * A download succeeds only when size and MD5 agree with the listing.
 */
#include "engine/products/tiles_css_rest_client.h"

#include <cctype>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/foundation/formats/json_rapid_factory.h"
#include "engine/foundation/formats/json_value.h"
#include "engine/foundation/formats/orv_digest_data_encoding.h"
#include "engine/foundation/formats/orv_url.h"
#include "engine/foundation/fs/file.h"

namespace TilesDataDownloader {

namespace {

using vmh::Net::eResult;
using vmh::Net::NetworkManager;

constexpr std::uint32_t kListingTimeoutS = 30;
constexpr std::uint32_t kUpdatesTimeoutS = 360;
constexpr std::uint32_t kDownloadTimeoutS = 240;
constexpr std::uint8_t kDownloadRetries = 2;
constexpr std::int64_t kHttpOk = 200;
constexpr std::int64_t kHttpNotModified = 304;

// The outcome of a finished task for a request that accepts `accepted`
// (and, when not 0, `alsoAccepted`).
CSSRestClient::NetResp_t Outcome(const NetworkManager::HttpResponse& response, eResult result,
                                 std::int64_t alsoAccepted) {
    // A task that did not complete fills networkResult, and a status that is not accepted fills
    // httpCode: a 404 leaves the network result alone and puts 404 in the code.
    CSSRestClient::NetResp_t outcome;
    if (result != eResult::kCompleted) {
        outcome.networkResult = static_cast<std::int32_t>(result);
    } else if (response.statusCode == kHttpOk ||
               (alsoAccepted != 0 && response.statusCode == alsoAccepted)) {
        outcome.success = true;
    } else {
        outcome.httpCode = response.statusCode;
    }
    return outcome;
}

// Stands for failures the network layer did not see, such as a missing session, a body that does
// not parse or a wrong digest. Callers get them as an ordinary network failure.
CSSRestClient::NetResp_t Failed() {
    CSSRestClient::NetResp_t outcome;
    outcome.networkResult = static_cast<std::int32_t>(eResult::kFailed);
    return outcome;
}

// Hexadecimal digits with an optional "0x"; reading stops at the first other
// character (and at 16 digits, the most a 64-bit value holds).
std::uint64_t ReadHexFlags(const std::string& text) {
    std::size_t i = 0;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) i = 2;
    std::uint64_t value = 0;
    for (int digits = 0; i < text.size() && digits < 16; ++i, ++digits) {
        // The character functions need a value in the range of unsigned char; a negative char
        // would be undefined behaviour.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isxdigit(c)) break;
        const int digit = std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10;
        // Each digit moves the earlier ones up by four bits: "0x1A" gives 1, then 1 * 16 + 10 =
        // 26. Text without a leading digit gives 0, so no flag is set.
        value = (value << 4) | static_cast<std::uint64_t>(digit);
    }
    return value;
}

// The member as text; empty when absent, not a string, or holding a NUL (the
// engine's strings stop at one, which would shorten the name unseen).
std::string ReadName(const std::unique_ptr<vmh::IJsonValue>& description, const char* member) {
    UNI::String json;
    if (!vmh::GetMemberJsonString(description, member, json)) return {};
    if (std::string(json.cString()).find("\\u0000") != std::string::npos) return {};
    UNI::String text;
    if (!vmh::GetMemberString(description, member, text)) return {};
    return text.cString();
}

std::string ReadText(const std::unique_ptr<vmh::IJsonValue>& description, const char* member) {
    UNI::String text;
    // An absent member comes out empty, which later counts as a refusal: StartsWithHttps and
    // SameDigest both answer false for empty text.
    if (!vmh::GetMemberString(description, member, text)) return {};
    return text.cString();
}

bool StartsWithHttps(const std::string& url) {
    constexpr const char kScheme[] = "https://";
    // sizeof counts the closing NUL, so the scheme is 8 characters long. Shorter text is refused
    // here, which keeps the loop inside the string.
    if (url.size() < sizeof kScheme - 1) return false;
    for (std::size_t i = 0; i + 1 < sizeof kScheme; ++i) {
        // Only the URL's side is lowered, so kScheme itself must stay in lower case.
        if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return false;
    }
    return true;
}

bool SameDigest(const std::string& a, const std::string& b) {
    // Two empty digests do not match, so a listing without an MD5 cannot confirm a file.
    if (a.size() != b.size() || a.empty()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// True when the file at the path has the listed size and digest.
bool MatchesListing(const std::string& path, const CSSRestClient::ExpectedFile& expected) {
    // Refused before the cast below, which would turn a negative size into a huge unsigned one.
    if (expected.fileSize < 0) return false;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // The size comes first because it is cheap; the digest needs the whole file read.
    if (error || size != static_cast<std::uintmax_t>(expected.fileSize)) return false;
    Velmarsh::FileSystem::File file(UNI::String(path.c_str()),
                                    Velmarsh::FileSystem::File::ModeRead);
    if (!file.IsOpened()) return false;
    const UNI::String digest = CalculateMD5(file);
    // Closed before the answer is given, as DownloadTile deletes the file after a mismatch.
    file.Close();
    return SameDigest(digest.cString(), expected.md5);
}

}  // namespace

// Accepts a single path component, so that the name joined to the download folder stays directly
// in it.
bool IsPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The length 3 is given because the set contains a NUL; without it the string would end after
    // the backslash and the NUL would not be looked for.
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

CSSRestClient::CSSRestClient(const std::shared_ptr<vmh::IJWTsUserInterface>& jwtProvider,
                             const std::shared_ptr<INetworkSettings>& settings)
    : mSession(jwtProvider ? jwtProvider->CreateAuthNetworkSession() : nullptr),
      mSettings(settings) {}

CSSRestClient::~CSSRestClient() = default;

// Built anew for each request, so the token is the one the settings hold at that moment.
std::map<UNI::String, UNI::String> CSSRestClient::GetHttpHeaders() const {
    std::map<UNI::String, UNI::String> headers;
    headers[UNI::String("Authorization")] =
        UNI::String(("Bearer " + mSettings->GetJWTToken()).c_str());
    headers[UNI::String("User-Agent")] = UNI::String(mSettings->GetUserAgent().c_str());
    headers[UNI::String("Content-Type")] = UNI::String("application/json");
    headers[UNI::String("api-version")] = UNI::String(API_VERSION);
    return headers;
}

std::string CSSRestClient::CreateTilesDescriptionQuery(int east, int west, int south, int north,
                                                       SubscriptionType subscription) {
    // Only attributes are set, with no host or path, because the caller puts the result behind an
    // address of its own.
    Orvane::OrvURL query;
    query.SetAttrib(UNI::String("east"), static_cast<int32_t>(east))
        .SetAttrib(UNI::String("west"), static_cast<int32_t>(west))
        .SetAttrib(UNI::String("south"), static_cast<int32_t>(south))
        .SetAttrib(UNI::String("north"), static_cast<int32_t>(north))
        .SetAttrib(UNI::String("orvaneSubscriptionType"), static_cast<int32_t>(subscription));
    return query.Serialize().cString();
}

std::string CSSRestClient::CreateUpdatesReqBody(
    const std::vector<TileManifestRequestInfo>& installed) {
    vmh::RapidJsonParserFactory factory;
    std::unique_ptr<vmh::IJsonParser> parser = factory.CreateJsonParser();
    std::vector<std::unique_ptr<vmh::IJsonValue>> elements;
    elements.reserve(installed.size());
    for (const TileManifestRequestInfo& tile : installed) {
        std::unique_ptr<vmh::IJsonValue> element = parser->CreateValue();
        vmh::SetMemberString(parser, element, "fileName", UNI::String(tile.fileName.c_str()));
        // Written as a 64-bit integer so that an id past 2^31 is never negative.
        vmh::SetMemberSint64(parser, element, "mapId", static_cast<long long>(tile.mapId));
        vmh::SetMemberSint32(parser, element, "productIdentifier", tile.productIdentifier);
        elements.push_back(std::move(element));
    }
    std::unique_ptr<vmh::IJsonValue> root = parser->CreateValue();
    root->SetArray(elements);
    UNI::String text;
    // If the list cannot be written out, the body is an empty array and so still valid JSON.
    if (!root->GetJsonString(text)) return "[]";
    return text.cString();
}

bool CSSRestClient::ParseTilesResponse(const std::string& body, ParserResult& out) {
    // Cleared first, so a body that is refused leaves no entries from an earlier call.
    out = ParserResult{};
    // The root must be an array: the engine's JSON model answers an empty
    // list for any other value, so the first significant byte tells.
    std::size_t first = 0;
    // A UTF-8 byte order mark is passed over before the first significant byte is looked for. A
    // body shorter than three bytes simply compares as different.
    if (body.compare(0, 3, "\xEF\xBB\xBF") == 0) first = 3;
    first = body.find_first_not_of(" \t\r\n", first);
    if (first == std::string::npos || body[first] != '[') return false;
    vmh::RapidJsonParserFactory factory;
    std::unique_ptr<vmh::IJsonParser> parser = factory.CreateJsonParser();
    if (!parser->Parse(body.data(), body.size())) return false;
    const std::vector<std::unique_ptr<vmh::IJsonValue>> elements =
        parser->GetRootValue()->GetArray();
    for (const std::unique_ptr<vmh::IJsonValue>& element : elements) {
        std::vector<std::unique_ptr<vmh::IJsonValue>> descriptions;
        // An element without the list is passed over and does not spoil the rest of the answer.
        if (!vmh::GetMemberArray(element, "fileDownloadInfos", descriptions)) continue;
        for (const std::unique_ptr<vmh::IJsonValue>& description : descriptions) {
            const std::string fileName = ReadName(description, "fileName");
            // Subsystem 17 installs, and deletes, by this name.
            if (!IsPlainFileName(fileName)) continue;
            bool remove = false;
            vmh::GetMemberBool(description, "removeFile", remove);
            // A removal needs the name alone, so the other members are not read and the entry does
            // not appear among the tiles.
            if (remove) {
                out.filesToRemove.push_back(fileName);
                continue;
            }
            CoverageTileInfo tile;
            tile.fileName = fileName;
            tile.url = ReadText(description, "url");
            tile.md5 = ReadText(description, "md5");
            tile.downloadFilePath = ReadText(description, "downloadFilePath");
            tile.fileFlags = ReadHexFlags(ReadText(description, "fileFlags"));
            int number = 0;
            // A number is taken over only when it can be read; otherwise the field keeps the value
            // CoverageTileInfo starts with.
            if (vmh::GetMemberSint32(description, "fileSize", number)) tile.fileSize = number;
            number = 0;
            if (vmh::GetMemberSint32(description, "productIdentifier", number))
                tile.productIdentifier = number;
            number = 0;
            if (vmh::GetMemberSint32(description, "creationDay", number)) tile.creationDay = number;
            unsigned int mapId = 0;
            // Read as unsigned, since ids may lie past 2^31; CreateUpdatesReqBody writes them as
            // 64-bit numbers for the same reason.
            if (vmh::GetMemberUint32(description, "mapId", mapId)) tile.mapId = mapId;
            out.tiles.push_back(std::move(tile));
        }
    }
    // An empty array is a valid answer, as is one whose entries were all passed over.
    return true;
}

std::unique_ptr<NetworkManager::Task> CSSRestClient::RequestTilesDescription(
    int east, int west, int south, int north, SubscriptionType subscription,
    ListingCompletion completion) {
    if (!mSession) {
        // Runs inside this call, so a caller must have its own state ready before it asks.
        completion(Failed(), {});
        return nullptr;
    }
    // Nothing adds a slash after the service URL, so the setting has to end with one.
    const std::string url = mSettings->GetServiceURL() + "Files/" + mSettings->GetGUID() +
                            "/BoundingBox?" +
                            CreateTilesDescriptionQuery(east, west, south, north, subscription);
    auto request = std::make_unique<vmh::Net::HttpRequest>(UNI::String(url.c_str()));
    request->method = vmh::Net::eHttpMethod::kGet;
    request->timeout = kListingTimeoutS;
    request->headers = GetHttpHeaders();
    std::unique_ptr<NetworkManager::Task> task =
        mSession->dataTask(std::move(request),
                           [completion = std::move(completion)](
                               const std::string& body, const UNI::String&,
                               const NetworkManager::HttpResponse& response, eResult result) {
                               NetResp_t outcome = Outcome(response, result, 0);
                               ParserResult parsed;
                               // A good status is not enough: a body that is not a JSON array
                               // turns the outcome into a failure, and the tiles stay empty.
                               if (outcome.success && !ParseTilesResponse(body, parsed))
                                   outcome = Failed();
                               // Names marked for removal are not passed on here;
                               // RequestUpdatesList is the call that reports them.
                               completion(outcome, parsed.tiles);
                           },
                           {});
    task->Execute();
    return task;
}

std::unique_ptr<NetworkManager::Task> CSSRestClient::RequestUpdatesList(
    const std::vector<TileManifestRequestInfo>& installed, UpdatesCompletion completion) {
    if (!mSession) {
        completion(Failed(), {}, {});
        return nullptr;
    }
    // The listing address without its "/BoundingBox" part; the method and the body tell the two
    // requests apart.
    const std::string url = mSettings->GetServiceURL() + "Files/" + mSettings->GetGUID();
    auto request = std::make_unique<vmh::Net::HttpRequest>(UNI::String(url.c_str()));
    request->method = vmh::Net::eHttpMethod::kPost;
    request->timeout = kUpdatesTimeoutS;
    request->headers = GetHttpHeaders();
    request->body = UNI::String(CreateUpdatesReqBody(installed).c_str());
    std::unique_ptr<NetworkManager::Task> task = mSession->dataTask(
        std::move(request),
        [completion = std::move(completion)](const std::string& body, const UNI::String&,
                                             const NetworkManager::HttpResponse& response,
                                             eResult result) {
            // Here 304 counts as success, so a caller gets it as two empty lists, just like a 200
            // with an empty array.
            NetResp_t outcome = Outcome(response, result, kHttpNotModified);
            ParserResult parsed;
            // 304: nothing changed, and its body is empty by definition.
            if (outcome.success && response.statusCode != kHttpNotModified &&
                !ParseTilesResponse(body, parsed))
                outcome = Failed();
            completion(outcome, std::move(parsed.tiles), std::move(parsed.filesToRemove));
        },
        {});
    task->Execute();
    return task;
}

std::unique_ptr<NetworkManager::Task> CSSRestClient::DownloadTile(const std::string& url,
                                                                  const std::string& fileName,
                                                                  const ExpectedFile& expected,
                                                                  DownloadCompletion completion,
                                                                  DownloadProgress progress) {
    // Refused before a request is made or a path is built, so nothing on disk is touched.
    if (!mSession || !StartsWithHttps(url) || !IsPlainFileName(fileName)) {
        completion(Failed());
        return nullptr;
    }
    // The folder and the name are joined as they are, so the download path has to end with a
    // separator.
    const std::string target = mSettings->GetDownloadPath() + fileName;
    auto request = std::make_unique<vmh::Net::HttpRequest>(UNI::String(url.c_str()));
    request->method = vmh::Net::eHttpMethod::kGet;
    request->timeout = kDownloadTimeoutS;
    // Unlike GetHttpHeaders this sends no token: the address is whatever URL the caller passed,
    // not one built from the service URL.
    request->headers[UNI::String("User-Agent")] = UNI::String(mSettings->GetUserAgent().c_str());
    // Stays empty when the caller wants no progress, and is passed on like that.
    NetworkManager::ProgressCallback onProgress;
    if (progress) {
        onProgress = [progress = std::move(progress)](std::uint64_t downloadTotal,
                                                      std::uint64_t downloaded, std::uint64_t,
                                                      std::uint64_t) {
            progress(ProgressResp_t{downloadTotal, downloaded});
        };
    }
    // The closure keeps its own copies of the path and the expected values because it runs after
    // this method has returned.
    std::unique_ptr<NetworkManager::Task> task = mSession->downloadTask(
        std::move(request), UNI::String(target.c_str()),
        [completion = std::move(completion), target, expected](
            const UNI::String&, const NetworkManager::HttpResponse& response, eResult result) {
            NetResp_t outcome = Outcome(response, result, 0);
            // Status 200 says only that the transfer ended well; the file on disk must also have
            // the listed size and digest.
            if (outcome.success && !MatchesListing(target, expected)) outcome = Failed();
            // Covers aborted and partial downloads as well as mismatches. The file is deleted
            // before the completion runs, so a caller told of a failure does not find a
            // half-written file under the name.
            if (!outcome.success) {
                // A missing file is no error.
                Velmarsh::FileSystem::File::Delete(UNI::String(target.c_str()));
            }
            completion(outcome);
        },
        std::move(onProgress));
    // Set before Execute, so that it applies from the first attempt.
    task->SetRetryNumber(kDownloadRetries);
    task->Execute();
    return task;
}

}  // namespace TilesDataDownloader
