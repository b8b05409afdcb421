#pragma once

#include <mutex>
#include <string>
#include <vector>

// Stand-in for the platform's in-app store page and review prompt: there is
// no store here, so presentations are recorded.

namespace host {

class StorePage {
public:
    static StorePage& Shared();

    // Records the product page of an app (its store identifier) as shown.
    void PresentProduct(const std::string& appId);
    void RequestReview();

    std::vector<std::string> PresentedProducts() const;
    int ReviewRequests() const;
    void Reset();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> presented_;
    int reviews_ = 0;
};

}  // namespace host
