#include "engine/net/mwc_remote_config_format.h"

#include <json/json.h>

#include <climits>
#include <memory>

#include "engine/foundation/formats/orv_digest_data_encoding.h"

namespace mwc::remote_config {

namespace {

constexpr std::size_t kCipherBlockBytes = 16;
constexpr std::size_t kKeyBytes = 32;

// A JSON text of untrusted origin; nothing when it does not parse.
std::optional<Json::Value> ParseJson(const char* begin, const char* end) {
    Json::CharReaderBuilder builder;
    // Nesting beyond any configuration's is refused rather than recursed.
    builder["stackLimit"] = 64;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    try {
        if (!reader->parse(begin, end, &root, &errors)) return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return root;
}

// The key and vector as the cipher helper takes them.
struct CipherBytes {
    explicit CipherBytes(const CacheCipher& cipher) {
        for (std::size_t i = 0; i < kKeyBytes; ++i)
            key[i] = static_cast<unsigned char>(cipher.keyText[i]);
        for (std::size_t i = 0; i < kCipherBlockBytes; ++i)
            iv[i] = static_cast<unsigned char>(cipher.ivText[i]);
    }
    unsigned char key[kKeyBytes];
    unsigned char iv[kCipherBlockBytes];
};

}  // namespace

std::optional<Values> ParseAnswer(const std::string& body) {
    const auto root = ParseJson(body.data(), body.data() + body.size());
    if (!root || !root->isObject()) return std::nullopt;
    Values values;
    const Json::Value& list = (*root)["settings_list"];
    if (!list.isArray()) return values;
    for (const Json::Value& element : list) {
        if (!element.isObject()) continue;
        const Json::Value& key = element["key"];
        const Json::Value& value = element["value"];
        if (!key.isString() || !value.isString()) continue;
        values.emplace(key.asString(), value.asString());
    }
    return values;
}

std::optional<std::vector<std::uint8_t>> WriteCache(const Values& values,
                                                    const CacheCipher& cipher) {
    if (!cipher.Usable()) return std::nullopt;
    Json::Value root(Json::objectValue);
    for (const auto& [key, value] : values) root[key] = value;
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "   ";
    std::string text = Json::writeString(writer, root);
    text += '\n';
    if (text.size() > static_cast<std::size_t>(INT_MAX) - kCipherBlockBytes) return std::nullopt;
    std::vector<std::uint8_t> out(text.size() + kCipherBlockBytes);
    CipherBytes bytes(cipher);
    const int n =
        AES_256_cbc_encrypt(reinterpret_cast<unsigned char*>(text.data()),
                            static_cast<int>(text.size()), bytes.key, bytes.iv, out.data());
    if (n < 0) return std::nullopt;
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::optional<Values> ReadCache(const std::vector<std::uint8_t>& bytes, const CacheCipher& cipher) {
    if (!cipher.Usable() || bytes.empty() || bytes.size() % kCipherBlockBytes != 0 ||
        bytes.size() > static_cast<std::size_t>(INT_MAX) - kCipherBlockBytes) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> in(bytes);
    std::vector<std::uint8_t> plain(bytes.size() + kCipherBlockBytes);
    CipherBytes key(cipher);
    const int n =
        AES_256_cbc_decrypt(in.data(), static_cast<int>(in.size()), key.key, key.iv, plain.data());
    if (n < 0) return std::nullopt;
    const char* text = reinterpret_cast<const char*>(plain.data());
    const auto root = ParseJson(text, text + n);
    if (!root || !root->isObject()) return std::nullopt;
    Values values;
    for (const std::string& name : root->getMemberNames()) {
        const Json::Value& value = (*root)[name];
        if (value.isString()) values.emplace(name, value.asString());
    }
    return values;
}

}  // namespace mwc::remote_config
