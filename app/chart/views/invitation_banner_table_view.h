#pragma once

#include <memory>
#include <vector>

#include "host/view/host_view.h"

// The list of invitations at the top of the chart (such as the invitation
// to update charts): one row per shown object, with a show-more row when
// more wait. It tells its delegate when its height changes, when it was
// shown and which object was tapped; a row closed by the user is kept as the
// last removed object. Main thread.
namespace host {
class Label;
}

namespace brisel {

class InvitationObject;
class InvitationBannerTableView;

class InvitationBannerDelegate {
public:
    virtual ~InvitationBannerDelegate() = default;
    virtual void didUpdateTableViewHeight(InvitationBannerTableView& table, double offset) = 0;
    virtual void didShownBanner(InvitationBannerTableView& table) = 0;
    virtual void didSelectObject(const std::shared_ptr<InvitationObject>& object) = 0;
};

class InvitationBannerTableView : public host::View {
public:
    static constexpr double kShowMoreHeightPt = 40;

    InvitationBannerTableView();

    void setDelegate(std::weak_ptr<InvitationBannerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    void setShowMore(bool showMore);
    bool showMore() const { return showMore_; }
    void clearObjects();
    void setObjects(std::vector<std::shared_ptr<InvitationObject>> objects);
    const std::vector<std::shared_ptr<InvitationObject>>& objects() const { return objects_; }
    // The rows on screen (the objects shown).
    std::size_t visibleCells() const { return objects_.size(); }
    // The height of the rows and the show-more row.
    double contentHeight() const;
    // A tap on a row.
    void selectObjectAt(std::size_t index);
    // The user closes a row: it goes, the height shrinks by its row.
    void removeObjectAt(std::size_t index);
    const std::shared_ptr<InvitationObject>& lastRemovedObject() const { return lastRemoved_; }
    void clearLastRemovedObject() { lastRemoved_.reset(); }
    void layoutSubviews() override;

private:
    void Rebuild();

    std::weak_ptr<InvitationBannerDelegate> delegate_;
    std::vector<std::shared_ptr<InvitationObject>> objects_;
    std::shared_ptr<InvitationObject> lastRemoved_;
    std::vector<std::shared_ptr<host::Label>> rows_;
    bool showMore_ = false;
};

}  // namespace brisel
