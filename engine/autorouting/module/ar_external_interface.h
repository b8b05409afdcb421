#pragma once
// How a running search reports how far it has come.

namespace Orvane {

class ARExternalInterface {
public:
    virtual ~ARExternalInterface() = default;
    // 0 to 100.
    virtual void SendProgressStatus(int percent) = 0;
};

}  // namespace Orvane
