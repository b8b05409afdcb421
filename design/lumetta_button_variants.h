#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "design/lumetta_buttons.h"

// The eleven button classes. Each but ErrorButton has its own style
// (applyStyle), and most lock parts of their look: their overrides of the
// platform's setters ignore what a caller assigns, replace it with a fixed
// value, or store a title colour for the normal state whatever state is
// named. Colours come from the palettes at each use, never cached.
//
//   Icon                          clear, no title, image set for all states
//   Plain, Text                   no fill (background locked to clear)
//   Filled: Primary, Secondary,
//           FilledDestructive, ErrorButton   filled, pressed and disabled looks
//   Stroke: OutLinedDestructive, OutLinedGeneric   white with a 2-point border
//
// Getters are the platform's.

namespace lumetta {

// A round-ended icon button: clear, no insets, image centred. It never shows
// a title: titles, title colours and per-state images are ignored; its
// image is set with setImage(image) for every state at once.
class Icon : public Buttons {
public:
    using Buttons::Buttons;

    // The image for the disabled, selected, normal and highlighted states;
    // none clears all four.
    void setImage(host::ImageRef image);
    // Touches on or off, alpha 1 or 0.6; the enabled property is not touched.
    void enableButton(bool enable);
    void enableButtonWithEnable(bool enable) { enableButton(enable); }
    // Reading gives the layer's border width; any assignment sets 2 (the
    // layer's default border colour then shows).
    double borderWidth() const;
    void setBorderWidth(double ignored);

    void setTitle(std::optional<std::string> title,
                  std::uint32_t state = host::ControlStateNormal) override;
    void setTitleColor(std::optional<host::Color> color,
                       std::uint32_t state = host::ControlStateNormal) override;
    void setImage(host::ImageRef image, std::uint32_t state) override;
    void setButtonSize(ButtonSize size) override;

protected:
    void applyStyle() override;
};

// No fill: any background assigned is replaced by clear; images, background
// images and title shadow colours are ignored.
class Plain : public Buttons {
public:
    using Buttons::Buttons;
    void setBackgroundColor(std::optional<host::Color> color) override;
    void setImage(host::ImageRef image, std::uint32_t state = host::ControlStateNormal) override;
    void setBackgroundImage(host::ImageRef image,
                            std::uint32_t state = host::ControlStateNormal) override;
    void setTitleShadowColor(std::optional<host::Color> color,
                             std::uint32_t state = host::ControlStateNormal) override;

protected:
    void applyStyle() override;
};

// A plain button with its title in the primary blue (darker when pressed).
class Text : public Plain {
public:
    using Plain::Plain;

protected:
    void applyStyle() override;
};

// The base of the filled buttons: images, background images and title
// shadow colours are ignored.
class Filled : public Buttons {
public:
    using Buttons::Buttons;
    void setImage(host::ImageRef image, std::uint32_t state = host::ControlStateNormal) override;
    void setBackgroundImage(host::ImageRef image,
                            std::uint32_t state = host::ControlStateNormal) override;
    void setTitleShadowColor(std::optional<host::Color> color,
                             std::uint32_t state = host::ControlStateNormal) override;

protected:
    void applyStyle() override;
};

// A filled button with a pressed colour and a disabled look: highlighting
// sets the opaque pressed or normal colour (also when disabled); enabling
// sets alpha 1, disabling 0.4, on the background, the normal-state title
// colour and the title label (set, not multiplied). A title colour for any
// state is stored for the normal state.
class FilledWithStates : public Filled {
public:
    using Filled::Filled;
    void setTitleColor(std::optional<host::Color> color,
                       std::uint32_t state = host::ControlStateNormal) override;
    void setHighlighted(bool highlighted) override;
    void setEnabled(bool enabled) override;
    void setButtonSize(ButtonSize size) override;

protected:
    virtual host::Color normalColor() const = 0;
    virtual host::Color pressedColor() const = 0;
};

class Primary : public FilledWithStates {
public:
    using FilledWithStates::FilledWithStates;

protected:
    void applyStyle() override;
    host::Color normalColor() const override;
    host::Color pressedColor() const override;
};

class Secondary : public FilledWithStates {
public:
    using FilledWithStates::FilledWithStates;

protected:
    void applyStyle() override;
    host::Color normalColor() const override;
    host::Color pressedColor() const override;
};

class FilledDestructive : public FilledWithStates {
public:
    using FilledWithStates::FilledWithStates;

protected:
    void applyStyle() override;
    host::Color normalColor() const override;
    host::Color pressedColor() const override;
};

// Looks and behaves exactly like FilledDestructive.
class ErrorButton : public FilledDestructive {
public:
    using FilledDestructive::FilledDestructive;
};

// The base of the outlined buttons (no border of its own): images,
// background images and title shadow colours are ignored.
class Stroke : public Buttons {
public:
    using Buttons::Buttons;
    void setImage(host::ImageRef image, std::uint32_t state = host::ControlStateNormal) override;
    void setBackgroundImage(host::ImageRef image,
                            std::uint32_t state = host::ControlStateNormal) override;
    void setTitleShadowColor(std::optional<host::Color> color,
                             std::uint32_t state = host::ControlStateNormal) override;

protected:
    void applyStyle() override;
};

// White with a red border and title, whatever is assigned: background
// white, title colour common red for the normal state, border colour red.
class OutLinedDestructive : public Stroke {
public:
    using Stroke::Stroke;
    // Reading gives the layer's; any assignment sets 2.
    double borderWidth() const;
    void setBorderWidth(double ignored);
    // Reading gives the layer's (none when clear); assigning sets red.
    std::optional<host::Color> borderColor() const;
    void setBorderColor(std::optional<host::Color> ignored);

    void setBackgroundColor(std::optional<host::Color> color) override;
    void setTitleColor(std::optional<host::Color> color,
                       std::uint32_t state = host::ControlStateNormal) override;
    void setButtonSize(ButtonSize size) override;

protected:
    void applyStyle() override;
};

// White with a blue border and title; takes the border colour assigned
// (none clears it) and stores a title colour for the normal state.
class OutLinedGeneric : public Stroke {
public:
    using Stroke::Stroke;
    double borderWidth() const;
    void setBorderWidth(double ignored);
    // The layer's border colour; none when it has none (a clear colour).
    std::optional<host::Color> borderColor() const;
    void setBorderColor(std::optional<host::Color> color);

    void setTitleColor(std::optional<host::Color> color,
                       std::uint32_t state = host::ControlStateNormal) override;
    void setButtonSize(ButtonSize size) override;

protected:
    void applyStyle() override;
};

}  // namespace lumetta
