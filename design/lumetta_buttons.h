#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/ui/host_button.h"

// The base of every design-system button: a system button with three
// standard heights, pill-shaped corners, standard content insets, titles in
// the headline text style, actions given as blocks, and an activity
// indicator inside the button for work in progress. It draws no colours of
// its own; the variants (lumetta_button_variants.h) override applyStyle().
//
// Ways a button comes into being, and which of them style it:
//   Buttons::make<T>()        styled (the platform's system-button factory)
//   Buttons::make<T>(size)    sized, then styled
//   std::make_shared<T>(rect) not styled (buttonSize 48, the platform's look)
//   Buttons::decoded<T>(rect) styled (a button read from an interface file)
//   prepareForInterfaceBuilder() styles it again (the design tool's preview)
// Changing the size, the title, the enabled state or the highlight never
// styles it again.

namespace host {
class LayoutConstraint;
}

namespace lumetta {

class Buttons : public host::Button {
public:
    enum class ButtonSize : int { large = 0, medium = 1, small = 2 };
    // The size of a raw value; none outside 0 to 2.
    static std::optional<ButtonSize> ButtonSizeFromRawValue(int raw);

    // The holder of one action: registered as the control's target, it
    // runs its block on a later turn of the main queue.
    class ClosureSleeve : public std::enable_shared_from_this<ClosureSleeve> {
    public:
        explicit ClosureSleeve(std::function<void()> closure) : closure(std::move(closure)) {}
        std::function<void()> closure;
        // Schedules the block on the main queue, keeping the holder alive
        // until it has run.
        void invoke();
    };

    static constexpr int kActivityIndicatorTag = 808404;
    static constexpr double kDefaultHeightPt = 48;

    explicit Buttons(const host::Rect& frame = {});
    ~Buttons() override;

    // init(): a new system button of the class, styled.
    template <typename T>
    static std::shared_ptr<T> make() {
        auto button = std::make_shared<T>();
        static_cast<Buttons&>(*button).applyStyle();
        return button;
    }
    // init(size:): sized, then styled.
    template <typename T>
    static std::shared_ptr<T> make(ButtonSize size) {
        auto button = std::make_shared<T>();
        button->setButtonSize(size);
        static_cast<Buttons&>(*button).applyStyle();
        return button;
    }
    // init(coder:): a button read from an interface file, styled.
    template <typename T>
    static std::shared_ptr<T> decoded(const host::Rect& frame) {
        auto button = std::make_shared<T>(frame);
        static_cast<Buttons&>(*button).applyStyle();
        return button;
    }

    virtual void prepareForInterfaceBuilder();

    // 48, 40 and 32 points; a raw value outside the sizes (only reachable
    // through a cast) gives the large height.
    static double getButtonHeight(ButtonSize size);
    static double getButtonHeightWithSize(ButtonSize size) { return getButtonHeight(size); }

    // The button's height in points (48 until a size is set).
    double buttonSize() const { return buttonSize_; }
    // Resizes the button: height constraint, frame height and corner radius;
    // it does not style the button again (the content insets stay). The
    // height constraint of an earlier call is deactivated, so sizes never
    // conflict. A raw value outside the sizes is ignored.
    virtual void setButtonSize(ButtonSize size);
    void setButtonSizeWithSize(ButtonSize size) { setButtonSize(size); }
    // The height constraint of the last setButtonSize (null before one).
    const std::shared_ptr<host::LayoutConstraint>& heightConstraint() const {
        return heightConstraint_;
    }

    // The title for the state, then the title label in the headline style.
    void setTitle(std::optional<std::string> title,
                  std::uint32_t state = host::ControlStateNormal) override;

    // Attaches a block for the events. Every action registered before for
    // touch-up-inside is removed first, whatever events this one is for;
    // the block runs on a later turn of the main queue, never inside the
    // event. Holders live as long as the button.
    void addAction(std::uint32_t events, std::function<void()> action);
    void addActionFor(std::uint32_t events, std::function<void()> action) {
        addAction(events, std::move(action));
    }

    // Starts (true) or stops (false) the activity indicator. Starting sets
    // an empty disabled-state title, disables the button at alpha 0.6,
    // hides its image and adds a spinning indicator in the title colour at
    // its centre; each call adds one. Stopping shows the title and image,
    // enables the button at alpha 1, removes one indicator and gives back
    // the disabled-state title that the first start replaced.
    void loadingIndicator(bool on);

    void layoutSubviews() override;

protected:
    // The base style, with h the button's height: exclusive touch, not
    // opaque, content insets 8, h/2, 8, h/2, no clipping, frame height h,
    // corner radius h/2. Internal to the design system: the variants
    // override it, callers style through the construction paths above.
    virtual void applyStyle();
    void setTitleFontToButtonStyle();

private:
    double buttonSize_ = kDefaultHeightPt;
    std::shared_ptr<host::LayoutConstraint> heightConstraint_;
    std::vector<std::shared_ptr<ClosureSleeve>> sleeves_;
    // The disabled-state title as last set by a caller (none: not set), and
    // the one a start of the indicator replaced.
    std::optional<std::string> disabledTitle_;
    std::optional<std::optional<std::string>> replacedDisabledTitle_;
};

}  // namespace lumetta
