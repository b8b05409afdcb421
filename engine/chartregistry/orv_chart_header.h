#pragma once
// The chart registry's reader of a chart file's information record, straight
// from the file and without the read cache (it runs before a chart is
// registered with the cache).

struct EChartInfo2_tag;

// Reads the first 132 bytes of the file and fills `info` from the chart
// information record body (file offset 4 on) without judging it (callers
// check the presence mark with the cache). False when the file cannot be
// opened or holds fewer than 132 bytes.
bool xf2_ReadChartHeader(const char* path, EChartInfo2_tag* info);
