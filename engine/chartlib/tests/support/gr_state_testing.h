#pragma once
// Test hook of the raster library's process-wide state: the pixel ratio and
// the pattern, bitmap and font slots live for the whole process, so a test
// that registers slots or sets the ratio starts from a fresh state here
// instead of relying on which test ran before it.

// Puts a fresh default state in place: square pixels, every slot empty.
// Contexts keep the pattern data and fonts they already took from the slots.
void gr_ResetStateForTests();
