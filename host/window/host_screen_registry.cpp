/*
 * Maps storyboard and scene names to controller builders, and nib names to view builders, and runs
 * the builder on each request, so nothing built is kept here. Both kinds of nib builder end up in
 * one table, so a later registration under a name replaces either kind. The tables have no lock,
 * so callers must not register and look up from different threads at once.
 */
#include "host/window/host_screen_registry.h"

#include "host/controller/host_view_controller.h"

namespace host {

ScreenRegistry& ScreenRegistry::shared() {
    static ScreenRegistry registry;
    return registry;
}

void ScreenRegistry::registerController(const std::string& storyboard,
                                        const std::string& identifier, ControllerBuilder builder) {
    if (builder) {
        controllers_[{storyboard, identifier}] = std::move(builder);
    } else {
        // An empty builder takes the entry away; stored, it would throw std::bad_function_call
        // when instantiate called it.
        controllers_.erase({storyboard, identifier});
    }
}

void ScreenRegistry::setInitialController(const std::string& storyboard,
                                          const std::string& identifier) {
    initial_[storyboard] = identifier;
}

void ScreenRegistry::registerNib(const std::string& name, NibBuilder builder) {
    if (builder) {
        // Wrapped to take an owner and ignore it, so loadNib can call both kinds the same way.
        nibs_[name] = [built = std::move(builder)](Responder*) { return built(); };
    } else {
        nibs_.erase(name);
    }
}

void ScreenRegistry::registerOwnedNib(const std::string& name, OwnedNibBuilder builder) {
    if (builder) {
        nibs_[name] = std::move(builder);
    } else {
        nibs_.erase(name);
    }
}

std::shared_ptr<ViewController> ScreenRegistry::instantiate(const std::string& storyboard,
                                                            const std::string& identifier) const {
    auto it = controllers_.find({storyboard, identifier});
    return it == controllers_.end() ? nullptr : it->second();
}

std::shared_ptr<ViewController> ScreenRegistry::instantiateInitial(
    const std::string& storyboard) const {
    auto it = initial_.find(storyboard);
    // The initial scene is only a name, looked up now: it may be set before its controller is
    // registered, and gives null until then.
    return it == initial_.end() ? nullptr : instantiate(storyboard, it->second);
}

bool ScreenRegistry::contains(const std::string& storyboard, const std::string& identifier) const {
    return controllers_.count({storyboard, identifier}) != 0;
}

std::vector<std::shared_ptr<View>> ScreenRegistry::loadNib(const std::string& name) const {
    return loadNib(name, nullptr);
}

std::vector<std::shared_ptr<View>> ScreenRegistry::loadNib(const std::string& name,
                                                           Responder* owner) const {
    auto it = nibs_.find(name);
    return it == nibs_.end() ? std::vector<std::shared_ptr<View>>{} : it->second(owner);
}

std::vector<std::pair<std::string, std::string>> ScreenRegistry::controllerNames() const {
    std::vector<std::pair<std::string, std::string>> names;
    names.reserve(controllers_.size());
    for (const auto& [key, builder] : controllers_) names.push_back(key);
    return names;
}

bool ScreenRegistry::containsNib(const std::string& name) const { return nibs_.count(name) != 0; }

void ScreenRegistry::clear() {
    controllers_.clear();
    initial_.clear();
    nibs_.clear();
}

}  // namespace host
