#pragma once
// What the start-up asked of the file scanner, for tests.

#include "engine/products/tm_tile_manager.h"

namespace Velmarsh::TileManager {

class FileScannerTestAccess {
public:
    static int PowerUpsForTests() { return FileScanner::GetCalls().powerUps; }
    static int StartsForTests() { return FileScanner::GetCalls().starts; }
    static int FileChangesForTests() { return FileScanner::GetCalls().fileChanges; }
    static int ModeChangesForTests() { return FileScanner::GetCalls().modeChanges; }
    static void WaitUntilIdle() { FileScanner::WaitUntilIdle(); }
    // The task's per-thread records of the file system go with the task.
    static void EndTask() { FileScanner::End(); }
};

}  // namespace Velmarsh::TileManager
