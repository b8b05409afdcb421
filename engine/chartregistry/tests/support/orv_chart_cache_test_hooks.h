#pragma once
// Test hooks of the chart library's read cache (ch2_ChartCache): a test suite
// starts from a fresh cache of its own instead of whatever an earlier suite
// of the same program left behind. In the chartregistry test-support library;
// the shipped engine carries none of them.

struct CacheInit_tag;

// Releases the read cache in use, if any (its files are closed and its charts
// forgotten; the buffer stays with whoever gave it), puts a fresh state in its
// place and creates a new cache over init's buffer. False, with no cache in
// use, when init_cache refuses init.
bool ReplaceChartCacheWithFreshForTests(const CacheInit_tag& init);

// Releases the read cache in use, if any, and leaves a fresh state without one.
void ReleaseChartCacheForTests();

// A fresh read cache of the shipped size over a buffer the hooks own, for a
// suite's SetUpTestSuite; false when the cache refuses it.
bool StartFreshChartCacheForTests();

// Releases the cache and the buffer StartFreshChartCacheForTests gave it
// (for TearDownTestSuite).
void StopChartCacheForTests();

// Registers a chart file with the read cache in use, under the cache's lock;
// the chart id, or a negative value when the cache refuses the file.
int AddChartFileForTests(const char* path);

// Forgets a chart the hook above registered (nothing for a negative id).
void RemoveChartForTests(int id);
