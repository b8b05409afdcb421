#pragma once

// The app's global look of the platform's bars, controls, cells and progress
// views, set once at launch before the first screen is shown: views shown
// afterwards take it (navigation bars and toolbars only inside the app's
// navigation controller). It first makes the design system's colour
// catalogue findable, so that named colours come from it.
namespace host {
class Bundle;
}

namespace brisel {

class OrviUIAppearanceConfig {
public:
    OrviUIAppearanceConfig() = delete;
    // The progress images are looked up in `images` (the main bundle when null).
    static void configureUIAppearance(const host::Bundle* images = nullptr);
};

}  // namespace brisel
