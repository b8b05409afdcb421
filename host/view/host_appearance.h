#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

// The appearance registry: values recorded for a class of views (and its
// subclasses), optionally only for those inside a container of some class
// (a view or a controller on the way up the responder chain). A view takes
// the values that match it once, when it first joins a window, so only views
// shown after a value was recorded take it. Unscoped values are applied
// first and scoped ones after them, each group in the order recorded; a value
// recorded again for the same class, container and property replaces the
// earlier one.

namespace host {

class Responder;
class View;

class AppearanceRegistry {
public:
    static AppearanceRegistry& Shared();

    // The appearance of V everywhere.
    template <typename V>
    void set(std::string property, std::function<void(V&)> apply) {
        record(typeid(V), IsA<V>(), std::nullopt, {}, std::move(property), Adapt<V>(apply));
    }
    // The appearance of V inside a Container (a view or a controller class).
    template <typename V, typename Container>
    void setWhenContainedIn(std::string property, std::function<void(V&)> apply) {
        record(
            typeid(V), IsA<V>(), std::type_index(typeid(Container)),
            [](const Responder& r) { return dynamic_cast<const Container*>(&r) != nullptr; },
            std::move(property), Adapt<V>(apply));
    }

    // Applies what matches `view` now (the view calls it when it first joins
    // a window).
    void applyTo(View& view) const;
    // Whether a value is recorded for exactly this class, container and property.
    template <typename V>
    bool has(const std::string& property) const {
        return contains(typeid(V), std::nullopt, property);
    }
    template <typename V, typename Container>
    bool hasWhenContainedIn(const std::string& property) const {
        return contains(typeid(V), std::type_index(typeid(Container)), property);
    }
    std::size_t count() const;
    // Forgets every value (tests).
    void reset();

private:
    using ClassTest = std::function<bool(const View&)>;
    using ContainerTest = std::function<bool(const Responder&)>;
    using Apply = std::function<void(View&)>;

    template <typename V>
    static ClassTest IsA() {
        return [](const View& v) { return dynamic_cast<const V*>(&v) != nullptr; };
    }
    template <typename V>
    static Apply Adapt(std::function<void(V&)> apply) {
        return [apply = std::move(apply)](View& v) {
            if (auto* typed = dynamic_cast<V*>(&v)) apply(*typed);
        };
    }

    struct Entry {
        std::type_index cls;
        ClassTest isA;
        std::optional<std::type_index> container;
        ContainerTest inside;
        std::string property;
        Apply apply;
    };

    void record(std::type_index cls, ClassTest isA, std::optional<std::type_index> container,
                ContainerTest inside, std::string property, Apply apply);
    bool contains(std::type_index cls, std::optional<std::type_index> container,
                  const std::string& property) const;

    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};

}  // namespace host
