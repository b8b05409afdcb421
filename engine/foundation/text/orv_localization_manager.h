#pragma once
// The engine's one process-wide language, the numbered text tables looked up
// through it, and the small name conversions the chart-feature and
// port-services modules apply.
//
// Language settings hold a short name ("EN") or a locale text ("en_GB");
// GetValidLanguageString maps either to a well-formed locale text, and the
// language code is the hash of that text (see orv_locales.h).
//
// Text tables: four slots, each with three layers tried in order - the current
// language's table, the default language's table, and a table built into the
// program. Slot 3 holds the interface texts (orv_interface_lang_tables.h).
//
// Locking: mMutex guards the language, its cached code, the resource path and
// the slots. The engine global settings take their own lock before this one;
// nothing here calls out while holding mMutex.

#include <memory>

#include "engine/foundation/text/orv_locales.h"
#include "engine/foundation/text/orv_localized_table.h"
#include "engine/platform/thread/orv_mutex.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class OrvLocalizationManager {
public:
    OrvLocalizationManager() = delete;

    // The locale `language` stands for: a well-formed locale text (xx_YY or
    // xx_YY_ZZ) is returned itself, a known short name gives its locale, and
    // anything else gives "en_GB". Touches no shared state.
    static const UNI::String& GetValidLanguageString(const UNI::String& language);
    // The language code of GetValidLanguageString(language).
    static int LanguageCodeFromString(const UNI::String& language);
    // The known locale whose code is `code`; "en_GB" for any other code.
    static const UNI::String& LanguageStringFromCode(int code);

    // Stores the valid form of `language` when it differs from the stored
    // one and keeps the cached code in step with it. Always true.
    static bool SetLanguage(const UNI::String& language);
    // The code of the current language; 0 when no language was set.
    static int GetLanguageCode();

    // Records the folder of the language resources (in folder form, with
    // "langDB/" appended when addLangDbFolder is set) and creates the slots.
    static void SetResourcePath(const UNI::String& path, bool addLangDbFolder);
    // Creates the slots when they do not exist yet; returns 2.
    static int CreateInternalTable(const UNI::String& name, bool flag);
    // Makes `table` (borrowed, never freed here) the built-in layer of
    // `slot`. A slot of 4 or more is ignored.
    static void SetEmbeddedTable(unsigned slot, const char* const* table, unsigned count);

    // Lookups; the empty string when no layer holds a text at `index`.
    static UNI::String GetStringInCurrentLocalTable(unsigned slot, int index);
    static UNI::String GetStringInDefaultTable(unsigned slot, int index);

    // Free the texts of the current / default layer; with freeTableArrays
    // also the tables themselves. Set-up and tear-down only: no lock.
    static void FreeTables(bool freeTableArrays);
    static void FreeDefaultTables(bool freeTableArrays);
    // Back to the state at load time: no language, no path, no slots. The
    // built-in tables are the callers' and stay untouched.
    static void Deinitialize();

    // Name conversions; the result replaces `out`, which may be `in` itself.
    // Upper / lower case change only ASCII letters and drop blanks.
    static void UppercaseString(const UNI::String& in, UNI::String& out);
    static void LowercaseString(const UNI::String& in, UNI::String& out);
    static void CapitalizeUTF8String(const UNI::String& in, UNI::String& out);
    static void ISOlat1ToUTF8(const UNI::String& in, UNI::String& out);
    static void ISOlat1ToUTF8AndCapitalize(const UNI::String& in, UNI::String& out);

private:
    friend class OrvLocalizedTable;

    struct LanguageName {
        UNI::String shortName;
        UNI::String locale;
    };
    static constexpr unsigned kLanguageNameCount = 14;
    static constexpr unsigned kTableSlotCount = 4;

    // Both called with mMutex held.
    static void SetResourcePathInternal(const UNI::String& path);
    static void AllocateTablePointers(unsigned count);
    static void CreateSlotsIfMissing();
    static UNI::String CopyOfLanguage();

    static OrvMutex mMutex;
    static UNI::String mLanguageString;
    static int mCurrentLanguageCode;
    static UNI::String m_resourcePath;
    static unsigned NumTable;
    // Current and default layers own their texts (each a new[] char array)
    // and their table arrays; the built-in layer owns neither.
    static std::unique_ptr<char**[]> CurrentTables;
    static std::unique_ptr<int[]> CurrentTablesSize;
    static std::unique_ptr<char**[]> DefaultTables;
    static std::unique_ptr<int[]> DefaultTablesSize;
    static std::unique_ptr<const char* const*[]> EmbeddedTables;
    static std::unique_ptr<int[]> EmbeddedTablesSize;
    static bool mTablesInitialized;
    static bool mDefaultTableCheckDone;
    static const LanguageName mLanguageTable[kLanguageNameCount];
};

// Free forms of the conversions above.
void CapitalizeUTF8(const UNI::String& in, UNI::String& out);
void ISO1ToUTF8(const UNI::String& in, UNI::String& out);
void ISOlat1ToUTF8AndCapitalize(const UNI::String& in, UNI::String& out);

}  // namespace Orvane
