#pragma once
// Registers with the facade the creation hooks of the chart-products
// services the engine start makes: the regions filler, the basemap
// downloader, the tile uninstall manager, the pilot-book downloader, the
// regions tile coverage and the tiles manager.

void OrviRegisterProductsHooks();
