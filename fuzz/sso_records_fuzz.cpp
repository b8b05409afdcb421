// The sign-on records on arbitrary text: the lenient record reader and the
// conversion of an old app's login must neither crash nor give a record
// that is not an object; a converted login reads back as a record.
#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/account/ios_authentication_cache.h"
#include "engine/net/sso_controller.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Json::Value record;
    if (SSOController::ParseRecord(text, record)) CHECK(record.isObject());
    std::string converted;
    if (iOSAuthenticationCache::ConvertLegacyLogin(text, converted)) {
        Json::Value user;
        CHECK(SSOController::ParseRecord(converted, user));
        for (const char* key : {"login", "password", "nickname", "userID", "userToken"})
            CHECK(user[key].isString());
        CHECK(user["mailConfirmed"].isBool() && user["socialLogin"].isBool());
    }
    return 0;
}
