#include "app/settings/setup_model.h"

#include "engine/api/map/quenmar.h"

namespace brisel {

int SetupModel::getDisplayMode() {
    return Quenmar::integerParameter("displayMode", 1) == 2 ? 2 : 1;
}

}  // namespace brisel
