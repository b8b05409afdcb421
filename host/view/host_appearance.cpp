#include "host/view/host_appearance.h"

#include <algorithm>
#include <utility>

#include "host/view/host_responder.h"
#include "host/view/host_view.h"

namespace host {

AppearanceRegistry& AppearanceRegistry::Shared() {
    static AppearanceRegistry registry;
    return registry;
}

void AppearanceRegistry::record(std::type_index cls, ClassTest isA,
                                std::optional<std::type_index> container, ContainerTest inside,
                                std::string property, Apply apply) {
    std::lock_guard lock(mutex_);
    auto same = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.cls == cls && e.container == container && e.property == property;
    });
    Entry entry{
        cls, std::move(isA), container, std::move(inside), std::move(property), std::move(apply)};
    if (same != entries_.end()) {
        *same = std::move(entry);
    } else {
        entries_.push_back(std::move(entry));
    }
}

bool AppearanceRegistry::contains(std::type_index cls, std::optional<std::type_index> container,
                                  const std::string& property) const {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.cls == cls && e.container == container && e.property == property;
    });
}

namespace {

// Whether a responder above the view (its controllers, superviews and
// their controllers) passes the test.
bool InsideContainer(const View& view, const std::function<bool(const Responder&)>& test) {
    for (const Responder* r = view.nextResponder(); r != nullptr; r = r->nextResponder()) {
        if (test(*r)) return true;
    }
    return false;
}

}  // namespace

void AppearanceRegistry::applyTo(View& view) const {
    std::vector<Apply> matching;
    {
        std::lock_guard lock(mutex_);
        for (const bool scoped : {false, true}) {
            for (const Entry& e : entries_) {
                if (e.container.has_value() != scoped || !e.isA(view)) continue;
                if (scoped && !InsideContainer(view, e.inside)) continue;
                matching.push_back(e.apply);
            }
        }
    }
    // Applied without the lock: a setter may make views of its own.
    for (const Apply& apply : matching) apply(view);
}

std::size_t AppearanceRegistry::count() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

void AppearanceRegistry::reset() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace host
