#pragma once

// The traits a screen is shown with: light or dark, the size classes of the
// two axes, the idiom, the scale and the user's text size (Dynamic Type). A
// window holds them and hands changes to its controllers; the process keeps
// one current set, which colours and fonts resolve against when no traits
// are given.

namespace host {

enum class UserInterfaceStyle { Unspecified = 0, Light = 1, Dark = 2 };
enum class SizeClass { Unspecified = 0, Compact = 1, Regular = 2 };
enum class TraitIdiom { Unspecified = -1, Phone = 0, Pad = 1 };

// The user's preferred text size, smallest first; Large is the default.
enum class ContentSizeCategory {
    ExtraSmall = 0,
    Small,
    Medium,
    Large,
    ExtraLarge,
    ExtraExtraLarge,
    ExtraExtraExtraLarge,
    AccessibilityMedium,
    AccessibilityLarge,
    AccessibilityExtraLarge,
    AccessibilityExtraExtraLarge,
    AccessibilityExtraExtraExtraLarge,
};
inline constexpr int kContentSizeCategoryCount = 12;

struct TraitCollection {
    UserInterfaceStyle userInterfaceStyle = UserInterfaceStyle::Light;
    SizeClass horizontalSizeClass = SizeClass::Compact;
    SizeClass verticalSizeClass = SizeClass::Regular;
    TraitIdiom idiom = TraitIdiom::Phone;
    double displayScale = 3;
    ContentSizeCategory preferredContentSizeCategory = ContentSizeCategory::Large;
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

    // The process's current traits (a phone in light mode at the default
    // text size until set); safe from any thread.
    static TraitCollection current();
    static void setCurrent(const TraitCollection& traits);
};

// Sets the current traits for a scope and puts the earlier ones back.
class ScopedCurrentTraits {
public:
    explicit ScopedCurrentTraits(const TraitCollection& traits)
        : previous_(TraitCollection::current()) {
        TraitCollection::setCurrent(traits);
    }
    ~ScopedCurrentTraits() { TraitCollection::setCurrent(previous_); }
    ScopedCurrentTraits(const ScopedCurrentTraits&) = delete;
    ScopedCurrentTraits& operator=(const ScopedCurrentTraits&) = delete;

private:
    TraitCollection previous_;
};

}  // namespace host
