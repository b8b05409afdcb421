// Fuzzes the key/value cache file reader on arbitrary file content. Reading
// must never crash or throw; a file that reads as a JSON object must keep all
// its members through a write of another key, and a write that is refused
// must leave the file's bytes as they were.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <json/json.h>

#include "engine/foundation/fs/kv_cache.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_scratch.h"

namespace {

const std::string& FilePath() {
    static const std::string path = fuzz::ScratchFile("kv_cache_fuzz", "cache.json");
    return path;
}

std::string Content() {
    std::ifstream in(FilePath(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(FilePath(), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    ConcreteCacheHandler cache(UNI::String(FilePath().c_str()));

    Json::Value root;
    const bool parsed = cache.ReadFile(root);
    int i = 0;
    unsigned u = 0;
    UNI::String s;
    for (const char* key : {"A", "AIS_SETTINGS", ""}) {
        cache.ReadIntValue(key, i);
        cache.ReadUnsignedValue(key, u);
        cache.ReadStringValue(key, s);
    }

    const bool written = cache.WriteIntValue("zz_fuzz", 7);
    if (!written) {
        CHECK(Content() == bytes);
    } else if (parsed && root.isObject()) {
        Json::Value after;
        CHECK(cache.ReadFile(after));
        for (const std::string& name : root.getMemberNames()) {
            if (name != "zz_fuzz") CHECK(after.isMember(name));
        }
        CHECK(cache.ReadIntValue("zz_fuzz", i) && i == 7);
    }
    return 0;
}
