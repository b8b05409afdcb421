/*
 * Builds the row of toolbar buttons from the data source's descriptions and gives each button a
 * background picture per look. Setting a data source starts the build, which sizes and places the
 * buttons, registers their pictures and hooks their taps. Each button carries its index as its
 * tag, and a tap posts that index to the notification center, so the toolbar needs no knowledge of
 * who answers. Selected and outlined are kept exclusive by the button's two setters, because no
 * picture is registered for both at once.
 */
#include "app/chart/views/main_toolbar.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "app/ui/orvi_small_views.h"
#include "app/ui/orvi_ui_color.h"
#include "app/ui/stand_in_images.h"
#include "design/lumetta_palettes.h"
#include "host/foundation/host_notification_center.h"
#include "host/graphics/host_graphics_context.h"
#include "host/graphics/host_path.h"

namespace brisel {
namespace {

// Heights and widths in points; the heights apply to a button that is not as tall as the bar, the
// widths to one that asks for a fixed width.
constexpr double kPadButtonHeight = 43;
constexpr double kPhoneButtonHeight = 29;
constexpr double kPadFixedWidth = 106;
constexpr double kPhoneFixedWidth = 76;

constexpr double kNormalLeftCap = 4;
constexpr double kSelectedLeftCap = 6;

// The three looks of one button: normal, selected and outlined.
struct ButtonPictures {
    const char* normal;
    const char* selected;
    const char* outlined;
};

// The suffixes mean different looks in the two families: "_enabled" is selected for the track
// button but normal for the others, and "_active" is outlined here but selected there. Go by the
// position in the struct; DrawToolbarImage decodes the names by the same rule.
constexpr ButtonPictures kTrackPictures{"start_track_button_inactive", "start_track_button_enabled",
                                        "start_track_button_active"};
constexpr ButtonPictures kLeftPictures{"00606_mainscreen_menu_left_enabled",
                                       "00606_mainscreen_menu_left_active",
                                       "00606_mainscreen_menu_left_selected"};
constexpr ButtonPictures kRightPictures{"00606_mainscreen_menu_right_enabled",
                                        "00606_mainscreen_menu_right_active",
                                        "00606_mainscreen_menu_right_selected"};
constexpr ButtonPictures kCentrePictures{"00607_segmented_control_center_enabled",
                                         "00607_segmented_control_center_active",
                                         "00607_segmented_control_center_selected"};

// Leaves a single stretchable column after the left cap: a picture 40 points wide with a cap of 4
// gets a right inset of 35. The inset stops at zero for a picture narrower than the cap, and a
// missing picture stays null.
host::ImageRef Stretchable(const std::string& name, double leftCap) {
    host::ImageRef image = ToolbarImage(name);
    if (!image) return nullptr;
    // A left cap of n points keeps n points on the left and the rest but the
    // one stretched column on the right.
    const double right = std::max(0.0, image->size().width - leftCap - 1);
    return image->withCapInsets(host::EdgeInsets{0, leftCap, 0, right});
}

// The stand-in pictures: a segment of the bar for the plain buttons (the
// first rounded on the left, the last on the right), a disc-ended pill for
// the track button; normal dark, selected blue, outlined with a blue ring.
host::ImageRef DrawToolbarImage(const std::string& name) {
    const bool track = name.rfind("start_track_button", 0) == 0;
    const bool left = name.find("_left_") != std::string::npos;
    const bool right = name.find("_right_") != std::string::npos;
    const bool selected = track ? name.ends_with("_enabled") : name.ends_with("_active");
    const bool outlined = track ? name.ends_with("_active") : name.ends_with("_selected");
    const double w = track ? 76 : 40;
    const double h = track ? 35 : 29;
    host::GraphicsContext c({w, h}, 2.0);
    if (!c.isValid()) return nullptr;
    const host::Color dark = host::Color::rgba(0.13, 0.17, 0.22, 0.94);
    const host::Color fill = selected ? lumetta::CommonPalette::blue() : dark;
    const double radius = track ? h / 2 : 6;
    // A plain segment runs square into its neighbours: its rounded ends are
    // only the bar's outer ones.
    double left0 = 0.5;
    double right0 = w - 0.5;
    // Pushing an inner edge out by the radius puts its rounded corners outside the picture. A
    // centre segment 40 points wide has its body from -5.5 to 45.5, so only straight edges show.
    if (!track && !left) left0 -= radius;
    if (!track && !right) right0 += radius;
    const host::Rect body(left0, 0.5, right0 - left0, h - 1);
    c.clipToRect(host::Rect(0, 0, w, h));
    c.setFillColor(fill);
    c.fillPath(host::Path::roundedRect(body, radius));
    c.setStrokeColor(outlined ? lumetta::CommonPalette::blue() : host::Color::rgba(1, 1, 1, 0.35));
    c.setLineWidth(outlined ? 2 : 1);
    // The stroke is centred on its path, so the 2-point ring moves in by another half point to lie
    // wholly inside the picture, covering 0 to 2 where the thin line covers 0 to 1.
    const double inset = outlined ? 0.5 : 0;
    const host::Rect ring(left0 + inset, 0.5 + inset, right0 - left0 - 2 * inset,
                          h - 1 - 2 * inset);
    c.strokePath(host::Path::roundedRect(ring, radius));
    return c.makeImage();
}

}  // namespace

// One image store, made on the first call, serves all toolbars; DrawToolbarImage is its drawing
// function.
host::ImageRef ToolbarImage(std::string_view name) {
    static StandInImages images(DrawToolbarImage);
    return images.get(name);
}

OrviUIToolbarButton::OrviUIToolbarButton(const host::Rect& frame, std::uint64_t style)
    : host::Button(frame, host::ButtonType::Custom), style_(style) {
    // Keeps two buttons of the row from being pressed at the same time.
    setExclusiveTouch(true);
}

// Keeps the full value but passes on only the bits in the application range, so a custom state
// cannot disturb system bits such as selected or highlighted.
void OrviUIToolbarButton::setCustomState(std::uint64_t state) {
    customState_ = state;
    // The control reports the system state with these bits added.
    setApplicationState(static_cast<std::uint32_t>(customState_) & host::ControlStateApplication);
}

void OrviUIToolbarButton::setSelected(bool selected) {
    // The outlined bit is the only one setOutlined ever sets, so the exact comparison is enough.
    // Deselecting leaves an outline in place.
    if (selected && customState_ == kToolbarButtonStateOutlined) setCustomState(0);
    host::Button::setSelected(selected);
    setNeedsLayout();
}

void OrviUIToolbarButton::setOutlined(bool outlined) {
    if (outlined) {
        // Deselects through the base class; otherwise the state would combine selected with
        // outlined, for which createToolbarButtons registers no picture.
        host::Button::setSelected(false);
        setCustomState(customState_ | kToolbarButtonStateOutlined);
    } else {
        // Removing the outline does not bring back a selection that outlining took away.
        setCustomState(customState_ & ~std::uint64_t{kToolbarButtonStateOutlined});
    }
    setNeedsLayout();
}

MainToolbar::MainToolbar(const host::Rect& frame) : host::View(frame) {}

void MainToolbar::setDataSource(MainToolbarDataSource* dataSource) {
    dataSource_ = dataSource;
    // The row is made once: a later data source would only pile a second
    // row with the same tags over the first.
    if (dataSource_ != nullptr && toolbarButtons_.empty()) createToolbarButtons();
}

OrviUIToolbarButton* MainToolbar::buttonAtIndex(int index) const {
    // The sign is tested before the cast, which would turn a negative index into a huge one. The
    // returned pointer is owned by the toolbar.
    if (index < 0 || static_cast<std::size_t>(index) >= toolbarButtons_.size()) return nullptr;
    return toolbarButtons_[static_cast<std::size_t>(index)].get();
}

void MainToolbar::toolbarButtonPressed(const host::View& sender) {
    host::NotificationCenter::defaultCenter().post(
        kMainToolbarButtonDidPressNotification, nullptr,
        host::UserInfo().setInt(kMainToolbarButtonIndex, sender.tag()));
}

// Needs a data source that is set and an empty row; setDataSource checks both. When the answer is
// absent or empty nothing is built, so a later setDataSource call may still fill the row.
void MainToolbar::createToolbarButtons() {
    const std::optional<std::vector<ToolbarButtonDetails>> details =
        dataSource_->toolbarButtonDetails();
    if (!details || details->empty()) return;
    const double width = bounds().width();
    const double height = bounds().height();
    const auto n = details->size();
    const bool pad = IsIPad();
    double x = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const ToolbarButtonDetails& entry = (*details)[i];
        // The height also decides the vertical place: a full-height button sits at 0, while 29
        // points in a 44-point bar leave 7.5 above, rounded to 8.
        const double h = entry.increasedHeight.value_or(false)
                             ? height
                             : (pad ? kPadButtonHeight : kPhoneButtonHeight);
        // A button without a fixed width takes an equal share of the whole bar: 80 points each for
        // four buttons in 320.
        const double w = entry.fixedWidth.value_or(false)
                             ? (pad ? kPadFixedWidth : kPhoneFixedWidth)
                             : width / static_cast<double>(n);
        // Single precision, ties to even, as the row has always been placed.
        const double y = std::nearbyint(static_cast<float>((height - h) / 2));
        // Going through 32 unsigned bits first avoids sign extension: a style of -1 becomes
        // 0xFFFFFFFF, not a value with all 64 bits set.
        const auto style = static_cast<std::uint64_t>(static_cast<std::uint32_t>(entry.style));
        auto button = std::make_shared<OrviUIToolbarButton>(host::Rect(x, y, w, h), style);
        x += w;

        // The track style wins over the position, and the first position over the last, so a lone
        // plain button gets the left picture.
        const ButtonPictures& pictures =
            entry.style == static_cast<std::int32_t>(kToolbarButtonStyleTrack) ? kTrackPictures
            : i == 0                                                           ? kLeftPictures
            : i == n - 1                                                       ? kRightPictures
                                                                               : kCentrePictures;
        button->setBackgroundImage(Stretchable(pictures.normal, kNormalLeftCap),
                                   host::ControlStateNormal);
        const host::ImageRef selected = Stretchable(pictures.selected, kSelectedLeftCap);
        button->setBackgroundImage(selected, host::ControlStateSelected);
        // Registered for the combined state too, so that pressing a selected button keeps its
        // selected look.
        button->setBackgroundImage(selected,
                                   host::ControlStateSelected | host::ControlStateHighlighted);
        if (const host::ImageRef outlinedPicture = ToolbarImage(pictures.outlined)) {
            // Cuts the outlined picture at its middle so that both ends of the ring keep their
            // shape: a width of 40 gives a cap of 19 and a right inset of 20, and 76 gives 37 and
            // 38.
            const double cap = std::floor(outlinedPicture->size().width / 2 - 1);
            const host::ImageRef outlined = Stretchable(pictures.outlined, cap);
            button->setBackgroundImage(outlined, kToolbarButtonStateOutlined);
            button->setBackgroundImage(outlined,
                                       kToolbarButtonStateOutlined | host::ControlStateHighlighted);
        }

        button->setTitle(entry.title, host::ControlStateNormal);
        button->titleLabel().setFont(OrviUIFont::boldSystemFontOfSize(entry.fontSize));
        // A taller button may reach over its neighbours.
        button->layer().setMasksToBounds(false);
        // The tag must equal the position in toolbarButtons_, since it is the index that
        // toolbarButtonPressed posts.
        button->setTag(static_cast<std::int64_t>(i));
        button->addTarget(
            this,
            [this](host::Control& sender, const host::Event*) { toolbarButtonPressed(sender); },
            host::ControlEventTouchUpInside);
        addSubview(button);
        toolbarButtons_.push_back(std::move(button));
    }
    // Done after the whole row is added, because each later subview would otherwise land above the
    // track button. Only the stacking changes; the indexes stay as they were.
    for (const auto& button : toolbarButtons_) {
        if (button->style() == kToolbarButtonStyleTrack) bringSubviewToFront(button.get());
    }
}

}  // namespace brisel
