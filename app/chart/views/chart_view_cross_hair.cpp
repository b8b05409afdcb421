/*
 * Builds the cross-hair view in code and connects an item to show, the icon buttons and the
 * touches. An item is copied and drawn in the bubble, whose width follows from the measured title
 * and the icon; the up button later hands that copy to the delegate. A single tap on the centre
 * waits half a second and then asks the chart wrapper for the quick info at the point under the
 * view's centre.
 */
#include "app/chart/views/chart_view_cross_hair.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/chart/chart_images.h"
#include "app/settings/setup_model.h"
#include "app/shell/chart_view_controller_wrapper.h"
#include "app/ui/orvi_small_views.h"
#include "app/ui/orvi_support_utilities.h"
#include "design/lumetta_palettes.h"
#include "engine/api/map/orvi_container_view.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/quenmar.h"
#include "engine/features/orvi_features_services.h"
#include "engine/weather/orvi_weather_services.h"
#include "host/foundation/host_notification_center.h"
#include "host/gesture/host_touch.h"
#include "host/runloop/host_delayed_perform.h"
#include "host/text/host_font.h"
#include "host/window/host_screen_registry.h"

namespace brisel {
namespace {

constexpr const char* kNibName = "ChartViewCrossHair";
constexpr const char* kQuickInfoOnCenter = "quickInfoOnCenter";
constexpr double kBubbleY = 8;
constexpr double kBubbleHeight = 30;
constexpr double kIcon = 32;

// Null for no touch or several, so the handlers below treat a multi-finger touch as no tap.
const host::Touch* SingleTouch(const host::TouchList& touches) {
    return touches.size() == 1 ? touches.front() : nullptr;
}

std::shared_ptr<host::Button> IconButton(const host::Rect& frame, const char* image) {
    auto button = std::make_shared<host::Button>(frame, host::ButtonType::Custom);
    button->setImage(ChartImage(image));
    return button;
}

// A null result means the bubble shows no icon and uses its narrower padding. Depth areas, depth
// contours and spot soundings end up here on purpose, as do chart features without an id.
host::ImageRef IconForItem(const OrviItem& item) {
    switch (item.itemType) {
        case kOrviItemPhoto:
        case kOrviItemVideo:
        case kOrviItemMarker:
        case kOrviItemAIS:
            return item.iconImage;
        case kOrviItemChartFeature:
        case kOrviItemPanoramicPhoto: {
            if (!item.featureId) return nullptr;
            const std::int32_t id = *item.featureId;
            if (OrviItemGeoStandard::isDepthArea(id) || OrviItemGeoStandard::isDepthContour(id) ||
                OrviItemGeoStandard::isSpotSounding(id)) {
                return nullptr;
            }
            return item.loadIconImageFromResources();
        }
        // The station's icon depends on the time: the current time in seconds plus the map
        // manager's offset, or the plain current time when there is no manager.
        case kOrviItemTideCurrent: {
            const auto found = item.details.find(kOrviTCStationDetailsKey);
            if (found == item.details.end()) return nullptr;
            const auto station = found->second.get<OrviStationDetail>();
            if (!station) return nullptr;
            const auto manager = Quenmar::getMapManagerIstance();
            const double offset = manager ? manager->timeOffsetTC() : 0;
            const double now =
                std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
                    .count();
            return station->getStationIconForDate(now + offset);
        }
        case kOrviItemLiveTrack: {
            if (!item.profileImage) return nullptr;
            return ResizeSquareImageFromImage(item.profileImage, 30);
        }
        default:
            return nullptr;
    }
}

}  // namespace

void RegisterChartViewCrossHairNib() {
    auto& registry = host::ScreenRegistry::shared();
    if (registry.containsNib(kNibName)) return;
    registry.registerNib(kNibName, [] {
        return std::vector<std::shared_ptr<host::View>>{std::make_shared<ChartViewCrossHair>()};
    });
}

// Registers the nib first, so callers need no setup of their own. The result is null when the
// registry gives no view or its first view is of another class.
std::shared_ptr<ChartViewCrossHair> ChartViewCrossHair::loadFromNib() {
    RegisterChartViewCrossHairNib();
    const auto views = host::ScreenRegistry::shared().loadNib(kNibName);
    if (views.empty()) return nullptr;
    return std::dynamic_pointer_cast<ChartViewCrossHair>(views.front());
}

ChartViewCrossHair::ChartViewCrossHair() : host::View(host::Rect(0, 0, kSide, kSide)) {
    setBackgroundColor(host::Color::clearColor());
    setOpaque(false);
    // With kSide 200, m is 100 and the picture covers 78 to 122 both ways. Each icon stands 4
    // points off it: the up icon covers y 42 to 74, and the info icon starts at x 126. The bubble,
    // y 8 to 38, ends 4 points above the up icon.
    const double m = kSide / 2;
    crosshair_ = std::make_shared<host::ImageView>(host::Rect(m - 22, m - 22, 44, 44));
    crosshair_->setUserInteractionEnabled(false);
    bubble_ = std::make_shared<host::View>(host::Rect(0, kBubbleY, 120, kBubbleHeight));
    bubble_->layer().setCornerRadius(kBubbleHeight / 2);
    image_ = std::make_shared<host::ImageView>(host::Rect(6, 3, 24, 24));
    title_ = std::make_shared<host::Label>(host::Rect(8, 0, 100, kBubbleHeight));
    title_->setFont(host::Font::named("HelveticaNeue-Bold", 13));
    title_->setNumberOfLines(1);
    title_->setLineBreakMode(host::LineBreakMode::TruncateTail);
    bubble_->addSubview(image_);
    bubble_->addSubview(title_);
    upButton_ =
        IconButton(host::Rect(m - kIcon / 2, m - 22 - kIcon - 4, kIcon, kIcon), "icon_up_arrow");
    infoButton_ =
        IconButton(host::Rect(m + 22 + 4, m - kIcon / 2, kIcon, kIcon), "objectInfoIndicator.png");
    downButton_ =
        IconButton(host::Rect(m - kIcon / 2, m + 22 + 4, kIcon, kIcon), "icon_down_arrow");
    weatherButton_ =
        IconButton(host::Rect(m - 22 - 4 - kIcon, m - kIcon / 2, kIcon, kIcon), "icon_weather");
    upButton_->addTarget(
        this, [this](host::Control&, const host::Event*) { crossHairUpIconSelector(); },
        host::ControlEventTouchUpInside);
    infoButton_->addTarget(
        this, [this](host::Control&, const host::Event*) { crossHairRightIconSelector(); },
        host::ControlEventTouchUpInside);
    downButton_->addTarget(
        this, [this](host::Control&, const host::Event*) { crossHairDownIconSelector(); },
        host::ControlEventTouchUpInside);
    weatherButton_->addTarget(
        this, [this](host::Control&, const host::Event*) { crossHairLeftIconSelector(); },
        host::ControlEventTouchUpInside);
    for (const auto& view : std::vector<std::shared_ptr<host::View>>{
             crosshair_, bubble_, upButton_, infoButton_, downButton_, weatherButton_}) {
        addSubview(view);
    }
    // Comes last because it uses the bubble, the weather button and the picture made above. Each
    // call also adds an observer, so it should run once per view.
    awakeFromNib();
}

ChartViewCrossHair::~ChartViewCrossHair() {
    // The observer and the delayed tap both run lambdas holding a bare this. Without these two
    // calls, a later notification or a waiting tap would reach a destroyed view.
    host::NotificationCenter::defaultCenter().removeObserver(this);
    host::cancelPreviousPerformRequests(this);
}

void ChartViewCrossHair::awakeFromNib() {
    // Setup clears the delegate, so the owner has to set it after the view is made.
    delegate = nullptr;
    quickItem_.reset();
    weatherButton_->setHidden(false);
    bubble_->setBackgroundColor(lumetta::CommonPalette::tertiary_grey());
    bubble_->setHidden(true);
    setCrosshairImage();
    host::NotificationCenter::defaultCenter().addObserver(
        this, kDisplayModeDidChangeNotification, nullptr,
        [this](const host::Notification&) { displayModeDidChange(); });
}

void ChartViewCrossHair::setCrosshairImage() {
    crosshair_->setImage(
        ChartImage(SetupModel::getDisplayMode() == 2 ? "cross_hair_dark" : "cross_hair_light"));
}

void ChartViewCrossHair::setQuicklyInfoWithGeopoint(const std::shared_ptr<OrviItem>& item) {
    // The image view is reused from item to item, so the rounding given to a live track's picture
    // must be undone before the next icon is shown.
    image_->layer().setCornerRadius(0);
    if (!item) {
        quickItem_.reset();
        bubble_->setHidden(true);
        return;
    }
    bubble_->setHidden(false);
    quickItem_ = item->copy();
    title_->setText(item->shortDescription());
    title_->setTextColor(lumetta::Palette::white());
    const host::ImageRef icon = IconForItem(*item);
    image_->setImage(icon);
    if (icon && item->itemType == kOrviItemLiveTrack) image_->layer().setCornerRadius(15);
    if (icon) {
        const host::Size size = icon->size();
        const host::Rect box = image_->bounds();
        // An icon larger than the 24 x 24 box in either direction is scaled down to fit; a smaller
        // one is centred at its own size instead of being enlarged.
        image_->setContentMode(size.width > box.width() || size.height > box.height()
                                   ? host::ContentMode::ScaleAspectFit
                                   : host::ContentMode::Center);
    }
    const double t = OrviSizeWithFont(item->shortDescription(), title_->font()).width;
    // The padding is the title's left gap plus 8 points on the right: 42 + 8 with an icon, 8 + 8
    // without. A 100-point title with an icon gives a 150-point bubble; a 300-point one is held at
    // 230, which leaves the title 180 points and cuts its tail.
    const double p = icon ? 50 : 16;
    const double w = std::min(t + p, kMaxBubbleWidth);
    const host::Rect old = bubble_->frame();
    bubble_->setFrame(host::Rect(0, old.minY(), w, old.height()));
    // Centring has to follow the new width, since the frame above puts the bubble at x 0. The
    // vertical position is kept.
    bubble_->setCenter({bounds().width() / 2, bubble_->center().y});
    titleWidth_ = w - p;
    titleSpace_ = icon ? 42 : 8;
    LayoutTitle();
}

void ChartViewCrossHair::LayoutTitle() {
    title_->setFrame(host::Rect(titleSpace_, 0, titleWidth_, kBubbleHeight));
}

void ChartViewCrossHair::crossHairUpIconSelector() {
    // The item is null while the bubble is empty, and the up button still reports it, so a
    // delegate must accept null.
    if (delegate) delegate->crossHairDidSelectUpIconReferredToItem(quickItem_);
}
void ChartViewCrossHair::crossHairRightIconSelector() {
    if (delegate) delegate->crossHairDidSelectRightIcon();
}
void ChartViewCrossHair::crossHairDownIconSelector() {
    if (delegate) delegate->crossHairDidSelectDownIcon();
}
void ChartViewCrossHair::crossHairLeftIconSelector() {
    if (delegate) delegate->crossHairDidSelectLeftIcon();
}

void ChartViewCrossHair::quickInfoOnCenter() {
    const auto chart = ChartViewControllerWrapper::view();
    const auto manager = Quenmar::getMapManagerIstance();
    // Without a chart, a map manager or a container view there is no point to look up, and the
    // request ends silently.
    if (!chart || !manager || manager->containerView() == nullptr) return;
    OrviContainerView* container = manager->containerView();
    // center() is in the superview's coordinates, so converting from the chart is right only while
    // this view lies directly in the chart view or shares its coordinates.
    const host::Point inContainer = chart->convertPointTo(center(), container);
    const ::OrviMercatorPoint at = container->geoPointForViewPoint(inContainer);
    ChartViewControllerWrapper::doQuickInfoAtGeoPoint(
        host::ObjectHandle(NMercatorPoint::mercatorPointWithOrviMercatorPoint(at)));
}

void ChartViewCrossHair::touchesBegan(const host::TouchList& touches, const host::Event* event) {
    const host::Touch* touch = SingleTouch(touches);
    // A hidden bubble keeps its last frame, so the hidden check is needed to let taps in that area
    // go on to the base view.
    if (touch != nullptr && touch->tapCount() == 1 && !bubble_->isHidden() &&
        bubble_->frame().contains(touch->locationInView(this))) {
        return;  // the bubble keeps its taps
    }
    host::View::touchesBegan(touches, event);
}

void ChartViewCrossHair::touchesEnded(const host::TouchList& touches, const host::Event* event) {
    const host::Touch* touch = SingleTouch(touches);
    const host::Rect b = bounds();
    // The same 44-point square as the picture: 78 to 122 both ways in a 200-point view. Rounding
    // down keeps its origin on whole points for other sizes.
    const host::Rect centre(std::floor(b.width() / 2 - 22), std::floor(b.height() / 2 - 22), 44,
                            44);
    if (touch != nullptr && touch->tapCount() == 1 &&
        centre.contains(touch->locationInView(this))) {
        // The delay leaves time for a second tap: that one ends with a tap count of 2, takes the
        // other branch and cancels the waiting request, so a double tap opens no quick info. A
        // touch ending outside the centre cancels it too.
        host::performAfterDelay(this, kQuickInfoOnCenter, {}, host::seconds(0.5),
                                [this] { quickInfoOnCenter(); });
    } else {
        host::cancelPreviousPerformRequests(this);
    }
    host::View::touchesEnded(touches, event);
}

}  // namespace brisel
