// DecodeURL and the query-attribute parser on arbitrary text. DecodeURL never
// lengthens its input; a parsed set serialises to text that parses back to
// the same attributes, and each of them read alone from the text is the
// value the set holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/foundation/formats/orv_digest_bytes.h"
#include "engine/foundation/formats/orv_url.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const UNI::String text = Orvane::BytesToString(data, size);

    const UNI::String decoded = Orvane::DecodeURL(text);
    if (decoded.size() > text.size()) std::abort();
    // No zero byte appears that the input did not hold.
    const bool hasZero = std::memchr(data, 0, size) != nullptr;
    if (!hasZero && std::memchr(decoded.cString(), 0, decoded.size()) != nullptr) std::abort();

    // Keys are ordered as C texts, so zero bytes inside them make distinct
    // keys collide; the round trip is checked on texts without them.
    Orvane::OrvURL url;
    if (url.Deserialize(text) && !hasZero) {
        const Orvane::OrvURL again(url.Serialize());
        if (again.Size() != url.Size()) std::abort();
        auto b = again.Begin();
        for (auto a = url.Begin(); a != url.End(); ++a, ++b) {
            if (!(a->first == b->first) || !(a->second == b->second)) std::abort();
            // A single field read from the text is the one the set holds.
            const std::string_view key(a->first.cString(), a->first.size());
            const std::string_view all(reinterpret_cast<const char*>(data), size);
            if (!(Orvane::OrvURL::ValueIn(all, key) == a->second)) std::abort();
        }
    } else if (!hasZero && url.Size() != 0) {
        std::abort();
    }
    return 0;
}
