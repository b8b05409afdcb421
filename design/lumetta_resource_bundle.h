#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/view/host_color.h"

// The design system's own resource bundle (its colour catalogue), found once
// per process by the bundle identifier below among the bundles the app has
// made findable (host::Bundle::Register). Interface files are builders in
// the host's screen registry (lumetta_nibs.h).

namespace host {
class Bundle;
}

namespace lumetta {

inline constexpr char kResourceBundleIdentifier[] = "org.quenmar.Lumetta";

// Where the build (and an installation) puts the resource bundle: the folder
// "Lumetta.bundle" beside the design system's shared library.
std::string ResourceBundlePath();

// Makes the resource bundle at ResourceBundlePath() findable
// (host::Bundle::Register) unless a bundle of its identifier already is, and
// has the next colour look it up again. The app calls it at start-up, before
// any colour is read. False when no bundle of the design system is findable
// afterwards: every colour is then its fixed fallback.
bool RegisterResourceBundle();

// The bundle, looked up on the first call and kept for the life of the
// process, found or not (null when no bundle has the identifier); the first
// lookup is safe when several threads race.
std::shared_ptr<host::Bundle> ResourceBundle();

// The colour of that name in the resource bundle's catalogue for the current
// appearance; when the bundle was not found, the main bundle's catalogue is
// searched instead. Empty when there is no such entry.
std::optional<host::Color> NamedColor(std::string_view name);

// A named colour, else a colour of the fallback components.
host::Color NamedColorOr(std::string_view name, double red, double green, double blue,
                         double alpha);

// Forgets the bundle found, so that the next call looks it up again: only
// for tests that run with and without the bundle in one process.
void ResetResourceBundleForTests();

}  // namespace lumetta
