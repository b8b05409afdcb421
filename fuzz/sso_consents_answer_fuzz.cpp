// The consents read answer on arbitrary text: the reader must neither crash
// nor keep anything but booleans under the names the answer gave, and what
// it kept must write back as one consents body that parses.
#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "engine/net/sso_controller_parts.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::map<UNI::String, bool> consents{{UNI::String("kept"), true}};
    bool hadConsents = false;
    const bool parsed = SSOController::ConsentsHandler::ReadAnswer(text, consents, hadConsents);
    // Nothing is replaced unless the answer held a "consents" object.
    if (!parsed || !hadConsents) CHECK(consents.size() == 1 && consents.count(UNI::String("kept")));
    const std::string body = SSOController::ConsentsHandler::ConsentsBody(consents);
    CHECK(!body.empty() && body.back() == '\n');
    Json::Value root;
    std::string errors;
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    CHECK(reader->parse(body.data(), body.data() + body.size(), &root, &errors));
    CHECK(root["consents"].isObject());
    for (const std::string& name : root["consents"].getMemberNames())
        CHECK(root["consents"][name].isBool());
    return 0;
}
