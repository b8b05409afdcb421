// Parses arbitrary bytes into the JSON model, walks the tree through every
// reader, writes it back and parses the written text again; then edits a
// copy (remove, add, re-array) and writes that too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/formats/json_rapid_factory.h"
#include "engine/foundation/formats/json_value.h"

namespace {

size_t Walk(const vmh::IJsonValue& value, unsigned depth) {
    size_t seen = 1;
    bool b;
    double d;
    int s32;
    unsigned u32;
    long long s64;
    unsigned long long u64;
    UNI::String text;
    seen += value.GetBool(b) + value.GetDouble(d) + value.GetSint32(s32) + value.GetUint32(u32) +
            value.GetSint64(s64) + value.GetUint64(u64) + value.GetString(text);
    if (value.IsNull()) {
        ++seen;
    }
    for (const std::string& name : value.GetMembers()) {
        // Names with a zero byte cannot be asked for by C text; the others
        // must be found.
        const std::unique_ptr<vmh::IJsonValue> member = value.GetMember(name.c_str());
        if (name.find('\0') == std::string::npos && !member) {
            std::abort();
        }
        if (member) {
            seen += Walk(*member, depth + 1);
        }
    }
    for (const auto& element : value.GetArray()) {
        seen += Walk(*element, depth + 1);
    }
    return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vmh::RapidJsonParserFactory factory;
    std::unique_ptr<vmh::IJsonParser> parser = factory.CreateJsonParser();
    const bool parsed = parser->Parse(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<vmh::IJsonValue>& root = parser->GetRootValue();
    if (!root || (!parsed && !root->IsNull())) {
        std::abort();
    }
    Walk(*root, 0);

    UNI::String written;
    if (!root->GetJsonString(written)) {
        std::abort();  // parsed text holds no NaN or infinity
    }
    std::unique_ptr<vmh::IJsonParser> again = factory.CreateJsonParser();
    if (!again->Parse(written) && parsed) {
        std::abort();  // what we write we must read
    }
    if (!parsed) {
        return 0;
    }

    // Edit: drop the first member, re-add it under a copied name, and move
    // every array element into a fresh array.
    std::vector<std::string> names = root->GetMembers();
    if (!names.empty()) {
        std::unique_ptr<vmh::IJsonValue> first = root->GetMember(names[0].c_str());
        if (first && !vmh::RemoveMember(root, names[0].c_str())) {
            std::abort();
        }
        std::string name = names[0] + "'";
        root->AddMember(name.c_str(), std::move(first));
        name.assign(name.size(), 'x');
    }
    std::vector<std::unique_ptr<vmh::IJsonValue>> elements = root->GetArray();
    if (!elements.empty()) {
        vmh::SetMemberArray(parser, root, "elements", std::move(elements));
    }
    if (!root->GetJsonString(written)) {
        std::abort();
    }
    return 0;
}
