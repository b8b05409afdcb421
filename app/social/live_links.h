#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "engine/api/map/orvi_mercator.h"

// What the chart screen uses of live tracking and of the marine connections
// when a link opens the app: the position of a friend's live session, the
// stop of the user's own sharing, and the fetch of the connections for a
// shared item. The least controllers remember their delegate and answer
// nothing; the social screens install the real ones. Any thread.
namespace brisel {

class LiveTrackSession {
public:
    virtual ~LiveTrackSession() = default;
    // The session's last known point; false when none is known.
    virtual bool getLastPoint(::OrviMercatorPoint& point) const = 0;
};

// Error code 1: the session has ended.
inline constexpr int kLiveTrackSessionEnded = 1;

class LiveTrackLastPositionDelegate {
public:
    virtual ~LiveTrackLastPositionDelegate() = default;
    virtual void updateUserPositionForSession(const LiveTrackSession& session) = 0;
    virtual void updateUserPositionForSessionDidFinishWithError(int errorCode) = 0;
};

class LiveTrackController {
public:
    virtual ~LiveTrackController() = default;
    void setLiveTrackLastPositionDelegate(std::weak_ptr<LiveTrackLastPositionDelegate> delegate);
    std::shared_ptr<LiveTrackLastPositionDelegate> liveTrackLastPositionDelegate() const;
    // Asks for the position of that live session (answered to the delegate).
    virtual void getPositionForDynamicWithSessionId(const std::string& /*sessionId*/) {}
    // allDevices false: the sessions of this device.
    virtual void stopAllTrackSession(bool /*allDevices*/) {}

private:
    mutable std::mutex mutex_;
    std::weak_ptr<LiveTrackLastPositionDelegate> delegate_;
};

class MarineConnectionsDeepLinkDelegate {
public:
    virtual ~MarineConnectionsDeepLinkDelegate() = default;
    virtual void fetchConnectionSuccess() = 0;
    virtual void fetchConnectionError() = 0;
};

class MarineConnectionsController {
public:
    virtual ~MarineConnectionsController() = default;
    void setDeepLinkDelegate(std::weak_ptr<MarineConnectionsDeepLinkDelegate> delegate);
    std::shared_ptr<MarineConnectionsDeepLinkDelegate> deepLinkDelegate() const;
    virtual void retrieveConnections() {}

private:
    mutable std::mutex mutex_;
    std::weak_ptr<MarineConnectionsDeepLinkDelegate> delegate_;
};

std::shared_ptr<LiveTrackController> SharedLiveTrackController();
// Null: a fresh least controller on next use.
void SetLiveTrackControllerForTests(std::shared_ptr<LiveTrackController> controller);
std::shared_ptr<MarineConnectionsController> SharedMarineConnectionsController();
void SetMarineConnectionsControllerForTests(std::shared_ptr<MarineConnectionsController> c);

}  // namespace brisel
