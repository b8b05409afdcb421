#pragma once
// The base of the engine's middleware controllers: a bus to make publishers
// and subscribers on, a name, and the listeners the controller reports to.
// The base itself neither publishes nor subscribes.
//
// Listeners run on the thread that sends, under the registry's recursive
// lock (see CNotifier). A controller must not be destroyed from inside one
// of its own listener calls.

#include <mutex>
#include <string>
#include <vector>

#include "engine/foundation/middleware/base_listener.h"
#include "engine/foundation/middleware/base_notifier.h"
#include "engine/platform/uni/uni_string.h"

namespace orv_bus::Detail {
class OrvEventBus;
}
class BaseNotification;

class BaseController : public Orvane::_impl::CNotifier<BaseListener, std::recursive_mutex> {
public:
    // The bus is not owned. The name starts empty; each controller's
    // constructor gives its own.
    explicit BaseController(orv_bus::Detail::OrvEventBus* bus);
    virtual ~BaseController();

    void SendStatusMessage(UNI::String name, BaseNotification* notification);
    void SendDataMessage(UNI::String name, BaseNotification* notification);

    // Readers of one top-level member of a JSON text; none of them throws on
    // what the text holds.
    //
    // The member's text form; true exactly when it is not empty. Empty text
    // or text that does not parse: false. A missing member, or an array or
    // object, reads as "".
    static bool GetValueForKey(const std::string& json, const std::string& key,
                               std::string& result);
    // As above, but a missing member (or one with no text form) gives
    // defaultValue, and the result is true whenever the text parsed.
    static bool GetValueForKey(const std::string& json, const std::string& key,
                               const std::string& defaultValue, std::string& result);
    // The member as a boolean, false when missing; true when the text parsed
    // and the member (if any) converts. Otherwise false, result untouched.
    static bool GetBoolValueForKey(const std::string& json, const std::string& key, bool& result);
    // Appends the text form of each element of an array member ("" for an
    // element without one). Always false.
    static bool GetValuesForKey(const std::string& json, const std::string& key,
                                std::vector<std::string>& result);

protected:
    UNI::String m_name;
    orv_bus::Detail::OrvEventBus* m_bus;
};
