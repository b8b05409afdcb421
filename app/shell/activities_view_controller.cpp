/*
 * Shows the user's activities as bubbles to pick and rearrange, and hands the result to the
 * profile manager when the page goes. On appearing, the page makes itself the manager's delegate
 * and asks for the activities; the answer fills activities_, which the collection view reads row
 * by row. Long lists keep their tail in otherActivities_ behind a "more" bubble, an item without
 * an activity, until it is tapped. Selection is written into the activity objects, order into
 * activities_, and listToStore joins both again.
 */
#include "app/shell/activities_view_controller.h"

#include <algorithm>
#include <utility>

#include "app/shell/alternating_grid_layout.h"
#include "app/shell/circle_view.h"
#include "app/ui/orvi_small_views.h"
#include "app/ui/orvi_ui_color.h"
#include "design/lumetta_palettes.h"
#include "engine/api/map/quenmar.h"
#include "host/bundle/host_bundle.h"
#include "host/gesture/host_gesture_recognizers.h"
#include "host/services/host_analytics.h"
#include "host/text/host_attributed_string.h"
#include "host/ui/host_image_view.h"
#include "host/ui/host_label.h"
#include "host/ui/host_stack_view.h"
#include "host/window/host_trait_collection.h"

namespace brisel {
namespace {

std::string Localized(const char* key) { return host::Bundle::Main().LocalizedString(key); }

// Up to this many activities show all at once; from here on the more bubble
// may stand for the later ones.
constexpr std::size_t kAllShownBelow = 8;
constexpr std::size_t kShownBeforeMore = 6;
constexpr int kSelectedToShowAll = 7;
constexpr double kPhoneRadius = 60;
constexpr double kPadSheetRadius = 70;
constexpr double kHeaderTop = 16;
constexpr double kHeaderHeight = 64;
constexpr double kHeaderSide = 20;

}  // namespace

// Fills in the profile manager and image loader when the caller gave none, so later code calls
// them unchecked. isOnboarding stays optional and is tested where it is used.
ActivitiesViewController::ActivitiesViewController(ActivitiesServices services)
    : services_(std::move(services)) {
    if (!services_.userProfileManager)
        services_.userProfileManager = [] { return Quenmar::getUserProfileManagerInstance(); };
    if (!services_.loadImage)
        services_.loadImage = [](const std::string& path) { return host::Image::fromFile(path); };
}

void ActivitiesViewController::viewDidLoad() {
    host::ViewController::viewDidLoad();
    // The page's content as its storyboard lays it out: a container with the
    // header over the bubbles.
    const host::Rect bounds = view()->bounds();
    mainContainer_ = std::make_shared<host::View>(bounds);
    view()->addSubview(mainContainer_);
    tapTextLabel_ = std::make_shared<host::Label>(host::Rect{});
    tapTextLabel_->setNumberOfLines(0);
    tapTextLabel_->setTextAlignment(host::TextAlignment::Center);
    mainContainer_->addSubview(tapTextLabel_);
    collectionView_ = std::make_shared<host::CollectionView>(
        bounds, std::make_shared<AlternatingGridLayout>(kPhoneRadius));
    collectionView_->registerCell(kCircleCellReuseIdentifier,
                                  [] { return std::make_shared<CircleCell>(); });
    mainContainer_->addSubview(collectionView_);
    // Serves as the store of the wanted height: updateContainerHeight writes it and
    // viewDidLayoutSubviews turns it into a frame.
    containerViewHeight_ = std::make_shared<host::LayoutConstraint>("containerViewHeight",
                                                                    bounds.height(), view().get());

    const auto self = shared_from_this();
    // The aliasing constructor shares the page's reference count while pointing at another of its
    // base classes. shared_from_this needs the page to be owned by a shared_ptr before its view
    // loads.
    collectionView_->setDataSource(std::shared_ptr<host::CollectionViewDataSource>(self, this));
    collectionView_->setCollectionDelegate(
        std::shared_ptr<host::CollectionViewDelegate>(self, this));
    // The insets are the page's own; nothing is adjusted for the safe area.
    collectionView_->setContentInset({});

    // The page owns the recognizer, so a strong reference in its handler would form a cycle and
    // keep the page alive.
    std::weak_ptr<host::ViewController> weak = self;
    longPressGR_ = std::make_shared<host::LongPressGestureRecognizer>(
        [weak](host::GestureRecognizer& gesture) {
            if (auto page = std::dynamic_pointer_cast<ActivitiesViewController>(weak.lock()))
                page->longPressedWithGesture(gesture);
        });
    collectionView_->addGestureRecognizer(longPressGR_);
    longPressGR_->setMinimumPressDuration(kActivitiesPressS);
    // No upper limit on the bubbles picked.
    collectionView_->allowsMultipleSelection = true;
    collectionView_->setBackgroundColor(lumetta::CommonPalette::primary_background());
    mainContainer_->setBackgroundColor(lumetta::CommonPalette::primary_background());
}

double ActivitiesViewController::bubbleRadius() const {
    // Larger bubbles on a pad when the page is a compact sheet over a
    // regular screen.
    const host::ViewController* presenter = presentingViewController();
    // Every condition must hold for the radius of 70. A phone, a page nobody presented or a page
    // as wide as a regular screen gets 60.
    if (IsIPad() && presenter != nullptr &&
        traitCollection().horizontalSizeClass == host::SizeClass::Compact &&
        presenter->traitCollection().horizontalSizeClass == host::SizeClass::Regular) {
        return kPadSheetRadius;
    }
    return kPhoneRadius;
}

void ActivitiesViewController::viewWillAppear(bool animated) {
    host::ViewController::viewWillAppear(animated);
    if (const auto manager = services_.userProfileManager()) {
        // The delegate is set before the fetch, so that even an answer given during the call finds
        // the page.
        manager->setActivityDelegate(
            std::shared_ptr<OrviUserActivitiesDelegate>(shared_from_this(), this));
        manager->fetchUserActivities();
    }
    // viewDidLoad started with the phone radius. The right one depends on the presenter and the
    // size classes, so the layout is made anew at each appearance.
    collectionView_->setCollectionViewLayout(
        std::make_shared<AlternatingGridLayout>(bubbleRadius()));

    updateContainerHeight();

    const bool onboarding = services_.isOnboarding && services_.isOnboarding(*this);
    host::TextAttributes regular;
    regular.font = OrviUIFont::systemFontOfSize(onboarding ? 15 : 20);
    regular.color = lumetta::TextPalette::primary_font_color();
    host::AttributedString header;
    if (onboarding) {
        host::TextAttributes bold = regular;
        bold.font = OrviUIFont::boldSystemFontOfSize(25);
        const std::string text = Localized("Welcome!\nTap on your interests");
        // For the English text the match is at 0: nothing comes before it, "Welcome!" is bold, and
        // the line break with the rest is regular. A translation that lacks the word, or has it
        // empty, is shown whole in the regular font.
        const std::string welcome = Localized("Welcome!");
        // The bold part only where it occurs in the translated text.
        const std::size_t at = welcome.empty() ? std::string::npos : text.find(welcome);
        if (at == std::string::npos) {
            header.append(text, regular);
        } else {
            header.append(text.substr(0, at), regular);
            header.append(welcome, bold);
            header.append(text.substr(at + welcome.size()), regular);
        }
    } else {
        header.append(Localized("Tap on your interests"), regular);
    }
    tapTextLabel_->setAttributedText(header);
    tapTextLabel_->setTextColor(lumetta::TextPalette::primary_font_color());
    setTitle(Localized("Activities"));
    view()->setAccessibilityIdentifier("ActivityPage");
}

void ActivitiesViewController::updateContainerHeight() {
    const host::Rect bounds = view()->bounds();
    const double height = IsIPad() && bounds.width() > containerViewMaxWidht
                              ? containerViewMaxHeightInFullScreen
                              : bounds.height();
    // This also runs in every layout pass, so the constraint is touched only when the height
    // really differs.
    if (containerViewHeight_->constant() != height) containerViewHeight_->setConstant(height);
}

void ActivitiesViewController::viewWillLayoutSubviews() {
    host::ViewController::viewWillLayoutSubviews();
    // A layout pass may come before viewDidLoad has made the views.
    if (!collectionView_) return;
    // Also here: the view may take its final size only after it appeared.
    updateContainerHeight();
    for (const host::IndexPath& path : collectionView_->indexPathsForSelectedItems())
        collectionView_->selectItem(path);
}

void ActivitiesViewController::viewDidLayoutSubviews() {
    host::ViewController::viewDidLayoutSubviews();
    if (!mainContainer_) return;
    const host::Rect bounds = view()->bounds();
    const double height = std::min(containerViewHeight_->constant(), bounds.height());
    // Centres the container vertically: a height of 800 in bounds of 1000 leaves 100 above and
    // below.
    mainContainer_->setFrame({0, (bounds.height() - height) / 2, bounds.width(), height});
    const double top = view()->safeAreaInsets().top + kHeaderTop;
    tapTextLabel_->setFrame(
        {kHeaderSide, top, std::max(0.0, bounds.width() - 2 * kHeaderSide), kHeaderHeight});
    // With a top inset of 20 the header starts at 36 and the grid at 100. The grid takes what is
    // left of the container's height, never less than zero.
    const double gridTop = top + kHeaderHeight;
    collectionView_->setFrame({0, gridTop, bounds.width(), std::max(0.0, height - gridTop)});
}

void ActivitiesViewController::viewWillTransitionToSize(host::Size size) {
    host::ViewController::viewWillTransitionToSize(size);
    // An empty batch lays the bubbles out again for the new width.
    if (collectionView_) collectionView_->performBatchUpdates({});
}

// Rebuilds the rows from the manager's list. Seven activities all show. Ten with three selected
// show the first six and the more bubble, and four are held back. Ten with seven selected all
// show.
void ActivitiesViewController::activitiesDidChange(const OrviUserActivityList& activities,
                                                   const std::string& otherTitle,
                                                   const std::string& otherPath) {
    startActivities_.clear();
    int selected = 0;
    for (const auto& activity : activities) {
        // Null entries are dropped here, so the counts below and the row numbers refer to real
        // activities.
        if (!activity) continue;
        // The item refers to the same activity object as the list, so a later tap changes that
        // object itself.
        startActivities_.push_back(std::make_shared<Item>(Item{true, activity}));
        if (activity->isSelected) ++selected;
    }
    otherActivities_.clear();
    if (startActivities_.size() < kAllShownBelow || selected >= kSelectedToShowAll) {
        activities_ = startActivities_;
    } else {
        // At least eight items exist in this branch, so taking the first six stays within the
        // list.
        activities_.assign(
            startActivities_.begin(),
            startActivities_.begin() + static_cast<std::ptrdiff_t>(kShownBeforeMore));
        // The missing activity is what marks the more bubble: cellForItem, didSelectItem and
        // listToStore all recognise it by that null pointer. It is also the one item made not
        // movable.
        activities_.push_back(std::make_shared<Item>(Item{false, nullptr}));
        otherActivities_.assign(
            startActivities_.begin() + static_cast<std::ptrdiff_t>(kShownBeforeMore),
            startActivities_.end());
    }
    otherLabel_ = otherTitle;
    otherIconPath_ = otherPath;
    // The answer may come before the view has loaded. The rows are then simply kept for the first
    // time the collection view asks.
    if (collectionView_) collectionView_->reloadSections({0});
}

int ActivitiesViewController::numberOfItems(host::CollectionView&, int section) {
    return section == 0 ? static_cast<int>(activities_.size()) : 0;
}

host::CollectionViewCellRef ActivitiesViewController::cellForItem(host::CollectionView& view,
                                                                  host::IndexPath path) {
    auto cell = view.dequeueReusableCell(kCircleCellReuseIdentifier, path);
    auto circleCell = std::dynamic_pointer_cast<CircleCell>(cell);
    const auto circle = circleCell ? circleCell->circleView() : nullptr;
    // A cell without a circle, or a row outside the list, goes back unfilled rather than indexing
    // out of range.
    if (!circle || path.row < 0 || path.row >= static_cast<int>(activities_.size())) return cell;
    const Item& item = *activities_[static_cast<std::size_t>(path.row)];
    const OrviUserActivities* activity = item.userActivity.get();
    // The more bubble has no activity and takes the title and icon path delivered with the list.
    circle->setTitleString(activity != nullptr ? activity->localizedLabel : otherLabel_);
    const std::string& iconPath = activity != nullptr ? activity->imagePath : otherIconPath_;
    const auto image = circle->imageView();
    if (!iconPath.empty()) {
        if (image) image->setImage(services_.loadImage(iconPath));
        circleCell->titleLabelTopConstraint()->setConstant(-7);
        circleCell->titleLabelBottomConstraint()->setConstant(15);
    } else {
        // A reused cell must not keep another bubble's icon.
        if (image) image->setImage(nullptr);
        const host::Rect b = circleCell->bounds();
        circleCell->cellImageConstraintTop()->setConstant(0);
        circleCell->leadingConstraint()->setConstant(b.width() / 2);
        circleCell->trailingConstraint()->setConstant(b.height() / 2);
        circleCell->titleLabelTopConstraint()->setConstant(5);
        circleCell->titleLabelBottomConstraint()->setConstant(5);
    }
    circleCell->setIsMovable(item.isMovable);
    // The activity object holds the lasting selection. Applying it here brings the collection view
    // back in step after a reload.
    if (activity != nullptr && activity->isSelected) view.selectItem(path);
    return cell;
}

// Mirrors a finished drag in the list. The target row counts after the removal: moving row 0 to
// row 2 turns A B C D into B C A D. Both rows are checked against the full count, so the insert
// position is at most the end of the shortened list.
void ActivitiesViewController::moveItem(host::CollectionView&, host::IndexPath from,
                                        host::IndexPath to) {
    const auto count = static_cast<int>(activities_.size());
    if (from.row < 0 || from.row >= count || to.row < 0 || to.row >= count) return;
    // Copied before the erase, which destroys the slot it came from.
    ItemRef moved = activities_[static_cast<std::size_t>(from.row)];
    activities_.erase(activities_.begin() + from.row);
    activities_.insert(activities_.begin() + to.row, std::move(moved));
}

// A real activity is marked and its name reported as a user property. The more bubble carries no
// selection and opens the held activities instead.
void ActivitiesViewController::didSelectItem(host::CollectionView&, host::IndexPath path) {
    if (path.row < 0 || path.row >= static_cast<int>(activities_.size())) return;
    const ItemRef& item = activities_[static_cast<std::size_t>(path.row)];
    if (item->userActivity) {
        item->userActivity->isSelected = true;
        host::Analytics::Shared().SetUserProperty(kActivitiesUserProperty,
                                                  item->userActivity->name);
        return;
    }
    expandMoreBubble(path);
}

// Replaces the more bubble with the held activities. With six bubbles, the more bubble in row 6
// and four held, the list grows to ten and the first held one takes row 6, which is then scrolled
// to the top. otherActivities_ is not emptied; listToStore ignores it once the more bubble is
// gone.
void ActivitiesViewController::expandMoreBubble(host::IndexPath path) {
    std::weak_ptr<host::ViewController> weak = weak_from_this();
    collectionView_->performBatchUpdates(
        [this, path] {
            // List and view change inside one batch, so that the view counts the rows of the new
            // list when the batch is applied.
            activities_.erase(activities_.begin() + path.row);
            activities_.insert(activities_.end(), otherActivities_.begin(), otherActivities_.end());
            collectionView_->deleteItems({path});
            collectionView_->reloadSections({0});
        },
        [weak, path](bool) {
            // The scroll comes after the batch, when the page may already be gone, hence the weak
            // pointer.
            auto page = std::dynamic_pointer_cast<ActivitiesViewController>(weak.lock());
            if (page && page->collectionView_)
                page->collectionView_->scrollToItem(path, host::CollectionView::ScrollPosition::Top,
                                                    true);
        });
}

void ActivitiesViewController::didDeselectItem(host::CollectionView&, host::IndexPath path) {
    if (path.row < 0 || path.row >= static_cast<int>(activities_.size())) return;
    // The more bubble has no activity to clear.
    if (const auto& activity = activities_[static_cast<std::size_t>(path.row)]->userActivity)
        activity->isSelected = false;
}

// Passes the states of one long press on to the collection view's interactive movement. The
// finger's position is taken in the collection view's own coordinates, as the row lookup and the
// movement target both need.
void ActivitiesViewController::longPressedWithGesture(host::GestureRecognizer& gesture) {
    const host::Point finger = gesture.locationInView(collectionView_.get());
    movingIndexPath_ = collectionView_->indexPathForItemAt(finger);
    switch (gesture.state()) {
        case host::GestureState::Began:
            // A press between the bubbles hits no row and starts neither edit mode nor a movement.
            if (movingIndexPath_) {
                // Edit mode stays on for the rest of the page's life.
                setEditing(true, true);
                collectionView_->beginInteractiveMovement(*movingIndexPath_);
            }
            break;
        case host::GestureState::Changed:
            collectionView_->updateInteractiveMovementTargetPosition(finger);
            break;
        case host::GestureState::Ended:
            collectionView_->endInteractiveMovement();
            movingIndexPath_.reset();
            break;
        // Every state not named above, such as a cancelled gesture, gives the movement up instead
        // of completing it.
        default:
            collectionView_->cancelInteractiveMovement();
            movingIndexPath_.reset();
            break;
    }
}

// Builds the full list in the order shown. While the more bubble is there, the held activities
// follow at the end: B A C D E F with G and H held gives B A C D E F G H. After the expansion they
// are already among the rows, and adding them again would store them twice.
OrviUserActivityList ActivitiesViewController::listToStore() const {
    OrviUserActivityList list;
    bool moreStillShown = false;
    for (const ItemRef& item : activities_) {
        if (item->userActivity)
            list.push_back(item->userActivity);
        else
            moreStillShown = true;
    }
    if (moreStillShown) {
        for (const ItemRef& item : otherActivities_) {
            if (item->userActivity) list.push_back(item->userActivity);
        }
    }
    return list;
}

void ActivitiesViewController::viewWillDisappear(bool animated) {
    host::ViewController::viewWillDisappear(animated);
    const auto manager = services_.userProfileManager();
    if (!manager) return;
    // The rearranged order reaches the manager here, as the page goes; until then it exists only
    // in activities_.
    manager->updateUserActivities(listToStore());
    // Later changes no longer reach a page that is off screen. viewWillAppear makes it the
    // delegate again.
    manager->setActivityDelegate({});
}

}  // namespace brisel
