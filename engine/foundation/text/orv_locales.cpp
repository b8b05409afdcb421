/*
 * Expands one locale list into string constants, an array of their addresses and an array of their
 * codes. Both arrays follow list order, so a position found in the codes also picks the matching
 * constant.
 */
#include "engine/foundation/text/orv_locales.h"

#include <array>
#include <cstddef>

namespace Orvane {

#define ORV_LOCALE_DEFINE(name, text) const UNI::String ORV_LOCALE_##name(text);
ORV_LOCALE_LIST(ORV_LOCALE_DEFINE)
#undef ORV_LOCALE_DEFINE

namespace {

#define ORV_LOCALE_ADDRESS(name, text) &ORV_LOCALE_##name,
// Holds addresses, not copies, so lookups return the shared constants themselves.
const UNI::String* const kLocales[] = {ORV_LOCALE_LIST(ORV_LOCALE_ADDRESS)};
#undef ORV_LOCALE_ADDRESS

// The codes are worked out at compile time, so a code lookup touches no
// string and the check below proves that no two locales share a code.
#define ORV_LOCALE_CODE(name, text) OrvLanguageCodeOf(text),
constexpr int kLocaleCodes[] = {ORV_LOCALE_LIST(ORV_LOCALE_CODE)};
#undef ORV_LOCALE_CODE

constexpr bool CodesAreDistinct() {
    for (std::size_t i = 0; i < std::size(kLocaleCodes); ++i) {
        for (std::size_t j = i + 1; j < std::size(kLocaleCodes); ++j) {
            if (kLocaleCodes[i] == kLocaleCodes[j]) return false;
        }
    }
    return true;
}

// Adding or removing a locale in the list means changing this count too.
static_assert(std::size(kLocaleCodes) == 152);
static_assert(std::size(kLocales) == std::size(kLocaleCodes));
static_assert(CodesAreDistinct(), "every locale must map back from its code");
// 'e' is 101 and 'n' is 110, so the code is 31 * 101 + 110 = 3241.
static_assert(OrvLanguageCodeOf("en") == 3241);
static_assert(OrvLanguageCodeOf("en_GB") == 96646193);
static_assert(OrvLanguageCodeOf("en_US") == 96646644);
// Eight bytes overflow 32 bits, so this value pins the wrapping and the signed result.
static_assert(OrvLanguageCodeOf("ja_JP_JP") == -1261567529);

}  // namespace

std::span<const UNI::String* const> OrvKnownLocales() noexcept {
    return std::span<const UNI::String* const>(kLocales);
}

const UNI::String* OrvFindLocaleByCode(int code) noexcept {
    for (std::size_t i = 0; i < std::size(kLocaleCodes); ++i) {
        // Codes are distinct, so the first match is the only one.
        if (kLocaleCodes[i] == code) return kLocales[i];
    }
    return nullptr;
}

}  // namespace Orvane
