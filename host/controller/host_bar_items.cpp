#include "host/controller/host_bar_items.h"

namespace host {

BarButtonItem::BarButtonItem(std::string t, Style s, Action a)
    : title(std::move(t)), style(s), action(std::move(a)) {}

BarButtonItem::BarButtonItem(ImageRef i, Style s, Action a)
    : image(std::move(i)), style(s), action(std::move(a)) {}

BarButtonItem::BarButtonItem(SystemItem item, Action a) : systemItem(item), action(std::move(a)) {
    if (item == SystemItem::Done) {
        style = Style::Done;
    }
}

BarButtonItem::BarButtonItem(std::shared_ptr<View> view) : customView(std::move(view)) {}

bool BarButtonItem::press() {
    if (!enabled || !action) {
        return false;
    }
    auto keep = weak_from_this().lock();
    action(*this);
    return true;
}

std::string BarButtonItem::displayTitle() const {
    if (!title.empty()) {
        return title;
    }
    switch (systemItem) {
        case SystemItem::Done:
            return "Done";
        case SystemItem::Cancel:
            return "Cancel";
        case SystemItem::Edit:
            return "Edit";
        case SystemItem::Save:
            return "Save";
        case SystemItem::Add:
            return "+";
        case SystemItem::Close:
            return "Close";
        // The symbols' own characters stand for their pictures; rewind and
        // fast-forward use the doubled triangles, which the fonts the host
        // draws with cover (the media-control characters are missing there).
        case SystemItem::Refresh:
            return "\u21BB";
        case SystemItem::Stop:
            return "\u2715";
        case SystemItem::Rewind:
            return "\u25C0\u25C0";
        case SystemItem::FastForward:
            return "\u25B6\u25B6";
        default:
            return {};
    }
}

}  // namespace host
