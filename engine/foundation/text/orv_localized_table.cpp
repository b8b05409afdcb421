/*
 * Passes each request straight on to OrvLocalizationManager, so changes made through these calls
 * act on state held there and not on one object. A handle holds just its slot number, which only
 * GetStringInTable adds to the call; the other functions are static and need no handle.
 */
#include "engine/foundation/text/orv_localized_table.h"

#include "engine/foundation/text/orv_localization_manager.h"

namespace Orvane {

UNI::String OrvLocalizedTable::GetStringInTable(int index, TableAccessSpecifier which) const {
    // index goes on unchecked: a handle on slot 3 asked for index 7 requests text 7 of table 3
    // from the manager.
    if (which == Default) return OrvLocalizationManager::GetStringInDefaultTable(mSlot, index);
    return OrvLocalizationManager::GetStringInCurrentLocalTable(mSlot, index);
}

void OrvLocalizedTable::Deinitialize() { OrvLocalizationManager::Deinitialize(); }

bool OrvLocalizedTable::SetGlobalLanguage(const UNI::String& language) {
    return OrvLocalizationManager::SetLanguage(language);
}

UNI::String OrvLocalizedTable::GetGlobalLanguage() {
    return OrvLocalizationManager::CopyOfLanguage();
}

int OrvLocalizedTable::LanguageCodeFromString(const UNI::String& language) {
    return OrvLocalizationManager::LanguageCodeFromString(language);
}

const UNI::String& OrvLocalizedTable::GetValidLanguageString(const UNI::String& language) {
    // Hands on the manager's own reference; binding it to a local copy here would return a
    // dangling reference.
    return OrvLocalizationManager::GetValidLanguageString(language);
}

void OrvLocalizedTable::SetResourcePath(const UNI::String& path, bool addLangDbFolder) {
    OrvLocalizationManager::SetResourcePath(path, addLangDbFolder);
}

void OrvLocalizedTable::SetEmbeddedTable(unsigned slot, const char* const* table, unsigned count) {
    OrvLocalizationManager::SetEmbeddedTable(slot, table, count);
}

const UNI::String& OrvLocalizedTable::LanguageStringFromCode(int code) {
    return OrvLocalizationManager::LanguageStringFromCode(code);
}

void OrvLocalizedTable::UppercaseString(const UNI::String& in, UNI::String& out) {
    OrvLocalizationManager::UppercaseString(in, out);
}

void OrvLocalizedTable::LowercaseString(const UNI::String& in, UNI::String& out) {
    OrvLocalizationManager::LowercaseString(in, out);
}

}  // namespace Orvane
