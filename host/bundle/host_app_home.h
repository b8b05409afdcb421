#pragma once

#include <string>

// The app's home folder and its fixed layout, all under one root:
//   <root>/Documents
//   <root>/Library
//   <root>/Library/Caches
//   <root>/Library/Application Support
//   <root>/tmp
// Paths are returned without a trailing "/", so callers append "/Documents/x"
// to root() the way the app builds its own paths.

namespace host {

class AppHome {
public:
    explicit AppHome(std::string root);

    // The home of this process: the root set with SetSharedRoot, else the
    // environment variable QUENMAR_HOME, else "$XDG_DATA_HOME/quenmar" or
    // "$HOME/.local/share/quenmar". Fixed on first use.
    static const AppHome& Shared();
    // Chooses the shared root; only before the first Shared(). False (and
    // nothing changed) once the shared home is in use.
    static bool SetSharedRoot(std::string root);

    const std::string& root() const { return root_; }
    std::string documents() const { return root_ + "/Documents"; }
    std::string library() const { return root_ + "/Library"; }
    std::string caches() const { return root_ + "/Library/Caches"; }
    std::string applicationSupport() const { return root_ + "/Library/Application Support"; }
    std::string tmp() const { return root_ + "/tmp"; }

    // Creates the root and every folder of the layout that is missing (new
    // folders private to the user, mode 0700). False when one could not be
    // made or exists as something other than a folder.
    bool CreateLayout() const;

private:
    std::string root_;
};

}  // namespace host
