#pragma once

#include <string>
#include <utility>

#include "host/foundation/host_user_info.h"

// The objects the invitation banner over the chart lists: each gives its row
// height and title; the invitation to update charts carries the figures of
// the updates dialog it opens. Main thread.
namespace brisel {

class InvitationObject {
public:
    virtual ~InvitationObject() = default;
    virtual double getHeightForCell() const { return 60; }
    virtual std::string title() const = 0;
};

class UpdateMapMessage : public InvitationObject {
public:
    explicit UpdateMapMessage(host::UserInfo info) : info_(std::move(info)) {}
    const host::UserInfo& udpateMapsValuesDictionary() const { return info_; }
    std::string title() const override { return "Chart updates available"; }

private:
    host::UserInfo info_;
};

}  // namespace brisel
