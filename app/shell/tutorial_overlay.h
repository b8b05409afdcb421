#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/graphics/host_image.h"
#include "host/view/host_view.h"

// Tutorial overlays: a transparent full-screen view over a screen with a
// picture, a short text, an arrow at one control (the bound view) and, for
// some types, a Skip button. The presentation shows one at a time, fades it
// in and out, holds the application status's tutorial bit while it is up
// and remembers which types were completed. Its master switch answers NO,
// and while it does every type counts as completed. Main thread.
namespace host {
class ImageView;
class Label;
class ViewController;
}  // namespace host

namespace brisel {

class OrviUIButton;
class TutorialOverlay;

class TutorialOverlayDelegate {
public:
    virtual ~TutorialOverlayDelegate() = default;
    virtual void tutorialOverlayDidSkip(TutorialOverlay& overlay) = 0;
};

inline constexpr int kTutorialOverlayZoomIn = 1;
inline constexpr int kTutorialOverlayTapBanner = 2;

class TutorialOverlay : public host::View {
public:
    static constexpr double kArrowMarginPt = 30;
    static constexpr double kFadeDurationS = 0.5;

    explicit TutorialOverlay(const host::Rect& frame);

    // "TutorialOverlay_" and the type: the user-defaults key of a completed type.
    static std::string keyFromType(int type);

    int type = 0;
    // Not owned.
    std::weak_ptr<TutorialOverlayDelegate> delegate;
    host::ImageRef centerImage;
    std::optional<std::string> centerText;
    host::ImageRef arrowImage;
    // 0 none, 1 left, 2 right, 3 up, 4 down.
    int arrowPosition = 0;
    // 1 left edge, 2 right edge, 3 top edge, 4 bottom edge, 5 centre.
    int tutorialImagePosition = 0;
    // Not owned: a control of the presenting screen.
    std::weak_ptr<host::View> bindView;
    bool isSkipButton = false;
    std::function<void()> completionBlock;

    double tutorialImagePositionOffset() const { return offset_; }
    // Lays the picture out again at once.
    void setTutorialImagePositionOffset(double offset);

    void updateAll();
    void onFadeIn();
    void onFadeOut(std::function<void()> completion);
    void skipButtonPressed();
    // Origin (x, y), reaching to the superview's far edges.
    void changeViewOffset(double x, double y);

    // Touches on the overlay itself go through to the screen below.
    host::View* hitTest(host::Point p, const host::Event* event) override;
    void layoutSubviews() override;

    const std::shared_ptr<OrviUIButton>& skipButton() const { return skipButton_; }
    const std::shared_ptr<host::ImageView>& centerImageView() const { return centerImageView_; }
    const std::shared_ptr<host::ImageView>& arrowImageView() const { return arrowImageView_; }
    const std::shared_ptr<host::Label>& centerLabel() const { return centerLabel_; }

private:
    void addSkipButton();
    void addCenterImageView();
    void addCenterLabel();
    void addArrow();
    void rotateArrowIfNeeded();
    void layoutTutorialImage();
    void layoutArrow(host::Point pictureCentre);

    double offset_ = 0;
    std::shared_ptr<OrviUIButton> skipButton_;
    std::shared_ptr<host::ImageView> centerImageView_;
    std::shared_ptr<host::ImageView> arrowImageView_;
    std::shared_ptr<host::Label> centerLabel_;
};

class TutorialOverlayCreator {
public:
    // Types 1 (zoom in) and 2 (tap the banner); null for any other. The
    // overlay covers the controller's view; the info dictionary is unused.
    static std::shared_ptr<TutorialOverlay> tutorialWithType(
        int type, host::ViewController& controller,
        const std::shared_ptr<TutorialOverlayDelegate>& delegate,
        const std::shared_ptr<host::View>& bindView, double tutorialImageOffset,
        std::function<void()> completionBlock);
};

class TutorialOverlayPresentation {
public:
    static TutorialOverlayPresentation& sharedInstance();

    // Nothing while an overlay is active, or for a type without overlay.
    void showTutorialWithType(int type, host::ViewController& controller,
                              const std::shared_ptr<TutorialOverlayDelegate>& delegate,
                              const std::shared_ptr<host::View>& bindView,
                              double tutorialImageOffset, std::function<void()> completionBlock);
    // Clears the tutorial status at once, fades the overlay out and runs its
    // completion block without waiting for the fade.
    void dismissTutorial();
    void dismissTutorialWithType(int type);
    void setCompletedTutorialWithType(int type);
    bool isTutorialCompletedWithType(int type) const;
    // The master switch: overlays are off in the app; a test may turn them
    // on to see the lessons its screen would show.
    bool isTutorialEnabled() const { return enabledForTests_; }
    bool isActive() const { return active_; }
    bool isActiveWithType(int type) const;
    const std::shared_ptr<TutorialOverlay>& currentTutorial() const { return overlay_; }
    void setTutorialImagePositionOffset(double offset);

    // Forgets the overlay and turns the master switch off again, so that
    // each test starts with none.
    void ResetForTests();
    void setTutorialEnabledForTests(bool enabled) { enabledForTests_ = enabled; }

private:
    TutorialOverlayPresentation() = default;

    std::shared_ptr<TutorialOverlay> overlay_;
    bool active_ = false;
    bool enabledForTests_ = false;
};

}  // namespace brisel
