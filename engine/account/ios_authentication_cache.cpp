/*
 * Keeps the sign-on texts as items of a credential store, each addressed by the service name and
 * an account name. The public load and save methods are thin wrappers over Load and Save, which
 * turn text into UTF-8 bytes and back and reduce the store's status to a bool. Only the user
 * record has a second source: LoadUserData falls back to the legacy login and converts it in
 * memory, and SaveUserData removes that login before it writes.
 */
#include "engine/account/ios_authentication_cache.h"

#include <json/json.h>

#include <filesystem>
#include <vector>

#include "engine/foundation/middleware/base_json_text.h"

// These names are part of the key of the stored items: after a change, records saved under the old
// name are no longer found.
const char* const iOSAuthenticationCache::kUserDataAccount = "user_data";
const char* const iOSAuthenticationCache::kAppDataAccount = "config_data";
const char* const iOSAuthenticationCache::kAppTokenAccount = "apptoken_data";
const char* const iOSAuthenticationCache::kLegacyLoginAccount = "login.archive";

namespace {

constexpr char kDefaultService[] = "sign-on";

std::shared_ptr<host::CredentialStore> StoreIn(const std::string& folder) {
    const std::filesystem::path root(folder);
    // With an error code the calls report failure without throwing; a directory that already
    // exists is no error.
    std::error_code ignored;
    std::filesystem::create_directories(root / "records", ignored);
    std::filesystem::create_directories(root / "key", ignored);
    return std::make_shared<host::CredentialStore>((root / "records" / "items").string(),
                                                   (root / "key" / "items.key").string());
}

}  // namespace

iOSAuthenticationCache::iOSAuthenticationCache(std::shared_ptr<host::CredentialStore> store,
                                               std::string service)
    : m_store(std::move(store)), m_service(std::move(service)) {}

iOSAuthenticationCache::iOSAuthenticationCache(const std::string& folder)
    : iOSAuthenticationCache(StoreIn(folder), kDefaultService) {}

// Any status but Ok gives false and leaves text as it was, so a caller cannot tell a missing item
// from a failed read.
bool iOSAuthenticationCache::Load(const char* account, UNI::String& text) const {
    std::vector<std::uint8_t> secret;
    if (m_store->Find({m_service, account, {}}, secret) != host::CredentialStatus::Ok) return false;
    text = UNI::String(std::string(secret.begin(), secret.end()));
    return true;
}

// An empty text means "forget this record": the item is deleted rather than stored empty, so a
// later Load returns false.
bool iOSAuthenticationCache::Save(const char* account, const UNI::String& text) const {
    const host::CredentialKey key{m_service, account, {}};
    if (text.empty()) {
        // Forgetting a record that is not there leaves what was asked for.
        const host::CredentialStatus status = m_store->Delete(key);
        return status == host::CredentialStatus::Ok || status == host::CredentialStatus::NotFound;
    }
    const std::string bytes = text.toUtf8();
    return m_store->Store(key, std::vector<std::uint8_t>(bytes.begin(), bytes.end())) ==
           host::CredentialStatus::Ok;
}

// Only a text that does not parse to an object fails, and record is then untouched. Missing
// entries do not fail: "{}" gives a record with empty strings and false flags.
bool iOSAuthenticationCache::ConvertLegacyLogin(const std::string& legacy, std::string& record) {
    Json::CharReaderBuilder builder;
    // Bounds the nesting the parser follows, so a deeply nested text ends in the exception caught
    // below instead of using up the stack.
    builder["stackLimit"] = middleware_json::kMaxJsonDepth;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value old;
    std::string errors;
    // JsonCpp throws, rather than fails, on a text nested past its limit.
    try {
        // The object check has to come before the lookups by key, which JsonCpp does not allow on
        // an array, a string or a number.
        if (!reader->parse(legacy.data(), legacy.data() + legacy.size(), &old, &errors) ||
            !old.isObject())
            return false;
    } catch (const Json::Exception&) {
        return false;
    }
    // A missing key reads as null, so it gives an empty string just as an entry of another type
    // does.
    const auto text = [&](const char* key) {
        return old[key].isString() ? old[key].asString() : std::string();
    };
    Json::Value user(Json::objectValue);
    user["login"] = text("private_Email");
    user["password"] = text("private_Password");
    user["nickname"] = text("private_Nickname");
    user["userID"] = text("private_AccountID");
    user["userToken"] = text("private_LoginToken");
    const Json::Value& confirmed = old["private_EmailConfirmed"];
    // Accepts a flag stored as a boolean or as a number: true and 1 give true, 0 gives false, and
    // a string "true" or a missing entry gives false.
    user["mailConfirmed"] = confirmed.isBool()      ? confirmed.asBool()
                            : confirmed.isNumeric() ? confirmed.asDouble() != 0.0
                                                    : false;
    // Only the presence of the token is carried over, not the token itself.
    user["socialLogin"] = !text("private_FB_token").empty();
    Json::StreamWriterBuilder writer;
    // An empty indentation makes JsonCpp write the whole record on one line.
    writer["indentation"] = "";
    record = Json::writeString(writer, user) + "\n";
    return true;
}

bool iOSAuthenticationCache::LogData(UNI::String& /*text*/) const {
    // Diagnostics of the sign-on records would carry tokens: nothing is kept.
    return true;
}

bool iOSAuthenticationCache::LoadUserData(UNI::String& text) const {
    // A current user record always wins; the legacy login is looked at only when this load fails.
    if (Load(kUserDataAccount, text)) return true;
    UNI::String legacy;
    if (!Load(kLegacyLoginAccount, legacy)) return false;
    std::string record;
    // The converted record is not written back, so each load converts again until SaveUserData has
    // removed the old login.
    if (!ConvertLegacyLogin(legacy.toUtf8(), record)) return false;
    text = UNI::String(record);
    return true;
}

bool iOSAuthenticationCache::SaveUserData(const UNI::String& text) const {
    // The old login (and its password) goes with the first record the
    // controller writes, signed in or out.
    std::vector<std::uint8_t> unused;
    // This runs for an empty text too. If the old login stayed after the user record was deleted,
    // the next LoadUserData would bring it back.
    if (m_store->Find({m_service, kLegacyLoginAccount, {}}, unused) == host::CredentialStatus::Ok)
        m_store->Delete({m_service, kLegacyLoginAccount, {}});
    return Save(kUserDataAccount, text);
}

bool iOSAuthenticationCache::LoadAppData(UNI::String& text) const {
    return Load(kAppDataAccount, text);
}

bool iOSAuthenticationCache::SaveAppData(const UNI::String& text) const {
    return Save(kAppDataAccount, text);
}

bool iOSAuthenticationCache::LoadAppToken(UNI::String& text) const {
    return Load(kAppTokenAccount, text);
}

bool iOSAuthenticationCache::SaveAppToken(const UNI::String& text) const {
    return Save(kAppTokenAccount, text);
}
