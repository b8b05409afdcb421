/*
 * Shows how much chart distance a fixed span of screen points covers. Setup builds the picture and
 * two labels, then subscribes to the unit and map notifications, both of which lead to
 * changeLengthValue. That method refreshes the day or night look, asks the map manager for the
 * distance in nautical miles and has lengthTexts turn it into a number and a unit. The number
 * stays empty until the first such update.
 */
#include "app/chart/views/size_view.h"

#include <cstdio>

#include "app/ui/orvi_small_views.h"
#include "app/ui/orvi_text_helpers.h"
#include "app/ui/orvi_ui_color.h"
#include "app/ui/orvi_units_converter.h"
#include "app/ui/stand_in_images.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/quenmar.h"
#include "host/foundation/host_notification_center.h"
#include "host/graphics/host_graphics_context.h"
#include "host/window/host_scene.h"
#include "host/window/host_screen.h"

namespace brisel {

namespace {

constexpr double kWidth = 66;
constexpr double kHeight = 20;
constexpr const char* kDayImage = "sizeBar.png";
constexpr const char* kNightImage = "sizeBarNight.png";
constexpr const char* kLengthUnitChanged = "chartLengthUnitChanged";

// Any value other than 1 counts as night, including the default of 0.
bool IsDay() { return Quenmar::integerParameter("displayMode", 0) == 1; }

// The bar without the bundle's artwork: a line spanning the 62 measured
// points with a tick at each end, outlined so that it reads on any chart.
host::ImageRef DrawBar(const std::string& name) {
    host::GraphicsContext c({kWidth, kHeight}, 2.0);
    if (!c.isValid()) return nullptr;
    const bool night = name == kNightImage;
    const host::Color ink = night ? host::Color::rgba(1, 1, 1) : host::Color::rgba(0, 0, 0);
    const host::Color halo =
        night ? host::Color::rgba(0, 0, 0, 0.6) : host::Color::rgba(1, 1, 1, 0.8);
    // An open path: down the left tick, along the base and up the right tick. The base runs from 1
    // to 63, which leaves room for the outline within the 66 points.
    host::Path bar;
    bar.moveTo({1, 12});
    bar.lineTo({1, 18});
    bar.lineTo({1 + SizeView::kSpanPoints, 18});
    bar.lineTo({1 + SizeView::kSpanPoints, 12});
    // The halo goes first and wider, so that one point of it remains visible on each side of the
    // 1.5-point ink line.
    c.setLineWidth(3.5);
    c.setStrokeColor(halo);
    c.strokePath(bar);
    c.setLineWidth(1.5);
    c.setStrokeColor(ink);
    c.strokePath(bar);
    return c.makeImage();
}

// Made on first use and never deleted, so it stays usable while other static objects are destroyed
// at exit.
StandInImages& BarImages() {
    static auto* images = new StandInImages(DrawBar);
    return *images;
}

// The format must take exactly one double; a text longer than 63 characters is cut off.
std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Uses the first scene that is not null, and 0 when there is none.
double StatusBarHeight() {
    for (const auto& scene : host::WindowScene::connectedScenes()) {
        if (scene) return scene->statusBarFrame().size.height;
    }
    return 0;
}

}  // namespace

SizeView::SizeView(const host::Rect& frame) : SizeView(frame, true) {}

SizeView::SizeView(const host::Rect& frame, bool setPicture)
    : host::View(host::Rect(frame.origin.x, frame.origin.y, kWidth, kHeight)) {
    setUp(setPicture);
}

std::shared_ptr<SizeView> SizeView::fromCoder(const host::Rect& frame) {
    // The constructor is private, so make_shared cannot call it. Without a picture imageName_
    // stays empty, and the first changeLengthValue sees a different name and loads one.
    return std::shared_ptr<SizeView>(new SizeView(frame, false));
}

// The observers registered in setUp capture this object and must not outlive it.
SizeView::~SizeView() { host::NotificationCenter::defaultCenter().removeObserver(this); }

std::string SizeView::getImageName() { return IsDay() ? kDayImage : kNightImage; }

host::Color SizeView::getTextColor() {
    return IsDay() ? host::Color::blackColor() : host::Color::whiteColor();
}

void SizeView::setUp(bool setPicture) {
    setBackgroundColor(host::Color::clearColor());
    setOpaque(false);
    // Flexible left and top margins keep the view at its distance from the parent's bottom right
    // corner when the parent resizes.
    setAutoresizingMask(host::AutoresizingFlexibleLeftMargin | host::AutoresizingFlexibleTopMargin);
    setUserInteractionEnabled(false);

    sizeLe_ = std::make_shared<host::ImageView>();
    if (setPicture) {
        imageName_ = getImageName();
        showPicture();
    }
    // Added before the labels so that they are drawn over the bar.
    addSubview(sizeLe_);

    const host::Color colour = getTextColor();
    lenghtLabel_ = std::make_shared<OutLineLabel>(host::Rect(6, -1, kWidth, kHeight));
    lenghtLabel_->setText("");
    lenghtLabel_->setTextColor(colour);
    lenghtLabel_->setBackgroundColor(host::Color::clearColor());
    lenghtLabel_->setFont(OrviUIFont::boldSystemFontOfSize(12));
    lenghtLabel_->setOpaque(true);
    addSubview(lenghtLabel_);

    unitLabel_ = std::make_shared<OutLineLabel>(host::Rect(40, -1, kWidth, kHeight));
    unitLabel_->setTextColor(colour);
    unitLabel_->setOpaque(true);
    unitLabel_->setBackgroundColor(host::Color::clearColor());
    unitLabel_->setFont(OrviUIFont::systemFontOfSize(12));
    unitLabel_->setText(UnitsConverter::getDistanceUnitString().value_or(""));
    addSubview(unitLabel_);

    // Subscribed last, since changeLengthValue uses the image view and both labels without
    // checking them.
    auto& center = host::NotificationCenter::defaultCenter();
    center.addObserver(this, kLengthUnitChanged, nullptr,
                       [this](const host::Notification&) { changeLengthValue(); });
    center.addObserver(this, kGeoPointDidUpdateNotification, nullptr,
                       [this](const host::Notification&) { changeLengthValue(); });
}

void SizeView::showPicture() {
    host::ImageRef image = BarImages().get(imageName_);
    sizeLe_->setImage(image);
    // The frame follows the picture's own size and becomes empty when there is no picture.
    sizeLe_->setFrame(image ? host::Rect(0, 0, image->size().width, image->size().height)
                            : host::Rect());
}

std::optional<SizeView::LengthTexts> SizeView::lengthTexts(float nauticalMiles,
                                                           std::int64_t lengthUnit) {
    double factor = 0;
    double small = 0;
    std::string unit;
    const char* smallUnit = "";
    switch (lengthUnit) {
        case 1:
            factor = 1.8522700032;
            unit = "km";
            small = 1000;
            smallUnit = "m";
            break;
        case 2:
            factor = 1;
            unit = LocalizedText("NM");
            // How many small units make one large one; it multiplies the converted value, not the
            // nautical miles.
            small = 6076.14829;
            smallUnit = "ft";
            break;
        case 3:
            factor = 1.1511900425;
            unit = "mi";
            small = 5280;
            smallUnit = "ft";
            break;
        default:
            return std::nullopt;
    }
    double v = nauticalMiles * factor;
    if (v < 0.1) return LengthTexts{Format(" %.0f", v * small), smallUnit};
    // The choice of decimals looks at the value before rounding, so 9.96 is written as " 10.0" but
    // 10 as " 10".
    return LengthTexts{Format(v < 10 ? " %0.1f" : " %.0f", v), unit};
}

void SizeView::changeLengthValue() {
    const std::string name = getImageName();
    // The picture is fetched again only when day and night have changed over.
    if (name != imageName_) {
        imageName_ = name;
        showPicture();
    }
    const host::Color colour = getTextColor();
    lenghtLabel_->setTextColor(colour);
    unitLabel_->setTextColor(colour);
    // Measures along a horizontal line at half the screen height left after the status bar: 844
    // points with a bar of 47 give 398.5. Without a map manager the distance counts as 0.
    const double y = (host::Screen::main().bounds().size.height - StatusBarHeight()) / 2;
    const auto manager = Quenmar::getMapManagerIstance();
    const float d = manager ? manager->distancefrom({0, y}, {kSpanPoints, y}) : 0.0f;
    // For an unknown unit both labels keep their former texts.
    if (const auto texts = lengthTexts(d, Quenmar::integerParameter("lengthUnit", 0))) {
        unitLabel_->setText(texts->unit);
        lenghtLabel_->setText(texts->length);
    }
    lenghtLabel_->setNeedsDisplay();
}

}  // namespace brisel
