/*
 * Looks links up in a preset table and passes the result to the caller's completion, with the
 * table and the request log under one mutex.
 */
#include "host/services/host_dynamic_links.h"

namespace host {

DynamicLinks& DynamicLinks::Shared() {
    static DynamicLinks instance;
    return instance;
}

void DynamicLinks::SetTarget(const std::string& link, const std::string& target) {
    std::lock_guard lock(mutex_);
    targets_[link] = target;
}

void DynamicLinks::Resolve(const std::string& link, const Completion& completion) {
    std::optional<std::string> target;
    {
        std::lock_guard lock(mutex_);
        // Recorded before the lookup, so unknown and repeated links are listed too, in request
        // order.
        asked_.push_back(link);
        if (auto it = targets_.find(link); it != targets_.end()) target = it->second;
    }
    // Works on a copied target, so the completion may call back into this class without deadlock.
    if (completion) completion(target);
}

std::vector<std::string> DynamicLinks::ResolvedLinks() const {
    std::lock_guard lock(mutex_);
    return asked_;
}

void DynamicLinks::Reset() {
    std::lock_guard lock(mutex_);
    targets_.clear();
    asked_.clear();
}

}  // namespace host
