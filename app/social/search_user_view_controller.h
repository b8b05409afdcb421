#pragma once

#include "host/controller/host_view_controller.h"

// The connections page: searching boaters by name and answering the
// connection requests made to the user. The least page carries its title;
// the social screens complete it. Main thread.
namespace brisel {

class SearchUserViewController : public host::ViewController {
public:
    SearchUserViewController() { setTitle("Connections"); }
};

}  // namespace brisel
