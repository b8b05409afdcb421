#pragma once

#include <memory>

#include "host/ui/host_value_controls.h"
#include "host/view/host_color.h"
#include "host/view/host_view.h"

// Three small views screens all over the app use: a progress bar that runs
// endlessly while a task without a measurable end goes on, a view filled
// with a diagonal two-colour gradient, and a round or square selection mark
// built from its interface file "RadioButton". Main thread.
namespace host {
class Timer;
}  // namespace host

namespace brisel {

class InfiniteProgressView : public host::ProgressView {
public:
    static constexpr double kTickS = 0.03;
    static constexpr double kStep = 0.03;

    explicit InfiniteProgressView(const host::Rect& frame = {});
    ~InfiniteProgressView() override;

    // Resets the bar to empty in the app's colours; a bar already running
    // keeps its one timer. The running timer keeps the view alive.
    void startAnimating();
    // Only a running bar stops and hides.
    void stopAnimating();
    // The timer's step: a sweep from empty to full, then empty again.
    void updateProgressView();
    bool isAnimating() const { return isAnimating_; }
    const std::shared_ptr<host::Timer>& progressBarTimer() const { return progressBarTimer_; }

private:
    std::shared_ptr<host::Timer> progressBarTimer_;
    bool isAnimating_ = false;
};

// Both colours are clear at creation; a change lays the view out again,
// which puts one fresh gradient layer under everything else.
class GradientView : public host::View {
public:
    explicit GradientView(const host::Rect& frame = {});
    host::Color startColor() const { return startColor_; }
    host::Color endColor() const { return endColor_; }
    void setStartColor(host::Color color);
    void setEndColor(host::Color color);
    void layoutSubviews() override;

private:
    host::Color startColor_ = host::Color::clearColor();
    host::Color endColor_ = host::Color::clearColor();
};

class RadioButton : public host::View {
public:
    static constexpr const char* kNibName = "RadioButton";

    // The interface file fills the outlets; it is registered on first use
    // unless the app registered its own.
    explicit RadioButton(const host::Rect& frame = {});

    const std::shared_ptr<host::View>& container() const { return container_; }
    void setContainer(std::shared_ptr<host::View> view) { container_ = std::move(view); }
    const std::shared_ptr<host::View>& check() const { return check_; }
    void setCheck(std::shared_ptr<host::View> view) { check_ = std::move(view); }
    const std::shared_ptr<host::View>& radio() const { return radio_; }
    void setRadio(std::shared_ptr<host::View> view) { radio_ = std::move(view); }

    bool isOn() const { return on_; }
    // The mark and the ring take the selected or deselected colours.
    void setOn(bool on);
    host::Color backGroundSelectedColor() const { return selectedColor_; }
    void setBackGroundSelectedColor(host::Color color) { selectedColor_ = color; }
    host::Color backGroundDeselectedColor() const { return deselectedColor_; }
    void setBackGroundDeselectedColor(host::Color color) { deselectedColor_ = color; }
    bool isRounded() const { return isRounded_; }
    // True makes the ring and the mark circles; false only records it.
    void setIsRounded(bool rounded);

private:
    std::shared_ptr<host::View> container_;
    std::shared_ptr<host::View> check_;
    std::shared_ptr<host::View> radio_;
    bool on_ = false;
    host::Color selectedColor_;
    host::Color deselectedColor_ = host::Color::clearColor();
    bool isRounded_ = false;
};

}  // namespace brisel
