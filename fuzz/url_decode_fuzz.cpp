// DecodeURL and the query-attribute parser on arbitrary text. DecodeURL never
// lengthens its input; a parsed set serialises to text that parses back to
// the same attributes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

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
        }
    } else if (!hasZero && url.Size() != 0) {
        std::abort();
    }
    return 0;
}
