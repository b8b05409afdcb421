#pragma once
// The map-file scanner's C interface: the FileScanner requests under their
// C names.

#include <cstdint>

#include "engine/products/tm_tile_manager.h"

bool TM_map_files_scan(const char* path);
bool TM_map_files_rescan(const char* path);
bool TM_map_files_remove_blocking(const char* path);
void TM_map_changed_register(Velmarsh::TileManager::FileScanner::ChangeCallback callback,
                             void* userData);
void TM_map_changed_unregister(Velmarsh::TileManager::FileScanner::ChangeCallback callback,
                               void* userData);
// True exactly for an available local volume.
bool TM_map_should_volume_be_scanned(const ESM_vol_info_type* volume);
