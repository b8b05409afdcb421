#pragma once
// What the chart library's read cache takes from the chart registry: the
// process-wide cache context, which the registry creates once (init_cache
// with an 8,421,376-byte buffer and 4096-byte lines) and keeps for the life
// of the process, and the throw of an input/output failure.

struct ChartCache_tag;

// The read cache every reader of the chart library uses; null until the
// registry has created it. A reader takes it once per call and passes it on,
// not once per value it reads.
ChartCache_tag* ch2_ChartCache();

// Buffer and line size with which the registry creates the read cache.
inline constexpr unsigned kChartCacheBufferBytes = 0x808000;
inline constexpr unsigned kChartCacheLineBytes = 4096;

// Writes `message` to the standard error stream and throws
// Orvane::OrvGenericException<Orvane::eInternalErrorType> (eInternalIoError)
// carrying the chart reader's source location. The cache lock has been
// released by the caller.
[[noreturn]] void ch2_ThrowIOException(const char* message);
