/*
 * Declares one struct per screen or shared view, all generated from a single macro table, together
 * with the record type that lets code walk through the values without naming them. The table takes
 * five macro names and applies them to its rows, so whoever expands it decides what a row turns
 * into. Here the rows become static getter declarations; the implementation expands the same rows
 * into the getter bodies and into the list behind AccessibilityEntries. A new value therefore
 * needs one new row and nothing else. Rows must stand between the HOLDER and END of their own
 * holder, since those two open and close the struct.
 */
#pragma once

#include <string>
#include <vector>

// The accessibility identifiers and labels of the app's screens and shared
// views, from one place: a holder per screen with class-level read-only
// values. An identifier is a fixed string; a label is the translation of its
// key in the app's string table (the key itself when untranslated), looked
// up on first read and kept, some in upper case. A language change shows at
// the next launch. Nothing creates instances of the holders.

// clang-format off
#define BRISEL_ACCESSIBILITY_TABLE(HOLDER, ID, LABEL, UPPER, END) \
    HOLDER(PreLoginPageAccessibility) \
    ID(PreLoginPageAccessibility, viewID, "PreLoginPage") \
    LABEL(PreLoginPageAccessibility, loginButtonLabel, "Log in") \
    LABEL(PreLoginPageAccessibility, whyLoginButtonLabel, "Why login?") \
    LABEL(PreLoginPageAccessibility, stopButtonLabel, "Stop") \
    LABEL(PreLoginPageAccessibility, createAccountButtonLabel, "Create Account") \
    LABEL(PreLoginPageAccessibility, preloginTextTitle, "On the Water with Us") \
    LABEL(PreLoginPageAccessibility, preloginTextMessage, "Login with your Orvane or Keldra account. Or, create a new one.") \
    END(PreLoginPageAccessibility) \
    HOLDER(LoginPageAccessibility) \
    ID(LoginPageAccessibility, viewID, "LoginPage") \
    UPPER(LoginPageAccessibility, nextButtonLabel, "Next") \
    END(LoginPageAccessibility) \
    HOLDER(MapViewAccessibility) \
    ID(MapViewAccessibility, viewID, "MapView") \
    LABEL(MapViewAccessibility, menuButtonLabel, "Menu") \
    LABEL(MapViewAccessibility, downloadBasemapLabel, "Downloading basemap") \
    LABEL(MapViewAccessibility, downloadHLC_db_Label, "Downloading Harborlore Community") \
    LABEL(MapViewAccessibility, downloadBasemap_HLC_db_Label, "Downloading basemap and Harborlore Community") \
    LABEL(MapViewAccessibility, downloadbar_installing_Label, "Installing...") \
    LABEL(MapViewAccessibility, routeButtonLabel, "Route") \
    LABEL(MapViewAccessibility, manualRouteButtonLabel, "Manual") \
    LABEL(MapViewAccessibility, saveBasicRouteButtonLabel, "Save Current Route") \
    LABEL(MapViewAccessibility, saveAdvancedRouteButtonLabel, "Go") \
    LABEL(MapViewAccessibility, trackButtonLabel, "Start") \
    LABEL(MapViewAccessibility, stopTrackButtonLabel, "Stop") \
    LABEL(MapViewAccessibility, saveTrackButtonLabel, "Save") \
    LABEL(MapViewAccessibility, closeButtonLabel, "Close") \
    LABEL(MapViewAccessibility, markerOnFlyButtonLabel, "m markers") \
    LABEL(MapViewAccessibility, searchButtonLabel, "icon search") \
    LABEL(MapViewAccessibility, fakeGPSButtonLabel, "DEMO") \
    LABEL(MapViewAccessibility, mapOptionButtonLabel, "m options") \
    END(MapViewAccessibility) \
    HOLDER(MenuPageAccessibility) \
    ID(MenuPageAccessibility, viewID, "MenuPage") \
    ID(MenuPageAccessibility, udsSwitchID, "UDS_switch") \
    LABEL(MenuPageAccessibility, routesCellText, "Routes") \
    LABEL(MenuPageAccessibility, markersCellText, "Markers") \
    LABEL(MenuPageAccessibility, tracksCellText, "Tracks") \
    LABEL(MenuPageAccessibility, connectionsCellText, "Connections") \
    LABEL(MenuPageAccessibility, syncedJustNowCellText, "Synced just now") \
    ID(MenuPageAccessibility, markerCountID, "markerCountID") \
    ID(MenuPageAccessibility, routeCountID, "routeCountID") \
    ID(MenuPageAccessibility, trackCountID, "trackCountID") \
    ID(MenuPageAccessibility, zeroConnections, "0") \
    ID(MenuPageAccessibility, oneConnection, "1") \
    LABEL(MenuPageAccessibility, publicProfileLabel, "Profile") \
    ID(MenuPageAccessibility, sharinIconIdentifier, "SharingLocationIcon") \
    LABEL(MenuPageAccessibility, shareLiveLocationLabel, "Share Live Location") \
    LABEL(MenuPageAccessibility, stopSharingLabel, "Stop Sharing") \
    LABEL(MenuPageAccessibility, syncButtonLabel, "Sync") \
    LABEL(MenuPageAccessibility, settingsCellText, "Settings") \
    LABEL(MenuPageAccessibility, userProfileCellText, "Me") \
    LABEL(MenuPageAccessibility, MapOptionCellText, "Map Options") \
    LABEL(MenuPageAccessibility, chartsUpgradesCellText, "Charts & Upgrades") \
    LABEL(MenuPageAccessibility, menuButtonLabel, "Menu") \
    LABEL(MenuPageAccessibility, logoutAlertTitle, "Logout") \
    LABEL(MenuPageAccessibility, logoutAlertMessage, "Are you sure you want to log out? Stay logged in for the most complete experience") \
    LABEL(MenuPageAccessibility, cancelAlertButtonLabel, "Cancel") \
    LABEL(MenuPageAccessibility, logoutAlertButtonLabel, "Logout") \
    LABEL(MenuPageAccessibility, syncMyDataText, "Sync my data") \
    LABEL(MenuPageAccessibility, pairedDevicesLabel, "Paired Devices") \
    LABEL(MenuPageAccessibility, downloadMapLabel, "Download Map") \
    LABEL(MenuPageAccessibility, completeProfileString, "Make it easy for your friends to find you, update your profile with name and photo") \
    END(MenuPageAccessibility) \
    HOLDER(BoatSettingPageAccessibility) \
    ID(BoatSettingPageAccessibility, viewID, "BoatSettingPage") \
    LABEL(BoatSettingPageAccessibility, boatLabel, "Boat") \
    LABEL(BoatSettingPageAccessibility, boatMMSICellTitle, "MMSI") \
    LABEL(BoatSettingPageAccessibility, boatShoreLineCellTitle, "Shoreline Distance") \
    LABEL(BoatSettingPageAccessibility, boatMMSICellDefaultValue, "AIS Identifier") \
    LABEL(BoatSettingPageAccessibility, dismissKeyboardButton, "dismiss kb") \
    LABEL(BoatSettingPageAccessibility, boatMMSICellValue, "MMSIValue") \
    END(BoatSettingPageAccessibility) \
    HOLDER(UserPageAccessibility) \
    ID(UserPageAccessibility, viewID, "UserPage") \
    LABEL(UserPageAccessibility, loginButtonLabel, "Login") \
    LABEL(UserPageAccessibility, logoutButtonLabel, "Logout") \
    LABEL(UserPageAccessibility, accountCellText, "Account") \
    LABEL(UserPageAccessibility, signedInAsCellText, "Signed in as") \
    LABEL(UserPageAccessibility, registerLogInCellText, "Register/Log in") \
    LABEL(UserPageAccessibility, BoatCellText, "Boat") \
    LABEL(UserPageAccessibility, editPhotoText, "Edit") \
    LABEL(UserPageAccessibility, choosePhotoText, "Choose Photo") \
    LABEL(UserPageAccessibility, allowAccessPhotoText, "Allow Access to All Photos") \
    LABEL(UserPageAccessibility, userPhotoToolbarText, "Toolbar") \
    LABEL(UserPageAccessibility, usePhotoText, "USEPHOTO") \
    LABEL(UserPageAccessibility, savePhotoText, "Save") \
    LABEL(UserPageAccessibility, removePhotoText, "Remove Photo") \
    LABEL(UserPageAccessibility, myProfileText, "My Profile") \
    LABEL(UserPageAccessibility, profileText, "Profile") \
    LABEL(UserPageAccessibility, backButtonMenuText, "Menu") \
    END(UserPageAccessibility) \
    HOLDER(SettingsPageAccessibility) \
    ID(SettingsPageAccessibility, viewID, "SettingsPage") \
    LABEL(SettingsPageAccessibility, title, "Settings") \
    LABEL(SettingsPageAccessibility, loginButtonLabel, "Login") \
    LABEL(SettingsPageAccessibility, logoutCellText, "Logout") \
    LABEL(SettingsPageAccessibility, privacySettingsCellText, "Privacy Settings") \
    LABEL(SettingsPageAccessibility, sharedItemsCellText, "Shared Items") \
    END(SettingsPageAccessibility) \
    HOLDER(PrivacySettingsPageAccessibility) \
    ID(PrivacySettingsPageAccessibility, viewID, "PrivacySettingsPage") \
    LABEL(PrivacySettingsPageAccessibility, title, "Privacy Settings") \
    LABEL(PrivacySettingsPageAccessibility, udsConsentSwitchText, "Store and sync my data") \
    LABEL(PrivacySettingsPageAccessibility, udsConsentSwitchDescription, "Allow us to store your data so you can retrieve and sync it across your devices.") \
    LABEL(PrivacySettingsPageAccessibility, privacyCellText, "Promotional content") \
    ID(PrivacySettingsPageAccessibility, udsSwitchID, "Privacy_UDS_switch") \
    END(PrivacySettingsPageAccessibility) \
    HOLDER(PrivacyPageAccessibility) \
    ID(PrivacyPageAccessibility, viewID, "PrivacyPage") \
    LABEL(PrivacyPageAccessibility, nicknameSwitchID, "Nickname") \
    END(PrivacyPageAccessibility) \
    HOLDER(NicknamePageAccessibility) \
    ID(NicknamePageAccessibility, viewID, "NicknamePage") \
    LABEL(NicknamePageAccessibility, title, "Nickname") \
    LABEL(NicknamePageAccessibility, shareNicknameButtonLabel, "Share NickName") \
    LABEL(NicknamePageAccessibility, shareAnonymouslyButtonLabel, "Share Anonymously") \
    END(NicknamePageAccessibility) \
    HOLDER(SearchPageAccessibility) \
    ID(SearchPageAccessibility, viewID, "SearchPage") \
    LABEL(SearchPageAccessibility, latLongButtonLabel, "Lat/Long") \
    LABEL(SearchPageAccessibility, showOnMapButtonLabel, "Show on Map") \
    END(SearchPageAccessibility) \
    HOLDER(LatLonPageAccessibility) \
    ID(LatLonPageAccessibility, viewID, "LatLonPage") \
    END(LatLonPageAccessibility) \
    HOLDER(BalloonAccessibility) \
    ID(BalloonAccessibility, infoButtonID, "Info Button") \
    END(BalloonAccessibility) \
    HOLDER(DownloadSquareAccessibility) \
    ID(DownloadSquareAccessibility, cancelButtonLabel, "Cancel") \
    ID(DownloadSquareAccessibility, actionButtonLabel, "downloadPurge") \
    ID(DownloadSquareAccessibility, downloadBarCollectionView, "CollectionViewLayer") \
    ID(DownloadSquareAccessibility, fathomweaveShadingSelection, "fathomweaveShadingSelection") \
    ID(DownloadSquareAccessibility, floatingPanelCloseButton, "floatingPanelCloseButton") \
    ID(DownloadSquareAccessibility, fwsCheckBox, "fwsCheckBox") \
    END(DownloadSquareAccessibility) \
    HOLDER(QuickInfoPageAccessibility) \
    ID(QuickInfoPageAccessibility, viewID, "QuickInfoPage") \
    LABEL(QuickInfoPageAccessibility, selectedLocationViewID, "Selected location") \
    LABEL(QuickInfoPageAccessibility, addButtonLabel, "Add") \
    LABEL(QuickInfoPageAccessibility, markerButtonLabel, "Marker") \
    LABEL(QuickInfoPageAccessibility, routeToButtonLabel, "Route To") \
    END(QuickInfoPageAccessibility) \
    HOLDER(ObjectInfoPageAccessibility) \
    ID(ObjectInfoPageAccessibility, viewID, "ObjectInfoPage") \
    LABEL(ObjectInfoPageAccessibility, editButtonLabel, "Edit") \
    LABEL(ObjectInfoPageAccessibility, editSwitchItemLabel, "Edit") \
    LABEL(ObjectInfoPageAccessibility, moveSwitchItemLabel, "Move") \
    LABEL(ObjectInfoPageAccessibility, reportAbuseSwitchItemLabel, "Report Abuse") \
    LABEL(ObjectInfoPageAccessibility, deleteSwitchItemLabel, "Delete") \
    LABEL(ObjectInfoPageAccessibility, undeleteSwitchItemLabel, "Undelete") \
    LABEL(ObjectInfoPageAccessibility, cancelSwitchItemLabel, "Cancel") \
    LABEL(ObjectInfoPageAccessibility, rateReviewButtonLabel, "Rate & Review") \
    ID(ObjectInfoPageAccessibility, rateReviewFooterViewID, "Rate & Review") \
    END(ObjectInfoPageAccessibility) \
    HOLDER(MarkerInfoPageAccessibility) \
    ID(MarkerInfoPageAccessibility, viewID, "MarkerInfoPage") \
    ID(MarkerInfoPageAccessibility, navigationBarID, "NavigationBarID") \
    LABEL(MarkerInfoPageAccessibility, saveButtonLabel, "Save") \
    END(MarkerInfoPageAccessibility) \
    HOLDER(StretchyHeaderViewAccessibility) \
    ID(StretchyHeaderViewAccessibility, cameraButtonID, "StretchyHeaderCameraID") \
    LABEL(StretchyHeaderViewAccessibility, saveButtonID, "Save") \
    ID(StretchyHeaderViewAccessibility, imageViewID, "StretchyHeaderImageID") \
    END(StretchyHeaderViewAccessibility) \
    HOLDER(ActivityPageAccessibility) \
    ID(ActivityPageAccessibility, viewID, "ActivityPage") \
    LABEL(ActivityPageAccessibility, titlePage, "Welcome!\nTap on your interests") \
    LABEL(ActivityPageAccessibility, notNowButtonLabel, "Not Now") \
    END(ActivityPageAccessibility) \
    HOLDER(ConsentsPageAccessibility) \
    ID(ConsentsPageAccessibility, viewID, "ConsentsPage") \
    ID(ConsentsPageAccessibility, permissionCellID, "PermissionCellID") \
    ID(ConsentsPageAccessibility, marketingTestViewID, "MarketingTestViewID") \
    LABEL(ConsentsPageAccessibility, continueButtonLabel, "Proceed\xE2\x80\x8B") \
    END(ConsentsPageAccessibility) \
    HOLDER(PushNotificationPermissionsPageAccessibility) \
    ID(PushNotificationPermissionsPageAccessibility, viewID, "PushNotificationPermissionsPage") \
    LABEL(PushNotificationPermissionsPageAccessibility, notNowButtonLabel, "Not Now") \
    END(PushNotificationPermissionsPageAccessibility) \
    HOLDER(RateReviewPageAccessibility) \
    ID(RateReviewPageAccessibility, viewID, "RateReviewsPage") \
    LABEL(RateReviewPageAccessibility, rateReviewButtonLabel, "Rate & Review") \
    END(RateReviewPageAccessibility) \
    HOLDER(OrviUINavigationBarAccessibility) \
    ID(OrviUINavigationBarAccessibility, viewID, "OrviUINavigationBar") \
    ID(OrviUINavigationBarAccessibility, doneButtonID, "Done") \
    ID(OrviUINavigationBarAccessibility, addButtonID, "Add") \
    ID(OrviUINavigationBarAccessibility, stopButtonID, "Stop") \
    LABEL(OrviUINavigationBarAccessibility, backButtonLabel, "Back") \
    END(OrviUINavigationBarAccessibility) \
    HOLDER(AISSetingsPageAccessibility) \
    ID(AISSetingsPageAccessibility, viewID, "AISSettingsPage") \
    LABEL(AISSetingsPageAccessibility, aisSwitch, "AIS Targets") \
    LABEL(AISSetingsPageAccessibility, VectorLenghtLabel, "Vector Length") \
    LABEL(AISSetingsPageAccessibility, collisionAlarmSwitch, "Collision sound alarm") \
    LABEL(AISSetingsPageAccessibility, SafeRangeLabel, "Safe range") \
    LABEL(AISSetingsPageAccessibility, TimeToIntersectLabel, "Time to intersect") \
    END(AISSetingsPageAccessibility) \
    HOLDER(PairedDevicesPageAccessibility) \
    ID(PairedDevicesPageAccessibility, PairedDevicesViewID, "PairedDevices") \
    ID(PairedDevicesPageAccessibility, ConnectDevicesViewID, "ConnectiDevices") \
    LABEL(PairedDevicesPageAccessibility, addDevice, "Add device") \
    LABEL(PairedDevicesPageAccessibility, nameField, "Name") \
    LABEL(PairedDevicesPageAccessibility, hostField, "Host") \
    LABEL(PairedDevicesPageAccessibility, portNumberField, "Port Number") \
    LABEL(PairedDevicesPageAccessibility, udp, "UDP") \
    LABEL(PairedDevicesPageAccessibility, tcp, "TCP") \
    LABEL(PairedDevicesPageAccessibility, saveButton, "Save") \
    LABEL(PairedDevicesPageAccessibility, settingsButton, "settingsButton") \
    LABEL(PairedDevicesPageAccessibility, deviceCell, "deviceCell") \
    LABEL(PairedDevicesPageAccessibility, pairedDeviceTitleLabel, "Paired Devices") \
    LABEL(PairedDevicesPageAccessibility, forgetDeviceLabel, "Forget device") \
    LABEL(PairedDevicesPageAccessibility, connectDeviceLabel, "Connect a Device") \
    LABEL(PairedDevicesPageAccessibility, editDeviceLabel, "Edit device") \
    END(PairedDevicesPageAccessibility) \
    HOLDER(AskUDSConsentAlertAccessibility) \
    LABEL(AskUDSConsentAlertAccessibility, titleAlert, "UDSConsentFirstAlertTitle") \
    LABEL(AskUDSConsentAlertAccessibility, descriptionAlert, "UDSConsentFirstAlertMessage") \
    UPPER(AskUDSConsentAlertAccessibility, allowButtonLabel, "Allow") \
    UPPER(AskUDSConsentAlertAccessibility, denyButtonLabel, "Deny") \
    END(AskUDSConsentAlertAccessibility) \
    HOLDER(AskStrongConfirmViewAccessibility) \
    ID(AskStrongConfirmViewAccessibility, viewID, "checkListIDView") \
    LABEL(AskStrongConfirmViewAccessibility, titleView, "You are deleting your data from our servers") \
    LABEL(AskStrongConfirmViewAccessibility, descriptionView, "All data will be deleted and syncing across your devices will not be possible.") \
    LABEL(AskStrongConfirmViewAccessibility, deleteRoutesButtonLabel, "Delete All Routes") \
    LABEL(AskStrongConfirmViewAccessibility, deleteMarkerButtonLabel, "Delete All Markers") \
    LABEL(AskStrongConfirmViewAccessibility, deleteTracksButtonLabel, "Delete All Tracks") \
    UPPER(AskStrongConfirmViewAccessibility, deleteButtonLabel, "delete") \
    LABEL(AskStrongConfirmViewAccessibility, backButtonLabel, "back") \
    END(AskStrongConfirmViewAccessibility) \
    HOLDER(FathomweaveLiveAccessibility) \
    LABEL(FathomweaveLiveAccessibility, closePromptButtonLabel, "00014 activity bar close butto") \
    END(FathomweaveLiveAccessibility) \
    HOLDER(UDSSyncStatus) \
    LABEL(UDSSyncStatus, UdsSyncStatusLabel, "Data sync is off") \
    ID(UDSSyncStatus, toolbarArchiveID, "ArchiveIdentifier") \
    END(UDSSyncStatus) \
    HOLDER(MapOptionAccessibility) \
    ID(MapOptionAccessibility, viewID, "MapOptionIDView") \
    LABEL(MapOptionAccessibility, title, "Advanced Map Options") \
    LABEL(MapOptionAccessibility, closeButton, "Stop") \
    LABEL(MapOptionAccessibility, overlaysCell, "Overlays") \
    LABEL(MapOptionAccessibility, easyViewCell, "Easy View") \
    LABEL(MapOptionAccessibility, aisSettingsLabel, "AIS Settings") \
    LABEL(MapOptionAccessibility, waterLevelCell, "Water Level") \
    LABEL(MapOptionAccessibility, shallowAreaCell, "Shallow Area") \
    LABEL(MapOptionAccessibility, depthShadingCell, "Depth Shading") \
    LABEL(MapOptionAccessibility, depthContoursCell, "Depth Contours") \
    LABEL(MapOptionAccessibility, fishingRangesCell, "Fishing Ranges") \
    LABEL(MapOptionAccessibility, fathomweaveDensityCell, "Fathomweave™ Density") \
    LABEL(MapOptionAccessibility, seabedAreasCell, "Seabed Areas") \
    LABEL(MapOptionAccessibility, communityEditsCell, "Community Edits") \
    LABEL(MapOptionAccessibility, harborloreCell, "Harborlore Community") \
    LABEL(MapOptionAccessibility, aisVectorLenghtCell, "Vector Lenght") \
    LABEL(MapOptionAccessibility, aisSafeRangeCell, "Safe Range") \
    LABEL(MapOptionAccessibility, aisTimeToIntersectCell, "Time to intersect") \
    END(MapOptionAccessibility)
// clang-format on

namespace brisel {

// Opens a struct and leaves its brace open, so the rows that follow in the table land inside it as
// members until the matching END. A row placed under another holder's HOLDER would be declared in
// that struct, while its definition in the implementation would still name the holder in the row's
// first argument, and the build would fail. Being a struct, it makes the getters public without an
// access label. The deleted constructor keeps the type a mere scope for static functions.
#define BRISEL_A11Y_HOLDER(holder) \
    struct holder {                \
        holder() = delete;
// One macro serves the ID, LABEL and UPPER rows, because the three kinds differ only in how the
// getter's body finds its text. The holder and text arguments are dropped here, so a declaration
// doesn't show whether its value is translated; the row or AccessibilityEntry::kind tells that.
// The getters are static members, so the same name can recur in different holders:
// loginButtonLabel has the key "Log in" in PreLoginPageAccessibility and "Login" in
// UserPageAccessibility. The same name twice in one holder doesn't compile. Callers get a
// reference to a string that lives until the program's statics are destroyed, so they needn't copy
// it.
#define BRISEL_A11Y_VALUE(holder, property, text) static const std::string& property();
// Closes the struct that HOLDER opened and adds the semicolon a type declaration needs; the table
// itself contains no punctuation between rows. The holder argument isn't used in this expansion.
// In the implementation both HOLDER and END are mapped to an empty macro, because the definitions
// there name their holder in full and need no enclosing braces.
#define BRISEL_A11Y_END(holder) \
    }                           \
    ;
// The expansion happens here, inside the namespace, although the table is defined above it: a
// macro belongs to no namespace, and its rows are turned into code only where it is used. For
// LoginPageAccessibility the four rows give a struct with a deleted constructor and two
// declarations, viewID() and nextButtonLabel(), followed by the closing brace. The value macro is
// passed three times, once for each kind of row. The three helper macros are undefined right
// after, so they don't reach including files, but the table macro has to stay defined because the
// implementation expands it again.
BRISEL_ACCESSIBILITY_TABLE(BRISEL_A11Y_HOLDER, BRISEL_A11Y_VALUE, BRISEL_A11Y_VALUE,
                           BRISEL_A11Y_VALUE, BRISEL_A11Y_END)
#undef BRISEL_A11Y_HOLDER
#undef BRISEL_A11Y_VALUE
#undef BRISEL_A11Y_END

enum class AccessibilityKind { Identifier, Label, UpperCasedLabel };

// Describes one row of the table. AccessibilityEntries fills it by position, so the order of the
// fields is part of the contract: swapping two of the const char* fields would still compile and
// silently mix up their contents. An entry owns nothing, since its strings are literals and its
// getter is a function, so it can be copied freely and outlive any container. The row for the
// login page's button gives "LoginPageAccessibility", "nextButtonLabel", UpperCasedLabel, "Next"
// and the address of LoginPageAccessibility::nextButtonLabel.
struct AccessibilityEntry {
    // The struct's name as the preprocessor spells it from the row, so renaming a holder in the
    // table changes this string as well. It repeats for all entries of one holder, and these stand
    // next to each other because the list follows the table.
    const char* holder;
    // The getter's name, again spelled from the row. It isn't unique alone, since viewID occurs in
    // many holders; holder and property together are, because a struct can't declare the same
    // getter twice.
    const char* property;
    // Tells what read() does with text: an Identifier is returned as written, a Label is
    // translated, and an UpperCasedLabel is translated and then put in upper case. It follows from
    // the macro used in the row and not from the property's name, so don't infer it from a suffix:
    // cancelButtonLabel of DownloadSquareAccessibility is an Identifier, while nicknameSwitchID of
    // PrivacyPageAccessibility is a Label.
    AccessibilityKind kind;
    // This is the text before any lookup or change of case, so it can differ from what read()
    // returns: the deleteButtonLabel of AskStrongConfirmViewAccessibility has "delete" here and
    // reads as "DELETE" when the key has no translation. It doesn't identify an entry, as several
    // rows share a key; "Save", for one, appears under several holders.
    const char* text;  // the identifier, or the label's key
    // Points at a static member function, so it is an ordinary function pointer and is called
    // without an object, as entry.read(). For both label kinds the first call does the lookup,
    // whether it comes through this pointer or by the getter's name, and later calls return the
    // same string. Going through the entries without calling read() therefore looks nothing up,
    // while calling it on every entry loads every label.
    const std::string& (*read)();
};

// Every value of every holder, in declaration order.
const std::vector<AccessibilityEntry>& AccessibilityEntries();

// Upper case of UTF-8 text: ASCII and the Latin-1 letters; anything else kept.
std::string UpperCasedLabel(const std::string& text);

}  // namespace brisel
