#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/account/orvi_account_services.h"
#include "host/controller/host_view_controller.h"
#include "host/graphics/host_image.h"
#include "host/ui/host_collection_view.h"

// The activities page: the user's boating activities as bubbles to tap
// (select) and drag (reorder). The list belongs to the engine's user profile:
// it is asked for at each appearance and handed back, in the order shown and
// with the selection made, at each disappearance; nothing goes to the engine
// in between. Eight activities or more with fewer than seven selected show
// the first six and a more bubble that expands to all of them.
namespace host {
class GestureRecognizer;
class Label;
class LayoutConstraint;
class LongPressGestureRecognizer;
}  // namespace host

namespace brisel {

// One bubble: an activity, or the more bubble (no activity, not movable).
struct Item {
    bool isMovable = true;
    std::shared_ptr<OrviUserActivities> userActivity;
};
using ItemRef = std::shared_ptr<Item>;

inline constexpr const char* kActivitiesUserProperty = "Activities";
inline constexpr double kActivitiesPressS = 0.2;

struct ActivitiesServices {
    // The engine's user-profile manager; the facade's when none is given
    // (none before the engine has started).
    std::function<std::shared_ptr<OrviUserProfileManager>()> userProfileManager;
    // Reads an icon file; none when it cannot be read.
    std::function<host::ImageRef(const std::string& path)> loadImage;
    // Whether the page is shown in the onboarding after sign-in (its
    // navigation stack holds the pre-login page); none: never.
    std::function<bool(const host::ViewController& page)> isOnboarding;
};

class ActivitiesViewController : public host::ViewController,
                                 public OrviUserActivitiesDelegate,
                                 public host::CollectionViewDataSource,
                                 public host::CollectionViewDelegate {
public:
    static constexpr double containerViewMaxWidht = 520;
    static constexpr double containerViewMaxHeightInFullScreen = 660;

    explicit ActivitiesViewController(ActivitiesServices services = {});

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void viewDidLayoutSubviews() override;
    void viewWillTransitionToSize(host::Size size) override;
    void viewWillDisappear(bool animated) override;

    void activitiesDidChange(const OrviUserActivityList& activities, const std::string& otherTitle,
                             const std::string& otherPath) override;

    int numberOfItems(host::CollectionView& view, int section) override;
    host::CollectionViewCellRef cellForItem(host::CollectionView& view,
                                            host::IndexPath path) override;
    bool canMoveItem(host::CollectionView&, host::IndexPath) override { return true; }
    void moveItem(host::CollectionView& view, host::IndexPath from, host::IndexPath to) override;
    void didSelectItem(host::CollectionView& view, host::IndexPath path) override;
    void didDeselectItem(host::CollectionView& view, host::IndexPath path) override;

    void longPressedWithGesture(host::GestureRecognizer& gesture);

    host::View* mainContainer() const { return mainContainer_.get(); }
    host::CollectionView* collectionView() const { return collectionView_.get(); }
    host::Label* tapTextLabel() const { return tapTextLabel_.get(); }
    host::LayoutConstraint* containerViewHeight() const { return containerViewHeight_.get(); }
    host::LongPressGestureRecognizer* longPressGR() const { return longPressGR_.get(); }
    std::optional<host::IndexPath> movingIndexPath() const { return movingIndexPath_; }
    const std::vector<ItemRef>& startActivities() const { return startActivities_; }
    const std::vector<ItemRef>& activities() const { return activities_; }
    const std::vector<ItemRef>& otherActivities() const { return otherActivities_; }
    const std::string& otherLabel() const { return otherLabel_; }
    const std::string& otherIconPath() const { return otherIconPath_; }

private:
    double bubbleRadius() const;
    // The container's height: fixed on a pad wider than the container's
    // maximum width, the page's height otherwise.
    void updateContainerHeight();
    void expandMoreBubble(host::IndexPath path);
    // The list handed back: the shown activities in their order, then the
    // hidden ones while the more bubble still stands for them.
    OrviUserActivityList listToStore() const;

    ActivitiesServices services_;
    std::shared_ptr<host::View> mainContainer_;
    std::shared_ptr<host::CollectionView> collectionView_;
    std::shared_ptr<host::Label> tapTextLabel_;
    std::shared_ptr<host::LayoutConstraint> containerViewHeight_;
    std::shared_ptr<host::LongPressGestureRecognizer> longPressGR_;
    std::optional<host::IndexPath> movingIndexPath_;
    std::vector<ItemRef> startActivities_;
    std::vector<ItemRef> activities_;
    std::vector<ItemRef> otherActivities_;
    std::string otherLabel_;
    std::string otherIconPath_;
};

}  // namespace brisel
