/*
 * Counts region memberships on behalf of contexts. A membership is recorded in three places that
 * have to agree: the shared holder counts, the calling context's own pairs and the region data
 * set. Where the data set is involved it is asked first, and counts and pairs change only after it
 * agrees, so a refusal leaves all three as they were. Built-in subsets and custom names take the
 * same path through separate maps.
 */
#include "engine/tiles/orv_regions_filler.h"

namespace Orvane {

bool OrvRegionsFiller::Context::Check(const UNI::String& code, Subset subset) const {
    return mSubsetPairs.count({code, subset}) > 0;
}

bool OrvRegionsFiller::Context::Check(const UNI::String& code, const UNI::String& name) const {
    return mCustomPairs.count({code, name}) > 0;
}

// True only for a pair this context did not hold before. It touches neither the shared counts nor
// the data set; the filler's own AddRegion does that.
bool OrvRegionsFiller::Context::AddRegion(const UNI::String& code, const UNI::String& name) {
    return mCustomPairs.insert({code, name}).second;
}

bool OrvRegionsFiller::Context::RemoveRegion(const UNI::String& code, Subset subset) {
    return mSubsetPairs.erase({code, subset}) > 0;
}

bool OrvRegionsFiller::Context::RemoveRegion(const UNI::String& code, const UNI::String& name) {
    return mCustomPairs.erase({code, name}) > 0;
}

OrvRegionsFiller::Context* OrvRegionsFiller::CreateContext() { return new Context(this); }

bool OrvRegionsFiller::ReleaseContext(Context* context) {
    if (!Owns(context)) return false;
    std::lock_guard<std::mutex> guard(mMutex);
    delete context;
    return true;
}

bool OrvRegionsFiller::Check(const UNI::String& code, Subset subset) const {
    const auto found = mSubsetHolders.find(code);
    return found != mSubsetHolders.end() && found->second.count(subset) > 0;
}

bool OrvRegionsFiller::Check(const UNI::String& code, const UNI::String& name) const {
    const auto found = mCustomHolders.find(code);
    return found != mCustomHolders.end() && found->second.count(name) > 0;
}

bool OrvRegionsFiller::AddRegion(Context* context, const UNI::String& code, Subset subset) {
    if (!Owns(context)) return false;
    std::lock_guard<std::mutex> guard(mMutex);
    if (context->Check(code, subset)) return false;
    // Only a membership without any holder goes to the data set. If it refuses, the return comes
    // before a count or pair exists, so there is nothing to undo.
    if (!Check(code, subset) && !OrvRegionsDataSet::AddRegionToSet(code, subset)) return false;
    ++mSubsetHolders[code][subset];
    context->mSubsetPairs.insert({code, subset});
    return true;
}

bool OrvRegionsFiller::RemoveRegion(Context* context, const UNI::String& code, Subset subset) {
    if (!Owns(context)) return false;
    std::lock_guard<std::mutex> guard(mMutex);
    if (!context->Check(code, subset) || !Check(code, subset)) return false;
    // The Check above proved that both keys exist, so operator[] finds the entries and cannot
    // create a count of zero here.
    auto& counts = mSubsetHolders[code];
    int& count = counts[subset];
    if (count >= 2) {
        // The membership stays in the data set for the other holders.
        --count;
        context->RemoveRegion(code, subset);
        return false;
    }
    if (!OrvRegionsDataSet::RemoveRegionFromSet(code, subset)) return false;
    counts.erase(subset);
    // GetAddedRegions reports each key of this map, so a code left with an empty inner map would
    // still be listed as held.
    if (counts.empty()) mSubsetHolders.erase(code);
    context->RemoveRegion(code, subset);
    return true;
}

bool OrvRegionsFiller::AddRegion(Context* context, const UNI::String& code,
                                 const UNI::String& name) {
    if (!Owns(context)) return false;
    std::lock_guard<std::mutex> guard(mMutex);
    if (context->Check(code, name)) return false;
    if (!Check(code, name) && !OrvRegionsDataSet::AddRegionToCustomSet(code, name)) return false;
    ++mCustomHolders[code][name];
    context->AddRegion(code, name);
    return true;
}

bool OrvRegionsFiller::RemoveRegion(Context* context, const UNI::String& code,
                                    const UNI::String& name) {
    if (!Owns(context)) return false;
    std::lock_guard<std::mutex> guard(mMutex);
    if (!context->Check(code, name) || !Check(code, name)) return false;
    auto& counts = mCustomHolders[code];
    int& count = counts[name];
    if (count > 1) {
        --count;
        context->RemoveRegion(code, name);
        return false;
    }
    // For the last holder a refusal keeps the count of 1 and the context's pair, so the same
    // removal can be tried again.
    if (!OrvRegionsDataSet::RemoveRegionFromCustomSet(code, name)) return false;
    counts.erase(name);
    if (counts.empty()) mCustomHolders.erase(code);
    context->RemoveRegion(code, name);
    return true;
}

bool OrvRegionsFiller::RemoveAllRegions(Context* context, Subset subset) {
    std::vector<UNI::String> codes;
    bool result = GetAddedRegions(context, codes);
    // The codes are copies and the mutex is free again by now, which matters because each
    // RemoveRegion locks it itself. With no codes the result is that of GetAddedRegions.
    for (const UNI::String& code : codes) result = RemoveRegion(context, code, subset);
    return result;
}

bool OrvRegionsFiller::GetAddedRegions(Context* context, std::vector<UNI::String>& codes) {
    if (!Owns(context)) return false;
    codes.clear();
    std::lock_guard<std::mutex> guard(mMutex);
    for (const auto& entry : mSubsetHolders) codes.push_back(entry.first);
    // A code held in both a built-in and a custom subset is listed twice.
    for (const auto& entry : mCustomHolders) codes.push_back(entry.first);
    return true;
}

bool OrvRegionsFiller::GetAddedRegionsInDataset(Context* context, std::vector<UNI::String>& codes,
                                                Subset subset) {
    if (!Owns(context)) return false;
    codes.clear();
    std::lock_guard<std::mutex> guard(mMutex);
    for (const auto& [code, counts] : mSubsetHolders) {
        // A key stands for at least one holder, since the entry is erased with its last one.
        if (counts.count(subset) > 0) codes.push_back(code);
    }
    return true;
}

}  // namespace Orvane
