#include "engine/foundation/middleware/base_json_text.h"

#include <exception>
#include <memory>
#include <sstream>

#include <json/json.h>

namespace middleware_json {

namespace {

std::string WriteJson(const Json::Value& value, const char* indentation) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = indentation;
    builder["commentStyle"] = "None";
    const std::unique_ptr<Json::StreamWriter> writer(builder.newStreamWriter());
    std::ostringstream text;
    writer->write(value, &text);
    text << '\n';
    return text.str();
}

}  // namespace

bool ParseJsonText(const std::string& text, Json::Value& out) {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = true;
    builder["allowComments"] = true;
    builder["allowTrailingCommas"] = false;
    builder["strictRoot"] = false;
    builder["failIfExtra"] = false;
    builder["stackLimit"] = kMaxJsonDepth;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    try {
        // JsonCpp throws, rather than fails, on a text nested past its limit.
        if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors)) {
            return false;
        }
    } catch (const std::exception&) {
        return false;
    }
    out.swap(value);
    return true;
}

std::string CompactJsonText(const Json::Value& value) { return WriteJson(value, ""); }

std::string StyledJsonText(const Json::Value& value) { return WriteJson(value, "   "); }

std::string ScalarText(const Json::Value& value) {
    return value.isConvertibleTo(Json::stringValue) ? value.asString() : std::string();
}

const Json::Value* FindMember(const Json::Value& object, const std::string& key) {
    if (!object.isObject()) {
        return nullptr;
    }
    return object.find(key.data(), key.data() + key.size());
}

}  // namespace middleware_json
