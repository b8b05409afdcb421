/*
 * Keeps a list of presented product identifiers and a count of review requests under one mutex;
 * repeated identifiers stay in call order, and readers get a copy that later calls do not change.
 */
#include "host/services/host_store_page.h"

namespace host {

StorePage& StorePage::Shared() {
    static StorePage instance;
    return instance;
}

void StorePage::PresentProduct(const std::string& appId) {
    std::lock_guard lock(mutex_);
    presented_.push_back(appId);
}

void StorePage::RequestReview() {
    std::lock_guard lock(mutex_);
    ++reviews_;
}

std::vector<std::string> StorePage::PresentedProducts() const {
    std::lock_guard lock(mutex_);
    return presented_;
}

int StorePage::ReviewRequests() const {
    std::lock_guard lock(mutex_);
    return reviews_;
}

void StorePage::Reset() {
    std::lock_guard lock(mutex_);
    presented_.clear();
    reviews_ = 0;
}

}  // namespace host
