#include "app/tracks/tracks_module.h"

namespace brisel {

TracksModule& TracksModule::defaultTracksModule() {
    static TracksModule* module = new TracksModule();
    return *module;
}

}  // namespace brisel
