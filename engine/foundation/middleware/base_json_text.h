#pragma once
// JsonCpp text forms shared by the controller base and its notifications.

#include <string>

namespace Json {
class Value;
}

namespace middleware_json {

// Deepest nesting of arrays and objects read from a text; the readers, the
// notification tree and JsonCpp's own writers and destructors recurse once
// per level.
constexpr unsigned kMaxJsonDepth = 512;

// Lenient JSON as the controllers have always read it: comments allowed and
// kept, text after the value ignored, no trailing commas. False for a text
// that does not parse (also one nested deeper than kMaxJsonDepth); never
// throws.
bool ParseJsonText(const std::string& text, Json::Value& out);
// No spaces or line breaks, then one line feed.
std::string CompactJsonText(const Json::Value& value);
// Indented by three spaces, one member a line, ending in a line feed.
std::string StyledJsonText(const Json::Value& value);
// The text form of a scalar (asString); empty for arrays and objects, which
// have none.
std::string ScalarText(const Json::Value& value);
// The member of an object, or null for a missing member or a non-object.
const Json::Value* FindMember(const Json::Value& object, const std::string& key);

}  // namespace middleware_json
