#pragma once
// Registers with the facade the creation hooks of the chart-products
// services the engine start makes: the regions filler, the tile uninstall
// manager, the regions tile coverage and the tiles manager.

void OrviRegisterProductsHooks();
