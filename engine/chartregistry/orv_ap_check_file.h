#pragma once
// The imagery folders of the opened aerial-photo index files, by read-cache
// chart id, and the check the photo reader makes for each image file.
//
// The photo reader calls ap_CheckFile with the read cache's lock held, after
// the registry's mutex in the lock order, so the table has a lock of its own
// that is taken last and around nothing else.

#include "engine/platform/uni/uni_string.h"

// True when `imageName` names an existing file in the imagery folder of the
// aerial-photo index with that chart id. The name comes from the index file
// and must be a bare file name: a null or empty name, or one holding "/",
// "\" or "..", is refused before any path is built from it.
bool ap_CheckFile(int chartId, const char* imageName);

namespace Orvane {

// Kept by the chart registry as it opens and closes aerial-photo indexes.
void SetImageryFolderOfChart(int chartId, const UNI::String& folder);
void ForgetImageryFolderOfChart(int chartId);
// The folder (ending in "/") or empty when the chart id has none.
UNI::String ImageryFolderOfChart(int chartId);

}  // namespace Orvane
