#pragma once
// A handle on one numbered text table of the localisation, plus static
// entry points that forward to Orvane::OrvLocalizationManager.

#include <cstdint>

#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class OrvLocalizedTable {
public:
    // Which layer a lookup tries first. Any value other than Default reads
    // the current language's layer first.
    enum TableAccessSpecifier : int { Current = 0, Default = 1 };

    explicit OrvLocalizedTable(uint32_t slot) noexcept : mSlot(slot) {}

    uint32_t GetSlot() const noexcept { return mSlot; }

    // The text at `index` of this object's slot; empty when no layer has it.
    UNI::String GetStringInTable(int index, TableAccessSpecifier which) const;

    static void Deinitialize();
    static bool SetGlobalLanguage(const UNI::String& language);
    // A copy of the current locale text, taken under the manager's lock.
    static UNI::String GetGlobalLanguage();
    static int LanguageCodeFromString(const UNI::String& language);
    static const UNI::String& GetValidLanguageString(const UNI::String& language);
    static void SetResourcePath(const UNI::String& path, bool addLangDbFolder);
    static void SetEmbeddedTable(unsigned slot, const char* const* table, unsigned count);
    static const UNI::String& LanguageStringFromCode(int code);
    static void UppercaseString(const UNI::String& in, UNI::String& out);
    static void LowercaseString(const UNI::String& in, UNI::String& out);

private:
    uint32_t mSlot;
};

}  // namespace Orvane
