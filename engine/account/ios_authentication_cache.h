#pragma once
// The sign-on controller's record store: the three records are items of the
// host's credential store (enciphered and authenticated there), as they
// hold the user's tokens; nothing of them is written in clear or logged.
//
// When there is no user record, the oldest login an earlier app stored (an
// item holding its entries "private_Email", "private_Password",
// "private_Nickname", "private_AccountID", "private_LoginToken",
// "private_EmailConfirmed" and "private_FB_token" as a JSON object) becomes
// the user record, password included, for the controller's migration. The
// first save of a user record deletes that old login, whatever the
// migration's outcome, so the password does not outlive it.

#include <memory>
#include <string>

#include "engine/net/i_authentication_cache.h"
#include "host/store/host_credential_store.h"

class iOSAuthenticationCache : public IAuthenticationCache {
public:
    // Item accounts of the records, under the store's service.
    static const char* const kUserDataAccount;     // "user_data"
    static const char* const kAppDataAccount;      // "config_data"
    static const char* const kAppTokenAccount;     // "apptoken_data"
    static const char* const kLegacyLoginAccount;  // "login.archive"

    iOSAuthenticationCache(std::shared_ptr<host::CredentialStore> store, std::string service);
    // A store of its own in the folder: items in "records/", its key in "key/".
    explicit iOSAuthenticationCache(const std::string& folder);

    bool LogData(UNI::String& text) const override;
    bool LoadUserData(UNI::String& text) const override;
    bool SaveUserData(const UNI::String& text) const override;
    bool LoadAppData(UNI::String& text) const override;
    bool SaveAppData(const UNI::String& text) const override;
    bool LoadAppToken(UNI::String& text) const override;
    bool SaveAppToken(const UNI::String& text) const override;

    // The user record an old login's JSON text becomes; false when it is
    // not a JSON object (public for the fuzz target).
    static bool ConvertLegacyLogin(const std::string& legacy, std::string& record);

private:
    bool Load(const char* account, UNI::String& text) const;
    bool Save(const char* account, const UNI::String& text) const;

    std::shared_ptr<host::CredentialStore> m_store;
    std::string m_service;
};
