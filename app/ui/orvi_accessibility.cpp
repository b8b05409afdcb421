/*
 * Expands the accessibility table twice: first into the body of every getter the holders declare,
 * then into one list that describes those getters. Identifier getters keep their literal, while
 * label getters pass their key through Translate, and some then through UpperCasedLabel. Each
 * value sits in a static inside its own getter, so reading one label looks up no other. The helper
 * macros are redefined between the two expansions.
 */
#include "app/ui/orvi_accessibility.h"

#include "host/bundle/host_bundle.h"

namespace brisel {
namespace {

std::string Translate(const char* key) { return host::Bundle::Main().LocalizedString(key); }

}  // namespace

// Changes bytes one for one, so the result is as long as the input and the reserve is exact. "é"
// (C3 A9) becomes "É" (C3 89).
std::string UpperCasedLabel(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Where plain char is signed, the byte C3 would be negative and never equal 0xC3.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 'a' && c <= 'z') {
            out += static_cast<char>(c - 'a' + 'A');
        } else if (c == 0xC3 && i + 1 < text.size()) {
            // U+00E0..U+00FE (but U+00F7, the division sign) are the small
            // letters of U+00C0..U+00DE: the second byte loses 0x20.
            auto next = static_cast<unsigned char>(text[i + 1]);
            // BF, the "ÿ", is left out because its capital U+0178 lies outside this block; "ß" (C3
            // 9F) falls below the range.
            if (next >= 0xA0 && next <= 0xBE && next != 0xB7)
                next = static_cast<unsigned char>(next - 0x20);
            out += static_cast<char>(c);
            out += static_cast<char>(next);
            // Together with the loop's own step this passes both bytes of the pair.
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Labels: a function-local static is looked up once, safely across threads.
#define BRISEL_A11Y_NOTHING(holder)
#define BRISEL_A11Y_ID(holder, property, text) \
    const std::string& holder::property() {    \
        static const std::string value(text);  \
        return value;                          \
    }
#define BRISEL_A11Y_LABEL(holder, property, key)         \
    const std::string& holder::property() {              \
        static const std::string value = Translate(key); \
        return value;                                    \
    }
#define BRISEL_A11Y_UPPER(holder, property, key)                          \
    const std::string& holder::property() {                               \
        static const std::string value = UpperCasedLabel(Translate(key)); \
        return value;                                                     \
    }
BRISEL_ACCESSIBILITY_TABLE(BRISEL_A11Y_NOTHING, BRISEL_A11Y_ID, BRISEL_A11Y_LABEL,
                           BRISEL_A11Y_UPPER, BRISEL_A11Y_NOTHING)
#undef BRISEL_A11Y_ID
#undef BRISEL_A11Y_LABEL
#undef BRISEL_A11Y_UPPER

const std::vector<AccessibilityEntry>& AccessibilityEntries() {
// The getter's address is stored, not its value, so building the list translates nothing.
#define BRISEL_A11Y_ID(holder, property, text) \
    AccessibilityEntry{#holder, #property, AccessibilityKind::Identifier, text, &holder::property},
#define BRISEL_A11Y_LABEL(holder, property, key) \
    AccessibilityEntry{#holder, #property, AccessibilityKind::Label, key, &holder::property},
#define BRISEL_A11Y_UPPER(holder, property, key)                                    \
    AccessibilityEntry{#holder, #property, AccessibilityKind::UpperCasedLabel, key, \
                       &holder::property},
    // The comma that ends each row's expansion is allowed after the last element too.
    static const std::vector<AccessibilityEntry> entries = {
        BRISEL_ACCESSIBILITY_TABLE(BRISEL_A11Y_NOTHING, BRISEL_A11Y_ID, BRISEL_A11Y_LABEL,
                                   BRISEL_A11Y_UPPER, BRISEL_A11Y_NOTHING)};
#undef BRISEL_A11Y_ID
#undef BRISEL_A11Y_LABEL
#undef BRISEL_A11Y_UPPER
    return entries;
}
#undef BRISEL_A11Y_NOTHING

}  // namespace brisel
