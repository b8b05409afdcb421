#pragma once
// The map items of the programming interface: every item the app lists or
// shows (a chart feature, a station, a user's route, track or marker) is an
// OrviItem with a display name; the user's own items are OrviItemApp.

#include <string>

class OrviItem {
public:
    virtual ~OrviItem() = default;
    // The name the lists show.
    virtual std::string itemName() const = 0;
};

// The base of the user's own items: routes, tracks and markers.
class OrviItemApp : public OrviItem {
public:
    OrviItemApp() = default;
    explicit OrviItemApp(std::string name) : mName(std::move(name)) {}

    std::string itemName() const override { return mName; }
    void setItemName(std::string name) { mName = std::move(name); }

private:
    std::string mName;
};
