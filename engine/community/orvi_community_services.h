#pragma once
// The bridge of the points-of-interest database download that the engine
// start makes; the community subsystem registers its creation hook with the
// facade.

class OrviHLCDownloaderDelegate {
public:
    virtual ~OrviHLCDownloaderDelegate() = default;
};
