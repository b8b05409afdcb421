#pragma once
// A resource folder for the settings tests, with the font files a language's
// script needs present or not. The 2D engine only checks that the files
// exist, so they are empty.

#include <fstream>
#include <string>

#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/platform/uni/uni_string.h"
#include "tests/support/temp_dir.h"

class SettingsResourceFolder {
public:
    // Fonts lie in the folder's "fonts/" subfolder.
    static constexpr unsigned kContentWithFonts =
        Orvane::OrvGlobalSettings::kResEngineResources | Orvane::OrvGlobalSettings::kResFonts;

    SettingsResourceFolder(bool withCjkFont, bool withOtherFont) {
        std::filesystem::create_directories(mDir / "fonts");
        if (withCjkFont) Touch("fonts/unifont.ttf");
        if (withOtherFont) Touch("fonts/DejaVuSans.ttf");
    }

    UNI::String Path() const { return UNI::String(mDir.path().string()); }

    // Makes this the settings' (and so the 2D engine's) resource folder.
    void Install() const {
        Orvane::OrvGlobalSettings::GetInstance().SetResourcePath(Path(), kContentWithFonts);
    }

private:
    void Touch(const std::string& name) { std::ofstream(mDir / name).put('\0'); }

    testsupport::TempDir mDir;
};
