#pragma once

#include <memory>
#include <string>

#include "host/controller/host_view_controller.h"
#include "host/graphics/host_image.h"

// A small tip balloon: a yellow-framed view with a picture and an optional
// line of text, shown in a popover next to the control it describes and
// closed by a tap on it. Its owner supplies picture, text, size and
// placement. The view comes from the interface file
// "BalloonTipsViewController", a builder in the host's screen registry that
// connects the three outlets to the controller it is given.
namespace host {
class ImageView;
class Label;
}  // namespace host

namespace brisel {

class BalloonTipsDelegate {
public:
    virtual ~BalloonTipsDelegate() = default;
    virtual void balloonTipsTapped() = 0;
};

class BalloonTipsViewController : public host::ViewController {
public:
    static constexpr const char* kInterfaceFile = "BalloonTipsViewController";
    static constexpr double kBorderWidthPt = 4;
    static constexpr double kCornerRadiusPt = 15;

    // Registers the interface file's builder (again, when the registry was cleared).
    static void RegisterInterfaceFile();
    // The balloon of the interface file.
    static std::shared_ptr<BalloonTipsViewController> LoadFromInterfaceFile();

    // The outlets the interface file connects.
    std::shared_ptr<host::ImageView> imageForTip;
    std::shared_ptr<host::View> contentView;
    std::shared_ptr<host::Label> labelForTip;
    // Held by the balloon; none by default.
    std::shared_ptr<BalloonTipsDelegate> delegate;

    // Both need the view loaded (the owner calls loadViewIfNeeded first).
    virtual void setImageForTipWithImage(host::ImageRef image);
    virtual void setTextLabelWithText(const std::string& text);

    void loadView() override;
    void viewDidLoad() override;
    // A touch anywhere on the balloon tells the delegate, then goes on.
    void touchesBegan(const host::TouchList& touches, const host::Event* event) override;
};

}  // namespace brisel
