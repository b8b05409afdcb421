#pragma once

// The traits a screen is shown with: light or dark, the size classes of the
// two axes, the idiom and the scale. A window holds them and hands changes to
// its controllers.

namespace host {

enum class UserInterfaceStyle { Unspecified = 0, Light = 1, Dark = 2 };
enum class SizeClass { Unspecified = 0, Compact = 1, Regular = 2 };
enum class TraitIdiom { Unspecified = -1, Phone = 0, Pad = 1 };

struct TraitCollection {
    UserInterfaceStyle userInterfaceStyle = UserInterfaceStyle::Light;
    SizeClass horizontalSizeClass = SizeClass::Compact;
    SizeClass verticalSizeClass = SizeClass::Regular;
    TraitIdiom idiom = TraitIdiom::Phone;
    double displayScale = 3;
    friend bool operator==(const TraitCollection&, const TraitCollection&) = default;

    // A phone in portrait, or a pad (regular both ways).
    static TraitCollection phone() { return {}; }
    static TraitCollection pad() {
        return {UserInterfaceStyle::Light, SizeClass::Regular, SizeClass::Regular, TraitIdiom::Pad,
                2};
    }
    // Whether the colours a view resolves depend on what changed.
    bool hasDifferentColorAppearance(const TraitCollection& other) const {
        return userInterfaceStyle != other.userInterfaceStyle;
    }
};

}  // namespace host
