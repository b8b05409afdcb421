#pragma once
// The chart-products services that the engine start makes and the facade
// reaches. The products subsystem registers their creation hooks with the
// facade (orvi_products_hooks.h); without a hook the facade's reference
// stays null and calls on it are skipped.

#include "engine/products/orvi_basemap_downloader.h"
#include "engine/products/orvi_pp_downloader.h"
#include "engine/products/orvi_region_filter.h"
#include "engine/products/orvi_regions_tile_coverage.h"
#include "engine/products/orvi_tile_uninstall_manager.h"
#include "engine/products/orvi_tiles_manager.h"
