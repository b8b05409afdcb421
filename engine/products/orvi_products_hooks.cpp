#include "engine/products/orvi_products_hooks.h"

#include <memory>

#include "engine/api/map/quenmar_hooks.h"
#include "engine/products/orvi_products_services.h"

void OrviRegisterProductsHooks() {
    QuenmarHooks::setCreationHook<OrviRegionsFiller>(QuenmarHooks::Hook<OrviRegionsFiller>(
        [] { return std::make_shared<OrviRegionsFiller>(); }));
    QuenmarHooks::setCreationHook<OrviBasemapDownloader>(QuenmarHooks::Hook<OrviBasemapDownloader>(
        [] { return std::make_shared<OrviBasemapDownloader>(); }));
    QuenmarHooks::setCreationHook<OrviPPDownloader>(
        QuenmarHooks::Hook<OrviPPDownloader>([] { return std::make_shared<OrviPPDownloader>(); }));
    QuenmarHooks::setCreationHook<OrviTileUninstallManager>(
        QuenmarHooks::Hook<OrviTileUninstallManager>(
            [] { return std::make_shared<OrviTileUninstallManager>(); }));
    QuenmarHooks::setCreationHook<OrviRegionsTileCoverage>(
        QuenmarHooks::Hook<OrviRegionsTileCoverage>(
            [] { return std::make_shared<OrviRegionsTileCoverage>(); }));
    QuenmarHooks::setCreationHook<OrviTilesManager>(QuenmarHooks::Hook<OrviTilesManager>(
        [] { return OrviTilesManager::defaultTilesManager(); }));
}
