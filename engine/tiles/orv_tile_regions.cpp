// The data sets' region files. Loading them by date and enabling them per
// data set comes with the regions themselves; until then a data set brings
// no region, and this is the one place that will load them.

#include "engine/tiles/orv_tile.h"

namespace Orvane {

bool OrvTile::LoadRegionsFromDataset(const UNI::String&, std::vector<UNI::String>*) { return true; }

}  // namespace Orvane
