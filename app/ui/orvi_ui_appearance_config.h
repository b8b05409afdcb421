#pragma once

#include <memory>

#include "host/ui/host_table_view.h"

// The app's global look of the platform's bars, controls, cells and progress
// views, set once at launch before the first screen is shown: views shown
// afterwards take it (navigation bars and toolbars only inside the app's
// navigation controller).
namespace host {
class Bundle;
class ProgressView;
}  // namespace host

namespace brisel {

// The downloads screens' cell with a progress bar: inside it a progress view
// keeps the platform's own track and bar.
class ProgressTableViewCell : public host::TableViewCell {
public:
    explicit ProgressTableViewCell(std::string reuseIdentifier);
    host::ProgressView& progressView() const { return *progress_; }
    void layoutSubviews() override;

private:
    std::shared_ptr<host::ProgressView> progress_;
};

class OrviUIAppearanceConfig {
public:
    OrviUIAppearanceConfig() = delete;
    // The progress images are looked up in `images` (the main bundle when null).
    static void configureUIAppearance(const host::Bundle* images = nullptr);
};

}  // namespace brisel
