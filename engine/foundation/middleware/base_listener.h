#pragma once

namespace UNI {
class String;
}
class BaseNotification;

// What a middleware controller reports to. Calls arrive on the thread that
// sends, not necessarily the main thread. The notification lives only for
// the call: copy what you keep.
class BaseListener {
public:
    virtual void OnStatusChanged(const UNI::String& name, const BaseNotification* notification) = 0;
    virtual void OnDataChanged(const UNI::String& name, const BaseNotification* notification) = 0;
    virtual ~BaseListener() = default;
};
