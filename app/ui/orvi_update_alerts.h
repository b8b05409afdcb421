#pragma once

#include <functional>
#include <memory>

// The alerts the start-up pages show after the update check: an update
// offered (the user may refuse) or required. They are returned, not shown.
namespace brisel {

class ORVIAlertController;

std::shared_ptr<ORVIAlertController> BuildFlexibleUpdateAlert(std::function<void()> refuse,
                                                              std::function<void()> accept);
std::shared_ptr<ORVIAlertController> BuildImmediateUpdateAlert(std::function<void()> accept);

}  // namespace brisel
