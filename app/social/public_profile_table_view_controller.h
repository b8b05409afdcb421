#pragma once

#include <string>
#include <utility>

#include "host/controller/host_view_controller.h"

// The public profile page of a boater, made with the boater's identifier.
// The least page only knows whom it shows; the social screens complete it.
// Main thread.
namespace brisel {

class PublicProfileTableViewController : public host::ViewController {
public:
    explicit PublicProfileTableViewController(std::string guid) : guid_(std::move(guid)) {}
    const std::string& guid() const { return guid_; }

private:
    std::string guid_;
};

}  // namespace brisel
