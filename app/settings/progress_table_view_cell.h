#pragma once

#include <memory>
#include <string>

#include "host/ui/host_table_view.h"

// The downloads screens' cell: the platform cell's labels and image with a
// progress bar, shown for the layout types 2 and 3 only.
namespace host {
class ProgressView;
}

namespace brisel {

class ProgressTableViewCell : public host::TableViewCell {
public:
    explicit ProgressTableViewCell(std::string reuseIdentifier);
    host::ProgressView& progressBar() const { return *progress_; }
    int layoutType() const { return layoutType_; }
    void setLayoutType(int type);
    void layoutSubviews() override;

private:
    std::shared_ptr<host::ProgressView> progress_;
    int layoutType_ = 0;
};

}  // namespace brisel
