#pragma once
// The store of the sign-on controller's three records between runs: the
// user record, the application data and the application token, each a JSON
// text the controller writes and reads; the store does not look into them.
// The account subsystem implements it over the host's credential store, as
// the records hold the user's tokens.
//
// A load gives false when the record does not exist (the text is then left
// as it was); a save replaces the record; saving an empty text forgets it.

#include "engine/platform/uni/uni_string.h"

class IAuthenticationCache {
public:
    virtual ~IAuthenticationCache() = default;
    // Free text for diagnostics; the controller does not use it.
    virtual bool LogData(UNI::String& text) const = 0;
    virtual bool LoadUserData(UNI::String& text) const = 0;
    virtual bool SaveUserData(const UNI::String& text) const = 0;
    virtual bool LoadAppData(UNI::String& text) const = 0;
    virtual bool SaveAppData(const UNI::String& text) const = 0;
    virtual bool LoadAppToken(UNI::String& text) const = 0;
    virtual bool SaveAppToken(const UNI::String& text) const = 0;
};
