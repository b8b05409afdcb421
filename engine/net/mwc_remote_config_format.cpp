/*
 * Turns the server's JSON answer and the enciphered cache file into a map of texts, and that map
 * back into cache bytes. Both readers share one guarded JSON parser and one text check, and skip
 * unsuitable members instead of failing as a whole. WriteCache and ReadCache mirror each other and
 * need the same cipher pair; each checks that the pair is usable before CipherBytes copies from
 * it.
 */
#include "engine/net/mwc_remote_config_format.h"

#include <json/json.h>

#include <climits>
#include <memory>

#include "engine/foundation/formats/orv_digest_data_encoding.h"

namespace mwc::remote_config {

namespace {

// Serves both as the length of the initialisation vector and as the most that padding can add to a
// text.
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
    // JsonCpp throws when the stack limit is exceeded, while ordinary syntax errors make parse
    // return false; both end as nothing.
    try {
        if (!reader->parse(begin, end, &root, &errors)) return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return root;
}

// Well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF): the values are texts, and the cache's writer could not keep
// other bytes as they are.
bool IsUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t point = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            // C0 and C1 are left out above because they could only begin overlong forms. For C3 A9
            // the lead gives 3, and the next byte makes it (3 << 6) | 0x29 = 0xE9.
            length = 2;
            point = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            point = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            point = lead & 0x07u;
        } else {
            // Reached by a continuation byte in the lead's place (80 to BF), by C0 and C1, and by
            // F5 upwards, which would lie past U+10FFFF.
            return false;
        }
        // A sequence cut off by the end of the text is refused before its missing bytes are read.
        if (text.size() - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            point = (point << 6) | (next & 0x3Fu);
        }
        // Examples refused here: E0 80 80 gives 0, an overlong form; ED A0 80 gives 0xD800, a
        // surrogate; F4 90 80 80 gives 0x110000. Two-byte forms need no test, as C2 already starts
        // at 0x80.
        if ((length == 3 && (point < 0x800 || (point >= 0xD800 && point <= 0xDFFF))) ||
            (length == 4 && (point < 0x10000 || point > 0x10FFFF))) {
            return false;
        }
        i += length;
    }
    return true;
}

// The type test has to come first: asString would turn a number into text and throws for an array
// or object.
bool IsText(const Json::Value& value) { return value.isString() && IsUtf8(value.asString()); }

// The key and vector as the cipher helper takes them.
struct CipherBytes {
    // Requires a usable cipher, since the loops read 32 and 16 characters without checking
    // lengths.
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
    // On a const value a missing member reads as null, so an absent list fails the array test and
    // gives an empty map.
    const Json::Value& list = (*root)["settings_list"];
    if (!list.isArray()) return values;
    for (const Json::Value& element : list) {
        // Looking up a member by name is valid only on an object or null, so other elements are
        // skipped first.
        if (!element.isObject()) continue;
        const Json::Value& key = element["key"];
        const Json::Value& value = element["value"];
        if (!IsText(key) || !IsText(value)) continue;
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
    // The helper counts in int, and the padded result must fit that too.
    if (text.size() > static_cast<std::size_t>(INT_MAX) - kCipherBlockBytes) return std::nullopt;
    // Padding adds 1 to 16 bytes: 100 bytes of text become 112, and so do 96. The buffer takes the
    // largest case and is cut to the real length afterwards.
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
    // Padded CBC output is a whole, non-zero number of 16-byte blocks, so a truncated file is
    // often refused before any deciphering.
    if (!cipher.Usable() || bytes.empty() || bytes.size() % kCipherBlockBytes != 0 ||
        bytes.size() > static_cast<std::size_t>(INT_MAX) - kCipherBlockBytes) {
        return std::nullopt;
    }
    // The helper takes a non-const pointer, so it works on a copy of the caller's bytes.
    std::vector<std::uint8_t> in(bytes);
    std::vector<std::uint8_t> plain(bytes.size() + kCipherBlockBytes);
    CipherBytes key(cipher);
    const int n =
        AES_256_cbc_decrypt(in.data(), static_cast<int>(in.size()), key.key, key.iv, plain.data());
    if (n < 0) return std::nullopt;
    const char* text = reinterpret_cast<const char*>(plain.data());
    // Only the first n bytes are plain text; the rest of the buffer must not reach the parser.
    const auto root = ParseJson(text, text + n);
    if (!root || !root->isObject()) return std::nullopt;
    Values values;
    for (const std::string& name : root->getMemberNames()) {
        const Json::Value& value = (*root)[name];
        if (IsUtf8(name) && IsText(value)) values.emplace(name, value.asString());
    }
    return values;
}

}  // namespace mwc::remote_config
