#pragma once
// The fault-injection point of the settings file's save, for the foundation
// test-support library that sets it.

#include <atomic>

namespace GlobalSettingsInternal {

// The steps of a save, each a system call that can fail.
enum class SaveStep { None, Open, Write, Sync, Close, Rename };

// The step at which the next save fails as if its system call had failed
// there; taken (reset to None) by that save. None unless a test sets it.
extern std::atomic<SaveStep> gFailNextSaveAt;

}  // namespace GlobalSettingsInternal
