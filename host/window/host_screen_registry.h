#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Screens built in code in place of storyboards and nibs: builder functions
// registered by storyboard name and scene identifier (and nib name), which
// the app asks for by the names its code uses ("Main_iPhone" / "LogoVC").

namespace host {

class Responder;
class ViewController;
class View;

class ScreenRegistry {
public:
    using ControllerBuilder = std::function<std::shared_ptr<ViewController>()>;
    using NibBuilder = std::function<std::vector<std::shared_ptr<View>>()>;
    // A nib with a file owner: the builder connects the nib's outlets to the
    // owner it is given (which may be null, or not of the kind it expects).
    using OwnedNibBuilder = std::function<std::vector<std::shared_ptr<View>>(Responder* owner)>;

    static ScreenRegistry& shared();

    // Replaces a builder already registered under the same names.
    void registerController(const std::string& storyboard, const std::string& identifier,
                            ControllerBuilder builder);
    // The scene a storyboard starts with.
    void setInitialController(const std::string& storyboard, const std::string& identifier);
    void registerNib(const std::string& name, NibBuilder builder);
    void registerOwnedNib(const std::string& name, OwnedNibBuilder builder);

    // A fresh controller; null when nothing is registered under the names.
    std::shared_ptr<ViewController> instantiate(const std::string& storyboard,
                                                const std::string& identifier) const;
    std::shared_ptr<ViewController> instantiateInitial(const std::string& storyboard) const;
    bool contains(const std::string& storyboard, const std::string& identifier) const;
    // Every registered controller as (storyboard, identifier), sorted.
    std::vector<std::pair<std::string, std::string>> controllerNames() const;
    // The nib's top-level views, freshly built; empty when unknown.
    std::vector<std::shared_ptr<View>> loadNib(const std::string& name) const;
    // The same with the owner handed to the builder (a builder without one
    // ignores it).
    std::vector<std::shared_ptr<View>> loadNib(const std::string& name, Responder* owner) const;
    bool containsNib(const std::string& name) const;

    void clear();

private:
    std::map<std::pair<std::string, std::string>, ControllerBuilder> controllers_;
    std::map<std::string, std::string> initial_;
    std::map<std::string, OwnedNibBuilder> nibs_;
};

}  // namespace host
