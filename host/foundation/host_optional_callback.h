#pragma once

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

// An optional callback: a delegate operation the delegate may or may not
// implement. Callers test for it or call it with a fallback answer.

namespace host {

template <typename Signature>
class OptionalCallback;

template <typename R, typename... Args>
class OptionalCallback<R(Args...)> {
public:
    OptionalCallback() = default;
    template <typename F>
    OptionalCallback(F function) : function_(std::move(function)) {}  // NOLINT: implicit by design

    bool isSet() const { return static_cast<bool>(function_); }
    explicit operator bool() const { return isSet(); }
    void reset() { function_ = nullptr; }

    // Calls when set. Void callbacks return whether they were called;
    // others return the answer, or nothing when unset.
    auto operator()(Args... args) const {
        if constexpr (std::is_void_v<R>) {
            if (!function_) {
                return false;
            }
            function_(std::forward<Args>(args)...);
            return true;
        } else {
            return function_ ? std::optional<R>(function_(std::forward<Args>(args)...))
                             : std::optional<R>();
        }
    }

    // The answer, or `fallback` when unset.
    template <typename U = R>
    requires(!std::is_void_v<U>) U callOr(U fallback, Args... args)
    const { return function_ ? function_(std::forward<Args>(args)...) : std::move(fallback); }

private:
    std::function<R(Args...)> function_;
};

}  // namespace host
