#pragma once

#include <memory>
#include <string>

#include "host/view/host_view.h"

// A progress overlay over a view: it covers the view, swallows its touches
// and shows, in a dark rounded box at its centre, a spinning wheel
// (indeterminate mode) or a bar (determinate mode), a bold label and a
// smaller details text. Shown and hidden with an optional fade
// (kFadeS on the clock); a hidden overlay leaves its view when the fade ends
// and is no longer found on it. Main thread.

namespace host {

class ActivityIndicatorView;
class Label;
class ProgressView;

class ProgressOverlay : public View {
public:
    enum class Mode { Indeterminate, Determinate };
    static constexpr double kFadeS = 0.3;
    static constexpr double kMarginPt = 20;

    explicit ProgressOverlay(const Rect& frame);
    ~ProgressOverlay() override;

    // A new overlay covering the view (its bounds, resizing with it), in
    // front of its subviews.
    static std::shared_ptr<ProgressOverlay> showOverlayAddedTo(View& view, bool animated);
    // Hides the front-most overlay of the view that is not hiding already;
    // false when there is none.
    static bool hideOverlayForView(View& view, bool animated);
    // The front-most overlay of the view that is not hiding, or none.
    static std::shared_ptr<ProgressOverlay> overlayForView(const View& view);

    void show(bool animated);
    void hide(bool animated);
    bool isHiding() const { return hiding_; }

    Mode mode() const { return mode_; }
    void setMode(Mode mode);
    double progress() const;
    void setProgress(double progress);
    const std::string& labelText() const;
    void setLabelText(std::string text);
    const std::string& detailsText() const;
    void setDetailsText(std::string text);

    // The parts, for drawing and tests.
    const std::shared_ptr<View>& box() const { return box_; }
    const std::shared_ptr<ActivityIndicatorView>& indicator() const { return indicator_; }
    const std::shared_ptr<ProgressView>& bar() const { return bar_; }
    const std::shared_ptr<Label>& label() const { return label_; }
    const std::shared_ptr<Label>& detailsLabel() const { return details_; }

    void layoutSubviews() override;

private:
    Mode mode_ = Mode::Indeterminate;
    bool hiding_ = false;
    std::shared_ptr<View> box_;
    std::shared_ptr<ActivityIndicatorView> indicator_;
    std::shared_ptr<ProgressView> bar_;
    std::shared_ptr<Label> label_;
    std::shared_ptr<Label> details_;
};

}  // namespace host
